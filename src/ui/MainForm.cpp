/*
 * Drives the main window: builds its menus, panels and dialogs and turns their commands into
 * opening, browsing, extracting, verifying and building volumes. What is shown comes from volume_
 * or, when patches are opened along with it, from chain_; ShownRoot picks between them. The tree
 * and list models point into that tree, so they have to be emptied before it goes away. Commands
 * that would replace the tree or switch panels return at once while work_ is running, and a close
 * asked for meanwhile is carried out by the command once its run has ended.
 */
#include "ui/MainForm.h"

#include <QAbstractButton>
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
#include "extract/EntryExtractor.h"
#include "platform/ControlEscape.h"
#include "ui/BrowserActions.h"
#include "ui/BuildRun.h"
#include "ui/CodePageMenu.h"
#include "ui/CreationModePanel.h"
#include "ui/DragOut.h"
#include "ui/FeatureStrings.h"
#include "ui/LocalPath.h"
#include "ui/NumberFormat.h"
#include "ui/ProgressSinks.h"
#include "ui/QtTranslations.h"
#include "ui/VerifyRun.h"
#include "ui/ViewModePanel.h"
#include "ui/VolumeDrop.h"
#include "ui/WindowSettings.h"
#include "volume/EntryWalk.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

namespace {

// A directory with 999 entries is listed without the progress bar, one with 1000 moves it.
constexpr int kListProgressThreshold = 1000;

// Placed before it is shown, so that dialogs centred over it at start-up,
// before a window manager has placed it, are centred over where it appears.
void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        // On a free area of 1920 by 1080 at the origin, the centre is (959, 539), so a window of
        // 640 by 480 goes to (639, 299).
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

}  // namespace

// The order of the steps matters. The models come before the panel that takes them, browser_
// before BuildMenu, which adds its actions, and menus, panels and dialogs before
// ApplyStoredLanguage, which finds them by object name and sets the dialogs' filters.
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
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);
    BuildDialogs();

    resize(640, 480);
    setMinimumSize(640, 480);
    CentreOnScreen(*this);
    // A drop is taken only where the open command would be: mmiCreateModeClick disables mmiOpen,
    // and that shuts out drops as well.
    new VolumeDrop(
        *this, [this] { return !work_.IsRunning() && mmiOpen->isEnabled(); },
        [this](const QString& path) { OpenDroppedVolume(path); });
    connect(&work_, &RunningWork::RunningChanged, mmiStop, &QAction::setVisible);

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
    // Queued, so the volume of the command line is loaded from the event loop, after this
    // constructor has returned. OnWmDoLoad reads options_, which is therefore parsed first.
    QMetaObject::invokeMethod(this, &TfrmMain::OnWmDoLoad, Qt::QueuedConnection);
}

// The models are children of the window and are deleted by the base class, later than volume_ and
// chain_, which go as members right after this body.
TfrmMain::~TfrmMain() {
    // The models point into the reader's tree; empty them before it goes.
    treeModel_->Clear();
    listModel_->Clear();
}

void TfrmMain::BuildMenu() {
    // Makes an item without a text. ApplyLanguage finds it later through its object name, so the
    // name has to match the one in the caption tables.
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
    // The window starts in view mode; mmiCreateModeClick enables the two create commands and
    // mmiViewModeClick disables them again.
    mmiCreate->setEnabled(false);
    mmiCreatePatch = action("mmiCreatePatch", &TfrmMain::mmiCreatePatchClick);
    mmiCreatePatch->setEnabled(false);
    file->addAction(mmiOpen);
    file->addAction(mmiOpenWithPatches);
    file->addAction(mmiClose);
    file->addAction(browser_->Find);
    file->addAction(browser_->Preview);
    mmiVerify = action("mmiVerify", &TfrmMain::mmiVerifyClick);
    file->addAction(mmiVerify);
    file->addSeparator();
    file->addAction(mmiCreate);
    file->addAction(mmiCreatePatch);
    file->addSeparator();
    QMenu* language = file->addMenu("Язык [Language]");
    language->setObjectName("mmiLanguage");
    auto* russian = action("mmiRussian", &TfrmMain::mmiRussianClick);
    russian->setText("Русский");
    auto* english = action("mmiEnglish", &TfrmMain::mmiEnglishClick);
    english->setText("English");
    language->addAction(russian);
    language->addAction(english);
    file->addMenu(browser_->CodePages);
    file->addSeparator();
    file->addAction(action("mmiExit", &TfrmMain::mmiExitClick));
    // Only there while an extraction or a build runs.
    mmiStop = action("mmiStop", &TfrmMain::mmiStopClick);
    mmiStop->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape has to reach this item whichever window of the application is active. While the item
    // is hidden its shortcut is off, so Escape keeps its usual meaning when nothing runs.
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
    help->addAction(action("mmiAbout", &TfrmMain::mmiAboutClick));

    // F10 opens the first menu, as Alt and the menus' access keys reach the bar.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });
    // The action sits in no menu; adding it to the window is what makes its shortcut work.
    addAction(menuKey);
}

