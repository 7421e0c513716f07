#include "ui/frame/MainForm.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

#include "builder/PatchBuild.h"
#include "builder/VolumeBuild.h"
#include "volume/DataCheck.h"
#include "extract/Extraction.h"
#include "platform/ControlEscape.h"
#include "platform/HugePageHeap.h"
#include "ui/browser/BrowserActions.h"
#include "ui/codepages/CodePageMenu.h"
#include "ui/creation/CreationModePanel.h"
#include "ui/browser/DragOut.h"
#include "ui/frame/InterfaceLanguage.h"
#include "ui/frame/LocalPath.h"
#include "ui/frame/NoVolumeLine.h"
#include "ui/browser/NumberFormat.h"
#include "ui/frame/QtTranslations.h"
#include "ui/browser/ViewModePanel.h"
#include "ui/browser/VolumeDrop.h"
#include "ui/frame/WindowSettings.h"
#include "volume/EntryWalk.h"
#include "platform/IoError.h"
#include "ui/browser/RootPathRules.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

namespace {

constexpr int kListProgressThreshold = 1000;
constexpr int kDoneShownMs = 15000;

// Placed before it is shown, so that dialogs centred over it at start-up,
// before a window manager has placed it, are centred over where it appears.
void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

}  // namespace

TfrmMain::TfrmMain(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), log_(*this) {
    setObjectName("frmMain");
    // Qt's texts in the stored language before its dialogs are made: some
    // (the file dialog's places and file types) are not made again later.
    UseQtTranslations(StoredLanguage());
    setWindowTitle(kApplicationTitle);
    codes_ = StoredCodePage();
    treeModel_ = new DirectoryTreeModel(this);
    listModel_ = new EntryListModel(this);
    chainModel_ = new ChainListModel(*listModel_, this);

    auto* central = new QWidget(this);
    auto* panels = new QVBoxLayout(central);
    panels->setContentsMargins(0, 0, 0, 0);
    ViewPanel = new ViewModePanel(*treeModel_, *listModel_, this);
    connect(ViewPanel, &ViewModePanel::FileNameClicked, this, &TfrmMain::btnFileNameClick);
    connect(ViewPanel, &ViewModePanel::RootPathClicked, this, &TfrmMain::btnRootPathClick);
    connect(ViewPanel, &ViewModePanel::ExtractAllClicked, this, &TfrmMain::btnExtractAllClick);
    connect(ViewPanel, &ViewModePanel::ExtractDirClicked, this, &TfrmMain::btnExtractDirClick);
    connect(ViewPanel, &ViewModePanel::ExtractSelClicked, this, &TfrmMain::btnExtractSelClick);
    connect(ViewPanel, &ViewModePanel::DirectoryChanged, this, &TfrmMain::trvFileViewChange);
    connect(ViewPanel, &ViewModePanel::ListDoubleClicked, this, &TfrmMain::livFileViewDblClick);
    CreatePanel = new CreationModePanel(this);
    connect(CreatePanel, &CreationModePanel::CreateClicked, this, &TfrmMain::btnCreateClick);
    browser_ = new BrowserActions(*this, ViewPanel->Tree(), ViewPanel->List());
    new DragOut(*this, ViewPanel->List());
    BuildMenu();
    panels->addWidget(ViewPanel);
    panels->addWidget(CreatePanel);
    setCentralWidget(central);
    statusBar()->setObjectName("stbStatus");
    status_ = new QLabel(this);
    statusBar()->addWidget(status_);
    // What a command did takes the room the totals leave, and is cut there
    // rather than cutting them; its tooltip holds it whole.
    done_ = new QLabel(this);
    done_->setObjectName("lblDone");
    done_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(done_, 1);
    doneShown_.setSingleShot(true);
    doneShown_.setInterval(kDoneShownMs);
    connect(&doneShown_, &QTimer::timeout, done_, [this] {
        done_->clear();
        done_->setToolTip({});
    });
    statusBar()->setSizeGripEnabled(true);
    BuildDialogs();

    resize(640, 480);
    setMinimumSize(640, 480);
    CentreOnScreen(*this);
    new VolumeDrop(
        *this, [this] { return !jobs_.IsRunning() && mmiOpen->isEnabled(); },
        [this](const QString& path) { OpenDroppedVolume(path); });
    connect(&jobs_, &JobRunner::RunningChanged, mmiStop, &QAction::setVisible);
    connect(&jobs_, &JobRunner::RunningChanged, this, &TfrmMain::HoldCommands);

    ApplyStoredLanguage();
    CreatePanel->setEnabled(false);
    CreatePanel->hide();
    CreatePanel->SelectFolder(QDir::homePath());
    CreatePanel->CodePages().SetCurrent(QString::fromStdString(codes_->Name()));
    volume_.OnMessage = [this](TR3PakMessageKind kind, const std::string& text) { LogMessage(kind, text); };
    log_.Reset();
    folderPath_.clear();
    ProposeRootFromInstallDir();
    options_ = ParseCommandLine(arguments);
    QMetaObject::invokeMethod(this, &TfrmMain::OnWmDoLoad, Qt::QueuedConnection);
}