// Makes the file dialogs and wraps each question to the user in a function object:
// chooseVolumeFile_, chooseSaveFile_, chooseFolder_ and choosePatch_. The commands call these
// rather than the dialogs, and a cancelled one answers an empty string or, for the patch, nullopt.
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
        // A refused replacement brings the dialog back for another name; only an accepted target
        // or a cancel ends the loop.
        while (dlgSaveVolume->exec() == QDialog::Accepted) {
            const QString target = dlgSaveVolume->selectedFiles().value(0);
            if (MayReplace(target)) return target;
        }
        return QString();
    };
    chooseFolder_ = [this](const QString& initialFolder) {
        return QFileDialog::getExistingDirectory(this, QString(), initialFolder);
    };
    choosePatch_ = [this](const QString& folder) -> std::optional<PatchRequest> {
        TdlgPatch dialog(
            PatchStringsOf(language_), language_, folder, [this](const QString& base) { return CodePageOfBase(base); },
            this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Request();
    };
}

// Turns pairs of name and patterns separated by "|" into Qt's form. "Pak|*.pak;*.dat|All Files
// (*.*)|*.*" gives "Pak (*.pak *.dat)" and "All Files (*.*)". A last part without a partner is
// dropped.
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

// Stores the language and then sets it everywhere. The captions of both tables are applied first,
// and ApplyAccessKeys follows because it replaces some of those menu texts with ones that carry an
// "&"; the other way round the access keys would be lost.
void TfrmMain::ApplyLanguage(Language language) {
    StoreLanguage(language);
    std::vector<CaptionRow> rows(std::begin(kCaptionTable), std::end(kCaptionTable));
    rows.insert(rows.end(), std::begin(kPatchCaptionTable), std::end(kPatchCaptionTable));
    for (const CaptionRow& row : rows) {
        const QString text = CaptionText(row, language);
        switch (row.Target) {
            case CaptionTarget::ListColumn:
                chainModel_->setHeaderData(row.Column, Qt::Horizontal, text, Qt::DisplayRole);
                break;
            case CaptionTarget::OpenFilter:
            case CaptionTarget::SaveFilter: {
                QFileDialog* dialog = row.Target == CaptionTarget::OpenFilter ? dlgFileName : dlgSaveVolume;
                dialog->setNameFilters(QtFilters(text));
                dialog->setProperty("Filter", text);
                break;
            }
            // The kind of the object found decides how the text is set. A name that matches
            // nothing gives null in each cast and changes nothing.
            case CaptionTarget::Text: {
                QObject* target = findChild<QObject*>(row.ObjectName);
                if (auto* item = qobject_cast<QAction*>(target)) item->setText(text);
                if (auto* menu = qobject_cast<QMenu*>(target)) menu->setTitle(text);
                if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
                if (auto* button = qobject_cast<QAbstractButton*>(target)) button->setText(text);
                break;
            }
        }
    }
    language_ = language;
    strings_ = StringsOf(language);
    log_.SetLanguage(language);
    ApplyAccessKeys(*this, language);
    UseQtTranslations(language);
    browser_->ApplyLanguage(language);
    CreatePanel->CodePages().ApplyLanguage(language);
}

void TfrmMain::ApplyStoredLanguage() {
    if (StoredLanguage() == Language::English) {
        mmiEnglishClick();
    } else {
        mmiRussianClick();
    }
}

void TfrmMain::mmiRussianClick() { ApplyLanguage(Language::Russian); }
void TfrmMain::mmiEnglishClick() { ApplyLanguage(Language::English); }

// An install folder "/games/one" and "/games/one/" both give "/games/one/Data". Without an install
// folder the root path stays as it is.
void TfrmMain::ProposeRootFromInstallDir() {
    std::optional<QString> folder = GameInstallDir();
    if (!folder) return;
    if (!folder->endsWith('/')) *folder += '/';
    ViewPanel->SetRootPath(*folder + "Data");
}

void TfrmMain::mmiOpenClick() { btnFileNameClick(); }

void TfrmMain::mmiOpenWithPatchesClick() { OpenCommand(OpenFrom::Chooser, chooseVolumeFile_, Patches::Beside); }

void TfrmMain::btnFileNameClick() { OpenCommand(OpenFrom::Chooser, chooseVolumeFile_, Patches::None); }

// The path stands in for the chooser's answer, so a dropped volume goes the same way as a chosen
// one, the new root path included. Capturing it by reference is enough, as OpenCommand calls the
// function before it returns.
void TfrmMain::OpenDroppedVolume(const QString& path) {
    OpenCommand(OpenFrom::Chooser, [&path] { return path; }, Patches::None);
}

// The common way of opening a volume. The panel is locked, the path comes from the chooser or the
// command line, the models are emptied, and LoadVolume fills them anew. An error is shown by
// RunGuarded and leaves ok false, so no node is selected; the panel is freed in either case.
void TfrmMain::OpenCommand(OpenFrom from, const std::function<QString()>& choose, Patches patches) {
    if (work_.IsRunning()) return;
    ViewPanel->EnableControls(false);
    const bool ok = RunGuarded([&] {
        QString path;
        if (from == OpenFrom::Chooser) {
            path = choose();
            if (path.isEmpty()) return;
            // Has to come before SetFileName, as it is worked out from the name of the volume
            // shown so far.
            ViewPanel->SetRootPath(RootPathAfterOpen(ViewPanel->RootPath(), ViewPanel->FileName(), path));
        } else {
            path = options_.FileName;
            if (path.isEmpty()) return;
            ViewPanel->SetRootPath(options_.RootPath);
            // A command line path that is no file is passed over without a message, and the volume
            // field is left alone.
            if (!QFileInfo(path).isFile()) return;
        }
        status_->clear();
        ViewPanel->SetFileName(path);
        ViewPanel->SetViewsUpdating(false);
        // Opening replaces the tree these models point into, so they let go of it first.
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
    // Needed again for the ways out that miss the call inside: an empty path and an exception from
    // the load.
    ViewPanel->SetViewsUpdating(true);
    ViewPanel->EnableControls(true);
    if (ok) SelectFirstNode();
}

// Making the node current leads, through the panel's DirectoryChanged signal, to
// trvFileViewChange, which fills the list and the status bar. An empty tree has no valid first
// index and is left alone.
void TfrmMain::SelectFirstNode() {
    const QModelIndex first = treeModel_->index(0, 0);
    if (!first.isValid()) return;
    ViewPanel->Tree().expandRecursively(first);
    ViewPanel->Tree().setCurrentIndex(first);
}

// Takes everything off the screen before the tree is freed: the models are emptied, then the chain
// or the volume is closed. Calling trvFileViewChange with an invalid index clears the list and the
// totals.
void TfrmMain::mmiCloseClick() {
    if (work_.IsRunning()) return;
    ViewPanel->SetViewsUpdating(false);
    treeModel_->Clear();
    trvFileViewChange(QModelIndex());
    browser_->VolumeChanged();
    log_.Reset();
    LeaveChainMode();
    volume_.Close();
    // Reads the file name that the next line clears, so the two cannot change places.
    ViewPanel->SetRootPath(RootPathAfterClose(ViewPanel->RootPath(), ViewPanel->FileName()));
    ViewPanel->SetFileName(QString());
    UseStoredCodePage();
    ViewPanel->SetViewsUpdating(true);
}

// Opens the file alone or together with the patches found beside it, and fills the tree. Both ways
// first drop an earlier chain and return to the stored code page, so a page set only for the last
// volume does not carry over. With patches, volume_ is closed and the chain alone supplies the
// entries.
void TfrmMain::LoadVolume(const QString& path, Patches patches) {
    LeaveChainMode();
    UseStoredCodePage();
    if (patches == Patches::None) {
        volume_.Open(LocalPath(path));
        FillTree();
        return;
    }
    volume_.Close();
    chain_ = std::make_unique<VolumeChain>();
    chain_->OnMessage = [this](TR3PakMessageKind kind, const std::string& text) { LogMessage(kind, text); };
    // The base volume goes first and the patches follow in the order PatchesBeside gives them;
    // mmiCreatePatchClick makes up its list the same way.
    std::vector<std::string> volumes{LocalPath(path)};
    for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
    chain_->Open(volumes);
    chainModel_->SetChain(chain_.get());
    ShowListModel(ViewPanel->List(), *chainModel_);
    // Beside the name rather than beyond the wide comment column.
    ViewPanel->List().header()->moveSection(ChainListModel::kVolumeColumn, 1);
    FillTree();
}

// Goes back to the plain list. The chain is freed last, after the models are emptied, the view has
// listModel_ again and chainModel_ has let go of it. Without a chain nothing happens, so callers
// need not ask.
void TfrmMain::LeaveChainMode() {
    if (!chain_) return;
    // The models point into the chain's tree.
    treeModel_->Clear();
    listModel_->Clear();
    ShowListModel(ViewPanel->List(), *listModel_);
    chainModel_->SetChain(nullptr);
    chain_.reset();
}

const TR3PakEntry& TfrmMain::ShownRoot() const { return chain_ ? chain_->Root() : volume_.Root(); }

QString TfrmMain::VolumePathOf(const TR3PakEntry& entry) const {
    if (!chain_) return ViewPanel->FileName();
    // Undoes the encoding LocalPath applied when the chain was opened.
    return QFile::decodeName(QByteArray::fromStdString(chain_->PathOf(chain_->VolumeOf(entry))));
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
    // The directory totals include the selected directory itself, hence the 1 taken off: with two
    // folders below it the count is 3 and 2 is shown.
    status_->setText(strings_.sDirectories +
                     QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))) + " | " +
                     strings_.sFiles + QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))) +
                     " | " + strings_.sBytes + QString::fromStdString(FormatNumber(totals.Bytes)));
    FillList(*entry);
}