TfrmMain::~TfrmMain() {
    // The models point into the reader's tree; empty them before it goes.
    treeModel_->Clear();
    listModel_->Clear();
}

void TfrmMain::BuildMenu() {
    auto action = [this](const char* name, void (TfrmMain::*slot)()) {
        auto* item = new QAction(this);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName("mmiFile");
    mmiOpen = action("mmiOpen", &TfrmMain::mmiOpenClick);
    mmiOpen->setShortcut(QKeySequence("Ctrl+O"));
    mmiOpenWithPatches = action("mmiOpenWithPatches", &TfrmMain::mmiOpenWithPatchesClick);
    mmiOpenWithPatches->setShortcut(QKeySequence("Ctrl+Shift+O"));
    mmiClose = action("mmiClose", &TfrmMain::mmiCloseClick);
    mmiCreate = action("mmiCreate", &TfrmMain::btnCreateClick);
    mmiCreate->setShortcut(QKeySequence("Ctrl+S"));
    mmiCreate->setEnabled(false);
    mmiCreatePatch = action("mmiCreatePatch", &TfrmMain::mmiCreatePatchClick);
    mmiCreatePatch->setEnabled(false);
    file->addAction(mmiOpen);
    file->addAction(mmiOpenWithPatches);
    file->addAction(mmiClose);
    file->addAction(browser_->Find);
    file->addAction(browser_->Preview);
    mmiVerify = action("mmiVerify", &TfrmMain::mmiVerifyClick);
    browser_->NeedsVolume(*mmiVerify);
    file->addAction(mmiVerify);
    file->addSeparator();
    file->addAction(mmiCreate);
    file->addAction(mmiCreatePatch);
    file->addSeparator();
    // The same in every language, so that a user lost in one finds the others.
    QMenu* language = file->addMenu("Язык [&Language]");
    language->setObjectName("mmiLanguage");
    languages_ = new QActionGroup(this);
    for (const QString& code : InterfaceLanguages()) {
        auto* item = language->addAction(LanguageName(code));
        item->setObjectName(code == kRussian   ? QString("mmiRussian")
                            : code == kEnglish ? QString("mmiEnglish")
                                               : "mmiLanguage_" + code);
        item->setCheckable(true);
        item->setData(code);
        languages_->addAction(item);
        connect(item, &QAction::triggered, this, [this, code] { ApplyLanguage(code); });
    }
    file->addMenu(browser_->CodePages);
    file->addAction(browser_->KeepExisting);
    file->addSeparator();
    mmiExit = action("mmiExit", &TfrmMain::mmiExitClick);
    file->addAction(mmiExit);
    // Only there while an extraction or a build runs.
    mmiStop = action("mmiStop", &TfrmMain::mmiStopClick);
    mmiStop->setShortcut(QKeySequence(Qt::Key_Escape));
    mmiStop->setShortcutContext(Qt::ApplicationShortcut);
    mmiStop->setVisible(false);
    file->insertAction(file->actions().constFirst(), mmiStop);

    mmiViewMode = action("mmiViewMode", &TfrmMain::mmiViewModeClick);
    mmiViewMode->setEnabled(false);
    mmiCreateMode = action("mmiCreateMode", &TfrmMain::mmiCreateModeClick);
    menuBar()->addAction(mmiViewMode);
    menuBar()->addAction(mmiCreateMode);
    QMenu* help = menuBar()->addMenu(QString());
    help->setObjectName("mmiHelp");
    mmiAbout = action("mmiAbout", &TfrmMain::mmiAboutClick);
    help->addAction(mmiAbout);

    // F10 opens the first menu, as Alt and the menus' access keys reach the bar.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });
    addAction(menuKey);
}

void TfrmMain::BuildDialogs() {
    dlgFileName = new QFileDialog(this);
    dlgFileName->setObjectName("dlgFileName");
    dlgFileName->setFileMode(QFileDialog::ExistingFile);
    dlgFileName->setDefaultSuffix("pak");
    // AllDirs: the name filter chooses files only, every folder stays listed.
    dlgFileName->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dlgSaveVolume = new QFileDialog(this);
    dlgSaveVolume->setObjectName("dlgSaveVolume");
    dlgSaveVolume->setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveVolume->setDefaultSuffix("pak");
    chooseVolumeFile_ = [this] {
        const bool chosen = dlgFileName->exec() == QDialog::Accepted;
        // The name completion of the dialog outlives it, over the window,
        // holding the keys and the next click.
        for (QCompleter* completer : dlgFileName->findChildren<QCompleter*>()) completer->popup()->hide();
        return chosen ? dlgFileName->selectedFiles().value(0) : QString();
    };
    // The dialog's own question cannot tell a volume from any other file.
    dlgSaveVolume->setOption(QFileDialog::DontConfirmOverwrite);
    chooseSaveFile_ = [this] {
        while (dlgSaveVolume->exec() == QDialog::Accepted) {
            const QString target = dlgSaveVolume->selectedFiles().value(0);
            if (MayReplace(target)) return target;
        }
        return QString();
    };
    chooseFolder_ = [this](const QString& initialFolder, const QString& title) {
        return QFileDialog::getExistingDirectory(this, title, initialFolder);
    };
    choosePatch_ = [this](const QString& folder) -> std::optional<PatchRequest> {
        TdlgPatch dialog(folder, [this](const QString& base) { return CodePageOfBase(base); }, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Request();
    };
}

QStringList TfrmMain::QtFilters(const QString& filterText) {
    const QStringList parts = filterText.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
        // "All Files (*.*)" already shows its pattern.
        filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    return filters;
}

// The panels and dialogs follow the change themselves (QEvent::LanguageChange).
void TfrmMain::ApplyLanguage(const QString& code) {
    StoreLanguage(code);
    UseLanguage(code);
    for (QAction* item : languages_->actions()) item->setChecked(item->data().toString() == code);
    RetranslateUi();
}

void TfrmMain::RetranslateUi() {
    findChild<QMenu*>("mmiFile")->setTitle(tr("&File"));
    mmiOpen->setText(tr("&Open"));
    mmiOpenWithPatches->setText(tr("Open &with Patches…"));
    mmiClose->setText(tr("&Close"));
    mmiVerify->setText(tr("&Verify data"));
    mmiCreate->setText(tr("C&reate"));
    mmiCreatePatch->setText(tr("Create P&atch…"));
    mmiExit->setText(tr("E&xit"));
    mmiStop->setText(tr("&Stop"));
    mmiViewMode->setText(tr("[&View]"));
    mmiCreateMode->setText(tr("[&Create]"));
    findChild<QMenu*>("mmiHelp")->setTitle(tr("&Help"));
    mmiAbout->setText(tr("&About"));
    const char* const columns[] = {QT_TR_NOOP("Name"),    QT_TR_NOOP("Size"),     QT_TR_NOOP("Attributes"),
                                   QT_TR_NOOP("Created"), QT_TR_NOOP("Modified"), QT_TR_NOOP("Accessed"),
                                   QT_TR_NOOP("Comment")};
    for (int column = 0; column < static_cast<int>(std::size(columns)); ++column) {
        chainModel_->setHeaderData(column, Qt::Horizontal, tr(columns[column]), Qt::DisplayRole);
    }
    chainModel_->setHeaderData(ChainListModel::kVolumeColumn, Qt::Horizontal, tr("Volume"), Qt::DisplayRole);
    const QString patches = "*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?";
    SetFilter(*dlgFileName, QStringList{tr("Ravnor 3 Volumes and Patches"), "*.pak;" + patches, tr("Ravnor 3 Volumes"),
                                        "*.pak", tr("Ravnor 3 Patches"), patches, tr("All Files (*.*)"), "*.*"}
                                .join('|'));
    SetFilter(*dlgSaveVolume, tr("Ravnor 3 Volumes") + "|*.pak;");
    strings_ = RunTimeStrings::Current();
    browser_->Retranslate();
}

// Filter is "Label|patterns|Label|patterns", the way the dialogs are described.
void TfrmMain::SetFilter(QFileDialog& dialog, const QString& filter) {
    dialog.setNameFilters(QtFilters(filter));
    dialog.setProperty("Filter", filter);
}

void TfrmMain::ApplyStoredLanguage() { ApplyLanguage(StoredLanguage()); }

void TfrmMain::ProposeRootFromInstallDir() {
    std::optional<QString> folder = GameInstallDir();
    if (!folder) return;
    if (!folder->endsWith('/')) *folder += '/';
    ViewPanel->SetRootPath(*folder + "Data");
}

void TfrmMain::mmiOpenClick() { btnFileNameClick(); }

void TfrmMain::mmiOpenWithPatchesClick() { OpenCommand(OpenFrom::Chooser, chooseVolumeFile_, Patches::Beside); }

void TfrmMain::btnFileNameClick() { OpenCommand(OpenFrom::Chooser, chooseVolumeFile_, Patches::None); }

void TfrmMain::OpenDroppedVolume(const QString& path) {
    OpenCommand(
        OpenFrom::Chooser, [&path] { return path; }, Patches::None);
}

void TfrmMain::OpenCommand(OpenFrom from, const std::function<QString()>& choose, Patches patches) {
    if (jobs_.IsRunning()) return;
    ViewPanel->EnableControls(false);
    const bool ok = RunGuarded([&] {
        QString path;
        if (from == OpenFrom::Chooser) {
            path = choose();
            if (path.isEmpty()) return;
            ViewPanel->SetRootPath(RootPathAfterOpen(ViewPanel->RootPath(), ViewPanel->FileName(), path));
        } else {
            path = options_.FileName;
            if (path.isEmpty()) return;
            ViewPanel->SetRootPath(options_.RootPath);
            // Only where nothing is does nothing happen: anything else the
            // reader opens or refuses with its reason.
            if (!QFileInfo::exists(FirstVolumeOf(path))) return;
        }
        status_->clear();
        ViewPanel->SetFileName(path);
        ViewPanel->SetViewsUpdating(false);
        treeModel_->Clear();
        listModel_->Clear();
        browser_->VolumeChanged();
        log_.Reset();
        LoadVolume(path, patches);
        // Qt paints a frozen view black behind a modal window, so the views
        // resume before the log rather than after it.
        ViewPanel->SetViewsUpdating(true);
        log_.Show();
    });
    ViewPanel->SetViewsUpdating(true);
    ViewPanel->EnableControls(true);
    if (ok) SelectFirstNode();
}

void TfrmMain::SelectFirstNode() {
    const QModelIndex first = treeModel_->index(0, 0);
    if (!first.isValid()) return;
    ViewPanel->Tree().expandRecursively(first);
    ViewPanel->Tree().setCurrentIndex(first);
}

void TfrmMain::mmiCloseClick() {
    if (jobs_.IsRunning()) return;
    ViewPanel->SetViewsUpdating(false);
    treeModel_->Clear();
    trvFileViewChange(QModelIndex());
    browser_->VolumeChanged();
    log_.Reset();
    LeaveChainMode();
    volume_.Close();
    ViewPanel->SetRootPath(RootPathAfterClose(ViewPanel->RootPath(), ViewPanel->FileName()));
    ViewPanel->SetFileName(QString());
    UseStoredCodePage();
    ViewPanel->SetViewsUpdating(true);
    ReturnFreeHeap();
}

void TfrmMain::LoadVolume(const QString& path, Patches patches) {
    const bool replacing = chain_ != nullptr || volume_.Count() > 0;
    LeaveChainMode();
    volume_.Close();
    // What the tree of the volume before held goes back to the system
    // before the next tree is built.
    if (replacing) ReturnFreeHeap();
    UseStoredCodePage();
    std::vector<std::string> volumes = SplitChainOperand(LocalPath(path));
    if (patches == Patches::Beside) {
        // The patches beside a base alone, as r3pak --with-patches finds them.
        std::optional<std::string> fault = PatchBaseFault(volumes.front());
        if (volumes.size() > 1) fault = "a chain named volume by volume is taken as named";
        if (fault) {
            log_.Add(TR3PakMessageKind::mkError, *fault);
            FillTree();
            return;
        }
        for (std::string& patch : PatchesBeside(volumes.back())) volumes.push_back(std::move(patch));
    }
    if (volumes.size() == 1) {
        volume_.Open(volumes);
        if (const std::optional<QString> line = NoVolumeLine(volume_, path)) {
            log_.Add(TR3PakMessageKind::mkError, line->toStdString());
        }
        FillTree();
        return;
    }
    if (const std::optional<std::string> fault = ChainFault(volumes)) {
        log_.Add(TR3PakMessageKind::mkError, *fault);
        FillTree();
        return;
    }
    chain_ = std::make_unique<VolumeChain>();
    // Each message names the volume it is about.
    std::size_t current = 0;
    chain_->OnOpening = [&current](std::size_t volume) { current = volume; };
    chain_->OnMessage = [this, &volumes, &current](TR3PakMessageKind kind, const std::string& text) {
        log_.Add(kind, volumes[current] + ": " + codes_->ToUtf8Lossy(text));
    };
    chain_->Open(volumes);
    chain_->OnOpening = nullptr;
    chain_->OnMessage = [this](TR3PakMessageKind kind, const std::string& text) { LogMessage(kind, text); };
    if (const TR3PakVolume* unopened = chain_->Unopened()) {
        // Nothing of a chain is shown unless all of it is.
        log_.Add(TR3PakMessageKind::mkError,
                 IoError(volumes[chain_->Count()], "cannot open the volume", unopened->OpenFailure()).what());
        chain_.reset();
        FillTree();
        return;
    }
    if (const std::optional<std::string> fault = DamagedChainFault(*chain_, volumes)) {
        log_.Add(TR3PakMessageKind::mkError, *fault);
        chain_.reset();
        FillTree();
        return;
    }
    for (const std::string& warning : ChainWarnings(volumes)) log_.Add(TR3PakMessageKind::mkWarning, warning);
    chainModel_->SetChain(chain_.get());
    ShowListModel(ViewPanel->List(), *chainModel_);
    // Beside the name rather than beyond the wide comment column.
    ViewPanel->List().header()->moveSection(ChainListModel::kVolumeColumn, 1);
    FillTree();
}

void TfrmMain::LeaveChainMode() {
    if (!chain_) return;
    // The models point into the chain's tree.
    treeModel_->Clear();
    listModel_->Clear();
    ShowListModel(ViewPanel->List(), *listModel_);
    chainModel_->SetChain(nullptr);
    chain_.reset();
}

const TR3PakEntry& TfrmMain::ShownRoot() const { return ShownChain().Root(); }

const VolumeChain& TfrmMain::ShownChain() const { return chain_ ? *chain_ : volume_; }

QString TfrmMain::VolumePathOf(const TR3PakEntry& entry) const {
    const VolumeChain& chain = ShownChain();
    return WindowPath(chain.PathOf(chain.VolumeOf(entry)));
}

void TfrmMain::FillTree() { treeModel_->Fill(ShownRoot(), strings_, *codes_); }

void TfrmMain::trvFileViewChange(const QModelIndex& node) {
    listModel_->Clear();
    const TR3PakEntry* entry = treeModel_->EntryAt(node);
    if (entry == nullptr) {
        status_->clear();
        return;
    }
    const EntryTotals totals = CountEntries(*entry);
    status_->setText(strings_.sDirectories +
                     QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))) + " | " +
                     strings_.sFiles + QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))) +
                     " | " + strings_.sBytes + QString::fromStdString(FormatNumber(totals.Bytes)));
    FillList(*entry);
}

void TfrmMain::FillList(const TR3PakEntry& directory) {
    QProgressBar& bar = ViewPanel->Bar();
    QTreeView& list = ViewPanel->List();
    const int count = directory.Count();
    const bool showProgress = count >= kListProgressThreshold;
    if (showProgress) {
        bar.setValue(0);
        bar.setMaximum(count);
    }
    list.setUpdatesEnabled(false);
    std::function<void()> step;
    if (showProgress) {
        // The bar counts every row; repainting it for each would cost more than the rows.
        const int repaintEvery = std::max(1, count / 50);
        step = [&bar, repaintEvery] {
            bar.setValue(bar.value() + 1);
            if (bar.value() % repaintEvery == 0) bar.repaint();
        };
    }
    try {
        listModel_->Fill(directory, strings_, *codes_, step);
    } catch (...) {
        list.setUpdatesEnabled(true);
        if (showProgress) bar.setValue(0);
        throw;
    }
    list.setUpdatesEnabled(true);
    if (showProgress) bar.setValue(0);
}

void TfrmMain::livFileViewDblClick() {
    const QModelIndex focused = ViewPanel->List().currentIndex();
    if (!focused.isValid()) return;
    const TR3PakEntry* entry = listModel_->EntryAt(focused.row());
    if (entry == nullptr || !entry->IsDirectory()) return;
    const QModelIndex node = treeModel_->IndexOf(entry);
    if (node.isValid()) ViewPanel->Tree().setCurrentIndex(node);
}