// Fills the list with one directory while its view is frozen, so the rows are not painted one by
// one. From kListProgressThreshold rows on, the model also gets a step function that moves the
// bar.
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
        // With 1000 rows the bar is repainted at every 20th, with 5000 at every 100th, about fifty
        // times in all.
        step = [&bar, repaintEvery] {
            bar.setValue(bar.value() + 1);
            if (bar.value() % repaintEvery == 0) bar.repaint();
        };
    }
    // Without the handler an exception would leave the list frozen and the bar half filled; it is
    // passed on once both are put right.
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

// A double click on a directory selects its node in the tree, which in turn lists its entries; on
// a file it does nothing. The row number from the view is used with listModel_ even while
// chainModel_ is shown, so both models have to keep the same row order.
void TfrmMain::livFileViewDblClick() {
    const QModelIndex focused = ViewPanel->List().currentIndex();
    if (!focused.isValid()) return;
    const TR3PakEntry* entry = listModel_->EntryAt(focused.row());
    if (entry == nullptr || !entry->IsDirectory()) return;
    const QModelIndex node = treeModel_->IndexOf(entry);
    if (node.isValid()) ViewPanel->Tree().setCurrentIndex(node);
}

// Selects the directory in the tree and then the entry in the list. The order is needed because
// RowOf looks in the list that the tree's selection has just filled. Passing the directory as its
// own entry shows just the directory.
void TfrmMain::ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory) {
    if (work_.IsRunning()) return;
    const QModelIndex node = treeModel_->IndexOf(&directory);
    if (!node.isValid()) return;
    QTreeView& tree = ViewPanel->Tree();
    tree.setCurrentIndex(node);
    tree.scrollTo(node);
    if (&entry == &directory) return;
    const int row = listModel_->RowOf(&entry);
    if (row < 0) return;
    QTreeView& list = ViewPanel->List();
    // The index comes from the view's own model, which may be chainModel_; a selection model
    // cannot use an index of another model.
    const QModelIndex index = list.model()->index(row, 0);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.scrollTo(index);
}