void TfrmMain::ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory) {
    if (jobs_.IsRunning()) return;
    const QModelIndex node = treeModel_->IndexOf(&directory);
    if (!node.isValid()) return;
    QTreeView& tree = ViewPanel->Tree();
    tree.setCurrentIndex(node);
    tree.scrollTo(node);
    if (&entry == &directory) return;
    const int row = listModel_->RowOf(&entry);
    if (row < 0) return;
    QTreeView& list = ViewPanel->List();
    const QModelIndex index = list.model()->index(row, 0);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.scrollTo(index);
}

bool TfrmMain::SetCodePage(const QString& name, CodePageReach reach) {
    if (jobs_.IsRunning()) return false;
    try {
        codes_ = std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (reach == CodePageReach::Default) {
        StoreCodePage(name);
        CreatePanel->CodePages().SetCurrent(name);
    }
    ShowCodePageInUse();
    const TR3PakEntry* directory = treeModel_->EntryAt(ViewPanel->Tree().currentIndex());
    const TR3PakEntry* row = listModel_->EntryAt(ViewPanel->List().currentIndex().row());
    FillTree();
    SelectFirstNode();
    if (directory != nullptr) ShowEntry(row != nullptr ? *row : *directory, *directory);
    return true;
}

void TfrmMain::UseStoredCodePage() {
    codes_ = StoredCodePage();
    ShowCodePageInUse();
}

void TfrmMain::ShowCodePageInUse() { browser_->CodePages->SetCurrent(QString::fromStdString(codes_->Name())); }

QString TfrmMain::CodePageOfBase(const QString& base) const {
    const QString shown = QFileInfo(ViewPanel->FileName()).canonicalFilePath();
    if (!shown.isEmpty() && shown == QFileInfo(base).canonicalFilePath()) return QString::fromStdString(codes_->Name());
    return QString::fromStdString(StoredCodePage()->Name());
}

void TfrmMain::LogMessage(TR3PakMessageKind kind, const std::string& text) {
    log_.Add(kind, codes_->ToUtf8Lossy(text));
}

TfrmMain::JobOutcome TfrmMain::RunJob(const std::function<void(OperationSink& sink)>& work, QProgressBar& bar,
                                      bool sizeBar, const QString& stoppedText) {
    log_.Reset();
    JobOutcome outcome;
    try {
        outcome.Steps = jobs_.Run(work, log_, bar, sizeBar);
    } catch (const OperationStopped& stop) {
        outcome.Stopped = true;
        log_.Add(TR3PakMessageKind::mkHint,
                 stoppedText.arg(QString::fromStdString(FormatNumber(stop.Done))).toStdString());
    } catch (const std::exception& failure) {
        outcome.Error = QString::fromStdString(EscapeControls(failure.what()));
    }
    return outcome;
}

// The frame of the three extraction commands: the view panel held still, the
// entries extracted from the volume or the chain shown, the bar sized by the
// extraction's totals, the log shown, and the panel freed again with the bar
// at 0, also after an error, which is shown then.
bool TfrmMain::ExtractCommand(const std::function<void(const ExtractFn& extract)>& body,
                              const std::function<bool()>& check, const QString& rootPath,
                              const std::string& relativeTo) {
    QProgressBar& bar = ViewPanel->Bar();
    ViewPanel->EnableControls(false);
    bar.setValue(0);
    JobOutcome outcome;
    std::optional<QString> done;
    if (check()) {
        ViewPanel->ShowJobProgress(true);
        std::vector<const TR3PakEntry*> entries;
        body([&entries](const TR3PakEntry& entry) { entries.push_back(&entry); });
        const std::string root = LocalPath(rootPath);
        const VolumeChain& chain = ShownChain();
        const CodePage& codes = *codes_;
        ExtractionTally tally;
        const bool keepExisting = browser_->KeepExisting->isChecked();
        outcome = RunJob(
            [&](OperationSink& sink) {
                ExtractionOptions options;
                options.KeepExisting = keepExisting;
                options.RelativeTo = relativeTo;
                options.Tally = &tally;
                ExtractFromChain(chain, entries, root, codes, sink, options);
            },
            bar, true, tr("Stopped after %1 files; the files extracted so far stay."));
        if (!outcome.Error) log_.Show();
        if (outcome.Finished()) done = ExtractedText(tally.Placed, rootPath);
        if (outcome.Error) done = PartlyExtractedText(tally.Placed, tally.Files, rootPath);
    }
    ViewPanel->EnableControls(true);
    ViewPanel->ShowJobProgress(false);
    if (outcome.Error) ShowError(*outcome.Error);
    if (done) ShowDone(*done);
    if (jobs_.CloseWanted()) close();
    return !outcome.Error;
}

bool TfrmMain::btnExtractAllClick() {
    const TR3PakEntry& root = ShownRoot();
    return ExtractCommand(
        [&](const ExtractFn& extract) { extract(root); },
        [&] {
            if (root.Count() == 0) {
                ShowMessage(strings_.sNothingToDo);
                return false;
            }
            return true;
        },
        ViewPanel->RootPath());
}

bool TfrmMain::btnExtractDirClick() {
    const TR3PakEntry* entry = treeModel_->EntryAt(ViewPanel->Tree().selectionModel()->currentIndex());
    return ExtractCommand(
        [&](const ExtractFn& extract) { extract(*entry); },
        [&] {
            if (entry == nullptr) {
                ShowMessage(strings_.sNoDirectorySelected);
                return false;
            }
            return true;
        },
        ViewPanel->RootPath());
}

bool TfrmMain::btnExtractSelClick() {
    std::vector<const TR3PakEntry*> selected;
    for (const QModelIndex& row : ViewPanel->SelectedRows()) {
        if (const TR3PakEntry* entry = listModel_->EntryAt(row.row())) selected.push_back(entry);
    }
    return ExtractEntriesTo(selected, ViewPanel->RootPath());
}

bool TfrmMain::ExtractEntriesTo(const std::vector<const TR3PakEntry*>& selected, const QString& rootPath,
                                const std::string& relativeTo) {
    return ExtractCommand(
        [&](const ExtractFn& extract) {
            for (const TR3PakEntry* entry : selected) extract(*entry);
        },
        [&] {
            if (selected.empty()) {
                ShowMessage(strings_.sNoEntrySelected);
                return false;
            }
            std::int64_t total = 0;
            for (const TR3PakEntry* entry : selected) total += CountEntries(*entry).Files;
            if (total <= 0) {
                ShowMessage(strings_.sNothingToDo);
                return false;
            }
            return true;
        },
        rootPath, relativeTo);
}

void TfrmMain::btnRootPathClick() {
    const QString chosen = chooseFolder_(folderPath_, QString());
    if (chosen.isEmpty()) return;
    folderPath_ = chosen;
    ViewPanel->SetRootPath(folderPath_);
}

void TfrmMain::mmiCreateModeClick() {
    if (jobs_.IsRunning()) return;
    browser_->SetViewMode(false);
    mmiViewMode->setEnabled(true);
    mmiCreateMode->setEnabled(false);
    mmiOpen->setEnabled(false);
    mmiOpenWithPatches->setEnabled(false);
    mmiClose->setEnabled(false);
    mmiCreate->setEnabled(true);
    mmiCreatePatch->setEnabled(true);
    ViewPanel->setEnabled(false);
    ViewPanel->hide();
    CreatePanel->setEnabled(true);
    CreatePanel->show();
}

void TfrmMain::mmiViewModeClick() {
    if (jobs_.IsRunning()) return;
    browser_->SetViewMode(true);
    mmiCreateMode->setEnabled(true);
    mmiViewMode->setEnabled(false);
    mmiOpen->setEnabled(true);
    mmiOpenWithPatches->setEnabled(true);
    mmiClose->setEnabled(true);
    mmiCreate->setEnabled(false);
    mmiCreatePatch->setEnabled(false);
    ViewPanel->setEnabled(true);
    ViewPanel->show();
    CreatePanel->setEnabled(false);
    CreatePanel->hide();
}

bool TfrmMain::MayReplace(const QString& target) {
    if (!QFileInfo(target).isFile()) return true;
    const bool isVolume = !TargetIsNoVolume(LocalPath(target));
    // One that is no volume is named as such, since its content is then lost for good.
    const QString text =
        isVolume
            ? tr("%1 already exists. Replace it?").arg(target)
            : tr("%1 already exists and is not a Ravnor III volume: its content will be lost. Replace it?").arg(target);
    QMessageBox question(QMessageBox::Question, kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, this);
    return question.exec() == QMessageBox::Yes;
}

void TfrmMain::btnCreateClick() {
    if (jobs_.IsRunning() || !mmiCreate->isEnabled()) return;
    const QString folder = CreatePanel->SelectedFolder();
    const QString target = chooseSaveFile_();
    // Escape reaches Stop however the dialogs left the focus.
    activateWindow();
    if (target.isEmpty()) return;
    builderFlags_ = CreatePanel->Options();
    std::unique_ptr<CodePage> codes;
    if (!RunGuarded([&] { codes = std::make_unique<CodePage>(CreatePanel->CodePages().Current().toStdString()); })) {
        return;
    }
    const std::string source = LocalPath(folder);
    const std::string volume = LocalPath(target);
    const BuildOptions options = builderFlags_;
    const JobOutcome outcome =
        BuildCommand([&](OperationSink& sink) { BuildVolumeFromFolder(source, volume, options, *codes, sink); });
    if (outcome.Finished()) ShowDone(BuiltText(target, outcome.Steps));
}

// A patch of the folder chosen in the panel, with the panel's two boxes.
void TfrmMain::mmiCreatePatchClick() {
    if (jobs_.IsRunning() || !mmiCreatePatch->isEnabled()) return;
    const std::optional<PatchRequest> request = choosePatch_(CreatePanel->SelectedFolder());
    activateWindow();
    if (!request) return;
    if (const std::optional<std::string> fault = PatchBaseFault(LocalPath(request->Base))) {
        ShowError(QString::fromStdString(*fault));
        return;
    }
    // The target is proposed or typed rather than confirmed in a save dialog:
    // a file that is no volume is asked about here.
    if (QFileInfo(request->Target).isFile() && TargetIsNoVolume(LocalPath(request->Target)) &&
        !MayReplace(request->Target)) {
        return;
    }
    PatchOptions options;
    options.Build = CreatePanel->Options();
    builderFlags_ = options.Build;
    const QString codePage = request->CodePage.isEmpty() ? CodePageOfBase(request->Base) : request->CodePage;
    std::unique_ptr<CodePage> codes;
    if (!RunGuarded([&] { codes = std::make_unique<CodePage>(codePage.toStdString()); })) return;
    std::vector<std::string> volumes{LocalPath(request->Base)};
    for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
    const std::string folder = LocalPath(request->Folder);
    const std::string target = LocalPath(request->Target);
    PatchSummary summary;
    const JobOutcome outcome = BuildCommand([&](OperationSink& sink) {
        summary = BuildPatchFromFolder(folder, volumes, target, options, *codes, sink);
    });
    if (!outcome.Finished() || jobs_.CloseWanted()) return;
    ShowMessage(TdlgPatch::SummaryText(request->Target, summary));
    if (!summary.Empty()) ShowDone(BuiltPatchText(request->Target, summary));
}

// The frame of both builds: the creation panel held still, its bar shown
// only while the build runs, the log shown after a build that ended without
// an error, which is shown while the bar still tells how far it got.
TfrmMain::JobOutcome TfrmMain::BuildCommand(const std::function<void(OperationSink& sink)>& build) {
    QProgressBar& bar = CreatePanel->Bar();
    CreatePanel->EnableControls(false);
    bar.setValue(0);
    bar.show();
    const JobOutcome outcome = RunJob(build, bar, true, tr("Stopped after %1 files; nothing was written."));
    if (outcome.Error) ShowError(*outcome.Error);
    bar.hide();
    CreatePanel->EnableControls(true);
    if (!outcome.Error) log_.Show();
    if (jobs_.CloseWanted()) close();
    return outcome;
}

void TfrmMain::mmiAboutClick() {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, AboutText(strings_), QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::mmiExitClick() { close(); }

void TfrmMain::mmiVerifyClick() {
    if (jobs_.IsRunning() || volume_.Count() == 0 || !ViewPanel->isVisible()) return;
    QProgressBar& bar = ViewPanel->Bar();
    ViewPanel->EnableControls(false);
    ViewPanel->ShowJobProgress(true);
    const std::string volumePath = volume_.PathOf(0);
    const TR3PakEntry& root = volume_.RootOf(0);
    const CodePage& codes = *codes_;
    const JobOutcome outcome =
        RunJob([&](OperationSink& sink) { CheckVolumeData(volumePath, root, codes, sink); }, bar, true,
               tr("Stopped after %1 files."));
    if (outcome.Finished() && log_.Lines().isEmpty()) {
        log_.Add(TR3PakMessageKind::mkHint, tr("Every data block read without a fault (%1 files).")
                                                .arg(QString::fromStdString(FormatNumber(CountDataToCheck(root).Items)))
                                                .toStdString());
    }
    if (!outcome.Error) log_.Show();
    ViewPanel->EnableControls(true);
    ViewPanel->ShowJobProgress(false);
    if (outcome.Error) ShowError(*outcome.Error);
    if (jobs_.CloseWanted()) close();
}

void TfrmMain::mmiStopClick() { jobs_.RequestStop(); }

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The running operation holds on to the tree and the window: the close
    // asks to stop it and happens once it has ended.
    if (jobs_.IsRunning()) {
        event->ignore();
        if (jobs_.CloseWanted()) return;
        QMessageBox question(QMessageBox::Question, kApplicationTitle,
                             tr("Stop the running operation? What is done so far stays."),
                             QMessageBox::Yes | QMessageBox::No, this);
        // A job that ends while it is asked leaves nothing to stop.
        connect(&jobs_, &JobRunner::WorkEnded, &question, &QMessageBox::reject);
        if (question.exec() != QMessageBox::Yes) return;
        jobs_.RequestStopAndClose();
        return;
    }
    event->accept();
}

void TfrmMain::OnWmDoLoad() {
    OpenCommand(OpenFrom::CommandLine, nullptr, options_.WithPatches ? Patches::Beside : Patches::None);
    if (options_.ExtractAll && btnExtractAllClick()) close();
}

// While a job runs no second command can start: their items are disabled,
// and come back as they were once it has ended.
void TfrmMain::HoldCommands(bool running) {
    if (!running) {
        for (QAction* command : heldCommands_) command->setEnabled(true);
        heldCommands_.clear();
        return;
    }
    for (QAction* command : {mmiOpen, mmiOpenWithPatches, mmiClose, mmiVerify, mmiCreate, mmiCreatePatch, mmiViewMode,
                             mmiCreateMode, browser_->CodePages->menuAction()}) {
        if (!command->isEnabled()) continue;
        command->setEnabled(false);
        heldCommands_.push_back(command);
    }
}

// Beside the totals, for a while: what the command did and where.
void TfrmMain::ShowDone(const QString& text) {
    done_->setText(text);
    done_->setToolTip(text);
    doneShown_.start();
}

QString TfrmMain::ExtractedText(std::uint64_t files, const QString& rootPath) const {
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(rootPath));
    if (files == 1) return tr("Extracted 1 file to %1").arg(folder);
    return tr("Extracted %1 files to %2").arg(QString::fromStdString(FormatNumber(files)), folder);
}

QString TfrmMain::PartlyExtractedText(std::uint64_t files, std::uint64_t of, const QString& rootPath) const {
    return tr("Extracted %1 of %2 files to %3")
        .arg(QString::fromStdString(FormatNumber(files)), QString::fromStdString(FormatNumber(of)),
             QDir::cleanPath(QDir::current().absoluteFilePath(rootPath)));
}

QString TfrmMain::BuiltText(const QString& volume, std::uint64_t files) const {
    const QString path = QFileInfo(volume).absoluteFilePath();
    if (files == 1) return tr("Built %1: 1 file").arg(path);
    return tr("Built %1: %2 files").arg(path, QString::fromStdString(FormatNumber(files)));
}

QString TfrmMain::BuiltPatchText(const QString& patch, const PatchSummary& summary) const {
    return tr("Built %1: %2 added or changed, %3 deleted")
        .arg(QFileInfo(patch).absoluteFilePath(), QString::fromStdString(FormatNumber(summary.Written)),
             QString::fromStdString(FormatNumber(summary.Deleted)));
}

void TfrmMain::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, this);
    box.exec();
}

bool TfrmMain::RunGuarded(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& failure) {
        ShowError(QString::fromStdString(EscapeControls(failure.what())));
        return false;
    }
}

}  // namespace zendrel::ui