// Answers false while work is running or when the name is not a known code page; codes_ is then
// unchanged, since the constructor throws before the assignment. With CodePageReach::Default the
// page is also stored and set for the creation panel; otherwise it lasts until UseStoredCodePage
// runs on the next open or close.
bool TfrmMain::SetCodePage(const QString& name, CodePageReach reach) {
    if (work_.IsRunning()) return false;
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
    // The selection is remembered as entries, because refilling the tree makes its indexes stale
    // while the entries stay in the volume or chain. ShowEntry finds them again below.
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

// Answers the page in use when the base is the volume on show, else the stored one. Canonical
// paths make a link and its target compare equal; they are empty for a file that does not exist,
// so an empty one must not count as a match.
QString TfrmMain::CodePageOfBase(const QString& base) const {
    const QString shown = QFileInfo(ViewPanel->FileName()).canonicalFilePath();
    if (!shown.isEmpty() && shown == QFileInfo(base).canonicalFilePath()) return QString::fromStdString(codes_->Name());
    return QString::fromStdString(StoredCodePage()->Name());
}

// Uses the page in force when the message arrives, as codes_ may be replaced while the volume
// keeps its callback.
void TfrmMain::LogMessage(TR3PakMessageKind kind, const std::string& text) {
    log_.Add(kind, codes_->ToUtf8Lossy(text));
}

// Answers true when no error ended the run, which includes a check that found nothing to do and a
// run the user stopped. A close put off by closeEvent is made up for here, once the run is over.
bool TfrmMain::ExtractCommand(const std::function<void(const ExtractionRun::ExtractFn& extract)>& body,
                              const std::function<bool()>& check, const QString& rootPath) {
    const std::optional<QString> error =
        ExtractionRun(*ViewPanel, log_, work_).Run(check, body, rootPath, chain_.get(), *codes_);
    if (error) ShowError(*error);
    if (work_.CloseWanted()) close();
    return !error;
}

bool TfrmMain::btnExtractAllClick() {
    const TR3PakEntry& root = ShownRoot();
    return ExtractCommand(
        [&](const ExtractionRun::ExtractFn& extract) { extract(root); },
        [&] {
            if (root.Count() == 0) {
                ShowMessage(strings_.sNothingToDo);
                return false;
            }
            // A volume of empty directories has no files to count, and a QProgressBar with both
            // ends at 0 would show a busy indicator, so the maximum is at least 1.
            ViewPanel->Bar().setMaximum(static_cast<int>(std::max<std::int64_t>(1, CountEntries(root).Files)));
            return true;
        },
        ViewPanel->RootPath());
}

bool TfrmMain::btnExtractDirClick() {
    const TR3PakEntry* entry = treeModel_->EntryAt(ViewPanel->Tree().selectionModel()->currentIndex());
    // The body may dereference entry because Run calls it only after the check, which turns a null
    // entry down.
    return ExtractCommand(
        [&](const ExtractionRun::ExtractFn& extract) { extract(*entry); },
        [&] {
            if (entry == nullptr) {
                ShowMessage(strings_.sNoDirectorySelected);
                return false;
            }
            ViewPanel->Bar().setMaximum(static_cast<int>(std::max<std::int64_t>(1, CountEntries(*entry).Files)));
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

// Extracts a given set of entries; btnExtractSelClick passes the selected rows. The check adds up
// the files below each entry, so a file and a directory of three files make the bar run to 4, and
// a selection without any file is answered with a message.
bool TfrmMain::ExtractEntriesTo(const std::vector<const TR3PakEntry*>& selected, const QString& rootPath) {
    return ExtractCommand(
        [&](const ExtractionRun::ExtractFn& extract) {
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
            ViewPanel->Bar().setMaximum(static_cast<int>(total));
            return true;
        },
        rootPath);
}

// The last chosen folder is where the next choice starts; a cancel leaves both it and the root
// path alone.
void TfrmMain::btnRootPathClick() {
    const QString chosen = chooseFolder_(folderPath_);
    if (chosen.isEmpty()) return;
    folderPath_ = chosen;
    ViewPanel->SetRootPath(folderPath_);
}

// The mirror image of mmiViewModeClick: an item switched in one has to be switched back in the
// other. The open volume is kept, only its panel is hidden.
void TfrmMain::mmiCreateModeClick() {
    if (work_.IsRunning()) return;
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
    if (work_.IsRunning()) return;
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

// A target that is not yet a file needs no question. For an existing one the question's text
// depends on whether it is a volume, and only Yes lets it be replaced.
bool TfrmMain::MayReplace(const QString& target) {
    if (!QFileInfo(target).isFile()) return true;
    const bool isVolume = !TargetIsNoVolume(LocalPath(target));
    QMessageBox question(QMessageBox::Question, kApplicationTitle, ReplaceQuestion(language_, target, isVolume),
                         QMessageBox::Yes | QMessageBox::No, this);
    return question.exec() == QMessageBox::Yes;
}

// Serves the menu item and the panel's button alike. The code page is made before the build
// starts, so a page that cannot be made is reported by RunGuarded and the builder is never called.
void TfrmMain::btnCreateClick() {
    if (work_.IsRunning() || !mmiCreate->isEnabled()) return;
    const QString folder = CreatePanel->SelectedFolder();
    const QString target = chooseSaveFile_();
    if (target.isEmpty()) return;
    builderFlags_ = CreatePanel->Options();
    std::unique_ptr<CodePage> codes;
    if (!RunGuarded([&] { codes = std::make_unique<CodePage>(CreatePanel->CodePages().Current().toStdString()); })) {
        return;
    }
    BuildCommand([&](OperationSink& sink) {
        BuildVolumeFromFolder(LocalPath(folder), LocalPath(target), builderFlags_, *codes, sink);
    });
}

// A patch of the folder chosen in the panel, with the panel's two boxes.
void TfrmMain::mmiCreatePatchClick() {
    if (work_.IsRunning() || !mmiCreatePatch->isEnabled()) return;
    const std::optional<PatchRequest> request = choosePatch_(CreatePanel->SelectedFolder());
    if (!request) return;
    // The target is proposed or typed rather than confirmed in a save dialog:
    // a file that is no volume is asked about here.
    if (QFileInfo(request->Target).isFile() && TargetIsNoVolume(LocalPath(request->Target)) &&
        !MayReplace(request->Target)) {
        return;
    }
    PatchOptions options;
    options.Build = CreatePanel->Options();
    builderFlags_ = options.Build;
    // An empty code page in the request stands for the one the base volume is read with.
    const QString codePage = request->CodePage.isEmpty() ? CodePageOfBase(request->Base) : request->CodePage;
    std::unique_ptr<CodePage> codes;
    if (!RunGuarded([&] { codes = std::make_unique<CodePage>(codePage.toStdString()); })) return;
    // Stays empty when the build throws, because it is assigned only once BuildPatchFromFolder has
    // returned; the closing message depends on that.
    std::optional<PatchSummary> summary;
    BuildCommand([&](OperationSink& sink) {
        std::vector<std::string> volumes{LocalPath(request->Base)};
        for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
        summary = BuildPatchFromFolder(LocalPath(request->Folder), volumes, LocalPath(request->Target), options, *codes,
                                       sink);
    });
    // BuildCommand has already asked the window to close if that was wanted, so no message box is
    // put up then.
    if (summary && !work_.CloseWanted()) {
        ShowMessage(PatchSummaryText(PatchStringsOf(language_), request->Target, *summary));
    }
}

void TfrmMain::BuildCommand(const std::function<void(OperationSink& sink)>& build) {
    BuildRun(*CreatePanel, log_, work_).Run(build, [this](const QString& error) { ShowError(error); });
    if (work_.CloseWanted()) close();
}

void TfrmMain::mmiAboutClick() {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, AboutText(strings_), QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::mmiExitClick() { close(); }

// Works on volume_ only. LoadVolume closes it when a chain is opened, so the command does nothing
// while a chain is shown, nor in create mode, where the view panel is hidden.
void TfrmMain::mmiVerifyClick() {
    if (work_.IsRunning() || !volume_.IsOpen() || !ViewPanel->isVisible()) return;
    const std::optional<QString> error = VerifyRun(*ViewPanel, log_, work_).Run(volume_.Root(), *codes_);
    if (error) ShowError(*error);
    if (work_.CloseWanted()) close();
}

void TfrmMain::mmiStopClick() { work_.RequestStop(); }

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The running operation holds on to the tree and the window: the close
    // asks to stop it and happens once it has ended.
    if (work_.IsRunning()) {
        event->ignore();
        // The close was already agreed to, so a further attempt does not ask again.
        if (work_.CloseWanted()) return;
        QMessageBox question(QMessageBox::Question, kApplicationTitle, StopQuestion(language_),
                             QMessageBox::Yes | QMessageBox::No, this);
        if (question.exec() != QMessageBox::Yes) return;
        work_.RequestStopAndClose();
        return;
    }
    event->accept();
}

// The command line branch of OpenCommand never calls the chooser, so nullptr will do. After an
// extraction asked for there, the window closes by itself unless an error ended the run.
void TfrmMain::OnWmDoLoad() {
    OpenCommand(OpenFrom::CommandLine, nullptr, Patches::None);
    if (options_.ExtractAll && btnExtractAllClick()) close();
}

void TfrmMain::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, this);
    box.exec();
}

// Runs the body and turns a std::exception into an error box and false. A body that returns early
// counts as a success. Control characters are escaped, as the text of a failure may carry them
// into the box.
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
