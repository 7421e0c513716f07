#include "ui/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

#include <fmt/format.h>

#include "builder/PatchBuild.h"
#include "builder/VolumeBuild.h"
#include "extract/ChainExtractor.h"
#include "platform/ControlEscape.h"
#include "extract/DataCheck.h"
#include "ui/BrowserActions.h"
#include "ui/DragOut.h"
#include "ui/CodePageMenu.h"
#include "ui/CutTextToolTips.h"
#include "ui/FeatureStrings.h"
#include "ui/LogText.h"
#include "ui/NumberFormat.h"
#include "ui/QtTranslations.h"
#include "ui/SidewaysTree.h"
#include "ui/VolumeDrop.h"
#include "volume/EntryWalk.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

namespace {

constexpr const char* kSettingsOrganization = "R3Zendrel";
constexpr const char* kSettingsApplication = "Zendrel";
constexpr int kListProgressThreshold = 1000;

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Placed before it is shown, so that dialogs centred over it at start-up,
// before a window manager has placed it, are centred over where it appears.
void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

Language StoredLanguage() {
    const QVariant stored = QSettings(kSettingsOrganization, kSettingsApplication).value("Language");
    return stored.typeId() == QMetaType::QString && stored.toString() == "EN" ? Language::English : Language::Russian;
}

std::unique_ptr<CodePage> CodePageFromSettings() {
    const QString name = QSettings(kSettingsOrganization, kSettingsApplication)
                             .value("CodePage", QString(kDefaultCodePage))
                             .toString();
    try {
        return std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        return std::make_unique<CodePage>();
    }
}

// Reports an operation's messages into the log and moves the bar after each
// step, letting the window repaint and take input meanwhile: at the first
// step and then once a frame, whether steps come fast or slowly, since
// painting the bar and processing events for each of thousands of small
// files would cost more than writing them.
class WindowSink : public OperationSink {
public:
    WindowSink(TfrmMain& window, QProgressBar& bar) : window_(window), bar_(bar) {}
    void Message(TR3PakMessageKind kind, const std::string& text) override { window_.LogUtf8Message(kind, text); }
    void Advance(std::uint64_t) override {
        ++unshown_;
        KeepPainting();
    }
    bool StopRequested() override {
        KeepPainting();
        return window_.StopWanted();
    }
    // Puts the steps made since the last frame on the bar.
    virtual void ShowProgress() {
        bar_.setValue(bar_.value() + unshown_);
        unshown_ = 0;
    }

protected:
    QProgressBar& Bar() { return bar_; }

private:
    void KeepPainting() {
        if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kFrameMs) return;
        ShowProgress();
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }

    static constexpr qint64 kFrameMs = 16;
    TfrmMain& window_;
    QProgressBar& bar_;
    int unshown_ = 0;
    QElapsedTimer sinceEvents_;
};

// Steps on a bar whose maximum the operation announces, with the bytes done.
class TotalsSink : public WindowSink {
public:
    using WindowSink::WindowSink;
    void Begin(const OperationTotals& totals) override {
        totals_ = totals;
        Bar().setMaximum(static_cast<int>(std::max<std::uint64_t>(1, totals.Items)));
        ShowProgress();
    }
    void Advance(std::uint64_t bytes) override {
        bytes_ += bytes;
        WindowSink::Advance(bytes);
    }
    void ShowProgress() override {
        WindowSink::ShowProgress();
        Bar().setFormat(QString("%v / %m, %1 / %2 MiB")
                            .arg(static_cast<double>(bytes_) / (1 << 20), 0, 'f', 1)
                            .arg(static_cast<double>(totals_.Bytes) / (1 << 20), 0, 'f', 1));
    }

private:
    OperationTotals totals_;
    std::uint64_t bytes_ = 0;
};

}  // namespace

TfrmMain::TfrmMain(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    // Qt's texts in the stored language before its dialogs are made: some
    // (the file dialog's places and file types) are not made again later.
    UseQtTranslations(StoredLanguage());
    setWindowTitle(kApplicationTitle);
    codes_ = CodePageFromSettings();
    treeModel_ = new DirectoryTreeModel(this);
    listModel_ = new EntryListModel(this);
    chainModel_ = new ChainListModel(*listModel_, this);

    auto* central = new QWidget(this);
    auto* panels = new QVBoxLayout(central);
    panels->setContentsMargins(0, 0, 0, 0);
    BuildViewPanel();
    BuildCreatePanel();
    browser_ = new BrowserActions(*this, *trvFileView, *livFileView);
    new DragOut(*this, *livFileView);
    BuildMenu();
    panels->addWidget(ViewPanel);
    panels->addWidget(CreatePanel);
    setCentralWidget(central);
    statusBar()->setObjectName("stbStatus");
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);

    dlgFileName = new QFileDialog(this);
    dlgFileName->setObjectName("dlgFileName");
    dlgFileName->setFileMode(QFileDialog::ExistingFile);
    dlgFileName->setDefaultSuffix("pak");
    // AllDirs: the name filter chooses files only, every folder stays listed.
    dlgFileName->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix("pak");
    ChooseVolumeFile = [this] {
        return dlgFileName->exec() == QDialog::Accepted ? dlgFileName->selectedFiles().value(0) : QString();
    };
    ChooseSaveFile = [this] {
        return SaveDialog1->exec() == QDialog::Accepted ? SaveDialog1->selectedFiles().value(0) : QString();
    };
    ChooseFolder = [this](const QString& initialFolder) {
        return QFileDialog::getExistingDirectory(this, QString(), initialFolder);
    };
    ChoosePatch = [this](const QString& folder) -> std::optional<PatchRequest> {
        TdlgPatch dialog(PatchStringsOf(language_), folder, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Request();
    };

    resize(640, 480);
    setMinimumSize(640, 480);
    CentreOnScreen(*this);
    new VolumeDrop(
        *this, [this] { return !extracting_ && mmiOpen->isEnabled(); },
        [this](const QString& path) { OpenDroppedVolume(path); });

    ApplyStoredLanguage();
    CreatePanel->setEnabled(false);
    CreatePanel->hide();
    STV->setCurrentIndex(folderModel_->index(QDir::homePath()));
    Volume.OnMessage = [this](TR3PakMessageKind kind, const std::string& text) { LogMessage(kind, text); };
    ResetLog();
    FolderPath.clear();
    ProposeRootFromInstallDir();
    Options = ParseCommandLine(arguments);
    dlgLog = new TdlgLog(this);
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
    CtrlS1 = action("CtrlS1", &TfrmMain::Button1Click);
    CtrlS1->setShortcut(QKeySequence("Ctrl+S"));
    CtrlS1->setEnabled(false);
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
    file->addAction(CtrlS1);
    file->addAction(mmiCreatePatch);
    file->addSeparator();
    QMenu* language = file->addMenu("Язык [Language]");
    language->setObjectName("Language1");
    auto* russian = action("N6", &TfrmMain::N6Click);
    russian->setText("Русский");
    auto* english = action("English1", &TfrmMain::English1Click);
    english->setText("English");
    language->addAction(russian);
    language->addAction(english);
    file->addMenu(browser_->CodePages);
    file->addSeparator();
    file->addAction(action("mmiExit", &TfrmMain::mmiExitClick));
    // Only there while an extraction or a build runs.
    mmiStop = action("mmiStop", &TfrmMain::mmiStopClick);
    mmiStop->setShortcut(QKeySequence(Qt::Key_Escape));
    mmiStop->setShortcutContext(Qt::ApplicationShortcut);
    mmiStop->setVisible(false);
    file->insertAction(file->actions().constFirst(), mmiStop);

    N1 = action("N1", &TfrmMain::N1Click);
    N1->setEnabled(false);
    N2 = action("N2", &TfrmMain::N2Click);
    menuBar()->addAction(N1);
    menuBar()->addAction(N2);
    QMenu* help = menuBar()->addMenu(QString());
    help->setObjectName("mmiHelp");
    help->addAction(action("mmiAbout", &TfrmMain::mmiAboutClick));

    // F10 opens the first menu, as Alt and the menus' access keys reach the bar.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });
    addAction(menuKey);
}

void TfrmMain::BuildViewPanel() {
    ViewPanel = new QWidget(this);
    ViewPanel->setObjectName("ViewPanel");
    auto button = [this](const char* name, const QString& text) {
        auto* created = new QPushButton(text, ViewPanel);
        created->setObjectName(name);
        return created;
    };
    lblFileName = new QLabel(ViewPanel);
    lblFileName->setObjectName("lblFileName");
    edtFileName = new QLineEdit(ViewPanel);
    edtFileName->setObjectName("edtFileName");
    edtFileName->setReadOnly(true);
    edtFileName->setFocusPolicy(Qt::ClickFocus);
    edtFileName->setFrame(false);
    edtFileName->setStyleSheet("QLineEdit { background: palette(button); }");
    btnFileName = button("btnFileName", "...");
    btnFileName->setFixedWidth(25);
    connect(btnFileName, &QPushButton::clicked, this, [this] { btnFileNameClick(btnFileName); });

    trvFileView = new QTreeView(ViewPanel);
    trvFileView->setObjectName("trvFileView");
    trvFileView->setModel(treeModel_);
    trvFileView->setHeaderHidden(true);
    trvFileView->setIndentation(19);
    trvFileView->setUniformRowHeights(true);
    trvFileView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(trvFileView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { trvFileViewChange(current); });
    LetTreeScrollSideways(*trvFileView);
    new CutTextToolTips(*trvFileView);

    livFileView = new QTreeView(ViewPanel);
    livFileView->setObjectName("livFileView");
    livFileView->setModel(listModel_);
    livFileView->setRootIsDecorated(false);
    livFileView->setUniformRowHeights(true);
    livFileView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    livFileView->setSelectionBehavior(QAbstractItemView::SelectRows);
    livFileView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    livFileView->setAllColumnsShowFocus(true);
    // The directory's order until a header is clicked; then that column's.
    livFileView->header()->setSectionsClickable(true);
    connect(livFileView->header(), &QHeaderView::sectionClicked, this,
            [this] { livFileView->header()->setSortIndicatorShown(true); });
    connect(livFileView->header(), &QHeaderView::sortIndicatorChanged, listModel_, &EntryListModel::sort);
    livFileView->header()->setStretchLastSection(false);
    const int widths[EntryListModel::kColumns] = {250, 100, 60, 150, 150, 150, 500};
    for (int column = 0; column < EntryListModel::kColumns; ++column) {
        livFileView->header()->resizeSection(column, widths[column]);
    }
    livFileView->header()->setMinimumSectionSize(5);
    connect(livFileView, &QTreeView::doubleClicked, this, [this] { livFileViewDblClick(); });
    new CutTextToolTips(*livFileView);

    auto* splitter = new QSplitter(Qt::Horizontal, ViewPanel);
    splitter->setObjectName("splFileView");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(trvFileView);
    splitter->addWidget(livFileView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({225, 392});

    lblRootPath = new QLabel(ViewPanel);
    lblRootPath->setObjectName("lblRootPath");
    edtRootPath = new QLineEdit(ViewPanel);
    edtRootPath->setObjectName("edtRootPath");
    btnRootPath = button("btnRootPath", "...");
    btnRootPath->setFixedWidth(25);
    connect(btnRootPath, &QPushButton::clicked, this, &TfrmMain::btnRootPathClick);

    btnExtractAll = button("btnExtractAll", QString());
    connect(btnExtractAll, &QPushButton::clicked, this, [this] { btnExtractAllClick(); });
    btnExtractDir = button("btnExtractDir", QString());
    connect(btnExtractDir, &QPushButton::clicked, this, [this] { btnExtractDirClick(); });
    btnExtractSel = button("btnExtractSel", QString());
    connect(btnExtractSel, &QPushButton::clicked, this, [this] { btnExtractSelClick(); });
    prbExtract = new QProgressBar(ViewPanel);
    prbExtract->setObjectName("prbExtract");
    prbExtract->setTextVisible(false);
    prbExtract->setValue(0);

    auto* grid = new QGridLayout(ViewPanel);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(edtFileName, 0, 1);
    grid->addWidget(btnFileName, 0, 2);
    grid->addWidget(splitter, 1, 0, 1, 3);
    grid->addWidget(lblRootPath, 2, 0);
    grid->addWidget(edtRootPath, 2, 1);
    grid->addWidget(btnRootPath, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExtractAll);
    buttons->addWidget(btnExtractDir);
    buttons->addWidget(prbExtract, 1);
    buttons->addWidget(btnExtractSel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setRowStretch(1, 1);
}

void TfrmMain::BuildCreatePanel() {
    CreatePanel = new QWidget(this);
    CreatePanel->setObjectName("CreatePanel");
    folderModel_ = new QFileSystemModel(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath("/");
    STV = new QTreeView(CreatePanel);
    STV->setObjectName("STV");
    STV->setModel(folderModel_);
    STV->setHeaderHidden(true);
    for (int column = 1; column < folderModel_->columnCount(); ++column) STV->hideColumn(column);
    STV->setIndentation(19);
    STV->setMinimumWidth(265);
    STV->setMaximumWidth(265);
    STV->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cb_Comment = new QCheckBox(CreatePanel);
    cb_Comment->setObjectName("cb_Comment");
    cb_Szat = new QCheckBox(CreatePanel);
    cb_Szat->setObjectName("cb_Szat");
    Button1 = new QPushButton(CreatePanel);
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    auto* options = new QVBoxLayout;
    options->setContentsMargins(7, 8, 0, 0);
    options->addWidget(cb_Comment);
    options->addWidget(cb_Szat);
    options->addWidget(Button1, 0, Qt::AlignLeft);
    prbCreate = new QProgressBar(CreatePanel);
    prbCreate->setObjectName("prbCreate");
    prbCreate->hide();
    options->addWidget(prbCreate);
    options->addStretch(1);
    auto* row = new QHBoxLayout(CreatePanel);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(STV);
    row->addLayout(options, 1);
    setTabOrder(STV, cb_Szat);
    setTabOrder(cb_Szat, cb_Comment);
    setTabOrder(cb_Comment, Button1);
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

void TfrmMain::ApplyLanguage(Language language) {
    QSettings(kSettingsOrganization, kSettingsApplication)
        .setValue("Language", language == Language::English ? "EN" : "RU");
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
                QFileDialog* dialog = row.Target == CaptionTarget::OpenFilter ? dlgFileName : SaveDialog1;
                dialog->setNameFilters(QtFilters(text));
                dialog->setProperty("Filter", text);
                break;
            }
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
    Strings = StringsOf(language);
    ApplyAccessKeys(*this, language);
    UseQtTranslations(language);
    browser_->ApplyLanguage(language);
}

void TfrmMain::ApplyStoredLanguage() {
    if (StoredLanguage() == Language::English) {
        English1Click();
    } else {
        N6Click();
    }
}

void TfrmMain::N6Click() { ApplyLanguage(Language::Russian); }
void TfrmMain::English1Click() { ApplyLanguage(Language::English); }

void TfrmMain::ProposeRootFromInstallDir() {
    QSettings user(QSettings::UserScope, "Quenmark", "Ravnor III");
    user.setFallbacksEnabled(false);
    QSettings system(QSettings::SystemScope, "Quenmark", "Ravnor III");
    QSettings& source = user.contains("INSTALL_DIR") ? user : system;
    if (!source.contains("INSTALL_DIR")) return;
    QString folder = source.value("INSTALL_DIR").toString();
    if (!folder.endsWith('/')) folder += '/';
    edtRootPath->setText(folder + "Data");
}

void TfrmMain::EnableControls(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{btnFileName, trvFileView, livFileView, edtRootPath,
                                                            btnRootPath, btnExtractAll, btnExtractDir, btnExtractSel}) {
        control->setEnabled(enabled);
    }
}

void TfrmMain::mmiOpenClick() { btnFileNameClick(this); }

void TfrmMain::mmiOpenWithPatchesClick() {
    withPatches_ = true;
    btnFileNameClick(this);
    withPatches_ = false;
}

void TfrmMain::btnFileNameClick(QObject* sender) { OpenCommand(sender, ChooseVolumeFile); }

void TfrmMain::OpenDroppedVolume(const QString& path) {
    OpenCommand(this, [&path] { return path; });
}

void TfrmMain::OpenCommand(QObject* sender, const std::function<QString()>& choose) {
    if (extracting_) return;
    EnableControls(false);
    const bool ok = RunGuarded([&] {
        QString path;
        if (sender != nullptr) {
            path = choose();
            if (path.isEmpty()) return;
            edtRootPath->setText(RootPathAfterOpen(edtRootPath->text(), edtFileName->text(), path));
        } else {
            path = Options.FileName;
            if (path.isEmpty()) return;
            edtRootPath->setText(Options.RootPath);
            if (!QFileInfo(path).isFile()) return;
        }
        status_->clear();
        edtFileName->setText(path);
        trvFileView->setUpdatesEnabled(false);
        livFileView->setUpdatesEnabled(false);
        treeModel_->Clear();
        listModel_->Clear();
        ResetLog();
        LoadVolume(path);
        // Qt paints a frozen view black behind a modal window, so the views
        // resume before the log rather than after it.
        trvFileView->setUpdatesEnabled(true);
        livFileView->setUpdatesEnabled(true);
        ShowLog();
    });
    trvFileView->setUpdatesEnabled(true);
    livFileView->setUpdatesEnabled(true);
    EnableControls(true);
    if (ok) SelectFirstNode();
}

void TfrmMain::SelectFirstNode() {
    const QModelIndex first = treeModel_->index(0, 0);
    if (!first.isValid()) return;
    trvFileView->expandRecursively(first);
    trvFileView->setCurrentIndex(first);
}

void TfrmMain::mmiCloseClick() {
    if (extracting_) return;
    trvFileView->setUpdatesEnabled(false);
    livFileView->setUpdatesEnabled(false);
    treeModel_->Clear();
    trvFileViewChange(QModelIndex());
    ResetLog();
    LeaveChainMode();
    Volume.Close();
    edtRootPath->setText(RootPathAfterClose(edtRootPath->text(), edtFileName->text()));
    edtFileName->clear();
    trvFileView->setUpdatesEnabled(true);
    livFileView->setUpdatesEnabled(true);
}

void TfrmMain::LoadVolume(const QString& path) {
    LeaveChainMode();
    if (!withPatches_) {
        Volume.Open(LocalPath(path));
        FillTree();
        return;
    }
    Volume.Close();
    chain_ = std::make_unique<VolumeChain>();
    chain_->OnMessage = [this](TR3PakMessageKind kind, const std::string& text) { LogMessage(kind, text); };
    std::vector<std::string> volumes{LocalPath(path)};
    for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
    chain_->Open(volumes);
    chainModel_->SetChain(chain_.get());
    ShowListModel(*livFileView, *chainModel_);
    // Beside the name rather than beyond the wide comment column.
    livFileView->header()->moveSection(ChainListModel::kVolumeColumn, 1);
    FillTree();
}

void TfrmMain::LeaveChainMode() {
    if (!chain_) return;
    // The models point into the chain's tree.
    treeModel_->Clear();
    listModel_->Clear();
    ShowListModel(*livFileView, *listModel_);
    chainModel_->SetChain(nullptr);
    chain_.reset();
}

const TR3PakEntry& TfrmMain::ShownRoot() const { return chain_ ? chain_->Root() : Volume.Root(); }

QString TfrmMain::VolumePathOf(const TR3PakEntry& entry) const {
    if (!chain_) return edtFileName->text();
    return QFile::decodeName(QByteArray::fromStdString(chain_->PathOf(chain_->VolumeOf(entry))));
}

void TfrmMain::FillTree() { treeModel_->Fill(ShownRoot(), Strings, *codes_); }

void TfrmMain::trvFileViewChange(const QModelIndex& node) {
    listModel_->Clear();
    const TR3PakEntry* entry = treeModel_->EntryAt(node);
    if (entry == nullptr) {
        status_->clear();
        return;
    }
    const EntryTotals totals = CountEntries(*entry);
    status_->setText(Strings.sDirectories +
                     QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))) +
                     " | " + Strings.sFiles +
                     QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))) + " | " +
                     Strings.sBytes + QString::fromStdString(FormatNumber(totals.Bytes)));
    FillList(*entry);
}

void TfrmMain::FillList(const TR3PakEntry& directory) {
    const int count = directory.Count();
    const bool showProgress = count >= kListProgressThreshold;
    if (showProgress) {
        prbExtract->setValue(0);
        prbExtract->setMaximum(count);
    }
    livFileView->setUpdatesEnabled(false);
    std::function<void()> step;
    if (showProgress) {
        // The bar counts every row; repainting it for each would cost more than the rows.
        const int repaintEvery = std::max(1, count / 50);
        step = [this, repaintEvery] {
            prbExtract->setValue(prbExtract->value() + 1);
            if (prbExtract->value() % repaintEvery == 0) prbExtract->repaint();
        };
    }
    try {
        listModel_->Fill(directory, Strings, *codes_, step);
    } catch (...) {
        livFileView->setUpdatesEnabled(true);
        if (showProgress) prbExtract->setValue(0);
        throw;
    }
    livFileView->setUpdatesEnabled(true);
    if (showProgress) prbExtract->setValue(0);
}

void TfrmMain::livFileViewDblClick() {
    const QModelIndex focused = livFileView->currentIndex();
    if (!focused.isValid()) return;
    const TR3PakEntry* entry = listModel_->EntryAt(focused.row());
    if (entry == nullptr || !entry->IsDirectory()) return;
    const QModelIndex node = treeModel_->IndexOf(entry);
    if (node.isValid()) trvFileView->setCurrentIndex(node);
}

void TfrmMain::ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory) {
    if (extracting_) return;
    const QModelIndex node = treeModel_->IndexOf(&directory);
    if (!node.isValid()) return;
    trvFileView->setCurrentIndex(node);
    trvFileView->scrollTo(node);
    if (&entry == &directory) return;
    const int row = listModel_->RowOf(&entry);
    if (row < 0) return;
    const QModelIndex index = livFileView->model()->index(row, 0);
    livFileView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    livFileView->scrollTo(index);
}

bool TfrmMain::SetCodePage(const QString& name) {
    if (extracting_) return false;
    try {
        codes_ = std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        return false;
    }
    QSettings(kSettingsOrganization, kSettingsApplication).setValue("CodePage", name);
    const TR3PakEntry* directory = treeModel_->EntryAt(trvFileView->currentIndex());
    const TR3PakEntry* row = listModel_->EntryAt(livFileView->currentIndex().row());
    FillTree();
    SelectFirstNode();
    if (directory != nullptr) ShowEntry(row != nullptr ? *row : *directory, *directory);
    return true;
}

void TfrmMain::LogMessage(TR3PakMessageKind kind, const std::string& text) {
    LogUtf8Message(kind, codes_->ToUtf8Lossy(text));
}

void TfrmMain::LogUtf8Message(TR3PakMessageKind kind, const std::string& text) {
    QString prefix;
    switch (kind) {
        case TR3PakMessageKind::mkError: prefix = Strings.sError; break;
        case TR3PakMessageKind::mkWarning: prefix = Strings.sWarning; break;
        case TR3PakMessageKind::mkHint: prefix = Strings.sHint; break;
    }
    Log.append(prefix + QString::fromStdString(EscapeControls(text)));
}

void TfrmMain::ResetLog() { Log.clear(); }

void TfrmMain::ShowLog() {
    if (Log.isEmpty()) return;
    dlgLog->Strings = &FeatureStringsOf(language_);
    dlgLog->redLog->setPlainText(LogDisplayText(Log, dlgLog->Strings->Repeated));
    dlgLog->exec();
}

bool TfrmMain::ExtractCommand(const std::function<void(const ExtractFn& extract)>& body,
                              const std::function<bool()>& check, const QString& rootPath) {
    EnableControls(false);
    prbExtract->setValue(0);
    SetRunning(true);
    std::optional<QString> error;
    try {
        if (check()) {
            ResetLog();
            WindowSink sink(*this, *prbExtract);
            try {
                if (chain_) {
                    std::vector<const TR3PakEntry*> entries;
                    body([&entries](const TR3PakEntry& entry) { entries.push_back(&entry); });
                    ChainExtractor(*chain_, LocalPath(rootPath), *codes_, sink).Extract(entries);
                } else {
                    EntryExtractor extractor(LocalPath(edtFileName->text()), LocalPath(rootPath), *codes_, sink);
                    body([&extractor](const TR3PakEntry& entry) { extractor.Extract(entry); });
                }
            } catch (const OperationStopped& stop) {
                LogUtf8Message(TR3PakMessageKind::mkHint,
                               fmt::format("Stopped after {} files; the files extracted so far stay.", stop.Done));
            }
            sink.ShowProgress();
            ShowLog();
        }
    } catch (const std::exception& failure) {
        error = QString::fromStdString(EscapeControls(failure.what()));
    }
    SetRunning(false);
    EnableControls(true);
    prbExtract->setValue(0);
    if (error) ShowError(*error);
    if (closeRequested_) close();
    return !error;
}

bool TfrmMain::btnExtractAllClick() {
    const TR3PakEntry& root = ShownRoot();
    return ExtractCommand([&](const ExtractFn& extract) { extract(root); },
                          [&] {
                              if (root.Count() == 0) {
                                  ShowMessage(Strings.sNothingToDo);
                                  return false;
                              }
                              prbExtract->setMaximum(static_cast<int>(std::max<std::int64_t>(1, CountFilesToExtract(root))));
                              return true;
                          },
                          edtRootPath->text());
}

bool TfrmMain::btnExtractDirClick() {
    const TR3PakEntry* entry = treeModel_->EntryAt(trvFileView->selectionModel()->currentIndex());
    return ExtractCommand([&](const ExtractFn& extract) { extract(*entry); },
                          [&] {
                              if (entry == nullptr) {
                                  ShowMessage(Strings.sNoDirectorySelected);
                                  return false;
                              }
                              prbExtract->setMaximum(static_cast<int>(std::max<std::int64_t>(1, CountFilesToExtract(*entry))));
                              return true;
                          },
                          edtRootPath->text());
}

bool TfrmMain::btnExtractSelClick() {
    std::vector<const TR3PakEntry*> selected;
    QModelIndexList rows = livFileView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        if (const TR3PakEntry* entry = listModel_->EntryAt(row.row())) selected.push_back(entry);
    }
    return ExtractEntriesTo(selected, edtRootPath->text());
}

bool TfrmMain::ExtractEntriesTo(const std::vector<const TR3PakEntry*>& selected, const QString& rootPath) {
    return ExtractCommand(
        [&](const ExtractFn& extract) {
            for (const TR3PakEntry* entry : selected) extract(*entry);
        },
        [&] {
            if (selected.empty()) {
                ShowMessage(Strings.sNoEntrySelected);
                return false;
            }
            std::int64_t total = 0;
            for (const TR3PakEntry* entry : selected) total += CountFilesToExtract(*entry);
            if (total <= 0) {
                ShowMessage(Strings.sNothingToDo);
                return false;
            }
            prbExtract->setMaximum(static_cast<int>(total));
            return true;
        },
        rootPath);
}

void TfrmMain::btnRootPathClick() {
    const QString chosen = ChooseFolder(FolderPath);
    if (chosen.isEmpty()) return;
    FolderPath = chosen;
    edtRootPath->setText(FolderPath);
}

void TfrmMain::N2Click() {
    if (extracting_) return;
    browser_->SetViewMode(false);
    N1->setEnabled(true);
    N2->setEnabled(false);
    mmiOpen->setEnabled(false);
    mmiOpenWithPatches->setEnabled(false);
    mmiClose->setEnabled(false);
    CtrlS1->setEnabled(true);
    mmiCreatePatch->setEnabled(true);
    ViewPanel->setEnabled(false);
    ViewPanel->hide();
    CreatePanel->setEnabled(true);
    CreatePanel->show();
}

void TfrmMain::N1Click() {
    if (extracting_) return;
    browser_->SetViewMode(true);
    N2->setEnabled(true);
    N1->setEnabled(false);
    mmiOpen->setEnabled(true);
    mmiOpenWithPatches->setEnabled(true);
    mmiClose->setEnabled(true);
    CtrlS1->setEnabled(false);
    mmiCreatePatch->setEnabled(false);
    ViewPanel->setEnabled(true);
    ViewPanel->show();
    CreatePanel->setEnabled(false);
    CreatePanel->hide();
}

void TfrmMain::Button1Click() {
    if (extracting_ || !CtrlS1->isEnabled()) return;
    const QModelIndex selected = STV->currentIndex();
    const QString folder = selected.isValid() ? folderModel_->filePath(selected) : QString();
    const QString target = ChooseSaveFile();
    if (target.isEmpty()) return;
    BuilderFlags.NoCompression = cb_Szat->isChecked();
    BuilderFlags.NoComments = cb_Comment->isChecked();
    BuildCommand([&](OperationSink& sink) {
        BuildVolumeFromFolder(LocalPath(folder), LocalPath(target), BuilderFlags, *codes_, sink);
    });
}

// A patch of the folder chosen in the panel, with the panel's two boxes.
void TfrmMain::mmiCreatePatchClick() {
    if (extracting_ || !mmiCreatePatch->isEnabled()) return;
    const QModelIndex selected = STV->currentIndex();
    const std::optional<PatchRequest> request =
        ChoosePatch(selected.isValid() ? folderModel_->filePath(selected) : QString());
    if (!request) return;
    PatchOptions options;
    options.Build.NoCompression = cb_Szat->isChecked();
    options.Build.NoComments = cb_Comment->isChecked();
    BuilderFlags = options.Build;
    std::optional<PatchSummary> summary;
    BuildCommand([&](OperationSink& sink) {
        std::vector<std::string> volumes{LocalPath(request->Base)};
        for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
        summary = BuildPatchFromFolder(LocalPath(request->Folder), volumes, LocalPath(request->Target), options,
                                       *codes_, sink);
    });
    if (summary && !closeRequested_) {
        ShowMessage(PatchSummaryText(PatchStringsOf(language_), request->Target, *summary));
    }
}

// The frame of both builds: the bar shows only while a build runs; what the
// scan left out goes to the log.
void TfrmMain::BuildCommand(const std::function<void(OperationSink& sink)>& build) {
    SetRunning(true);
    CreatePanel->setEnabled(false);
    prbCreate->setValue(0);
    prbCreate->show();
    ResetLog();
    TotalsSink sink(*this, *prbCreate);
    const bool built = RunGuarded([&] {
        try {
            build(sink);
        } catch (const OperationStopped& stop) {
            LogUtf8Message(TR3PakMessageKind::mkHint,
                           fmt::format("Stopped after {} files; nothing was written.", stop.Done));
        }
    });
    prbCreate->hide();
    CreatePanel->setEnabled(true);
    SetRunning(false);
    if (built) ShowLog();
    if (closeRequested_) close();
}

void TfrmMain::mmiAboutClick() {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, AboutText(Strings), QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::mmiExitClick() { close(); }

// Every block read and inflated as an extraction would, nothing written;
// what is damaged goes to the log, and the log says so when nothing is.
void TfrmMain::mmiVerifyClick() {
    if (extracting_ || !Volume.IsOpen() || !ViewPanel->isVisible()) return;
    EnableControls(false);
    prbExtract->setValue(0);
    SetRunning(true);
    ResetLog();
    TotalsSink sink(*this, *prbExtract);
    std::optional<QString> error;
    try {
        CheckVolumeData(LocalPath(edtFileName->text()), Volume.Root(), *codes_, sink);
        if (Log.isEmpty()) {
            LogUtf8Message(TR3PakMessageKind::mkHint, fmt::format("Every data block read without a fault ({} files).",
                                                                  CountDataToCheck(Volume.Root()).Items));
        }
    } catch (const OperationStopped& stop) {
        LogUtf8Message(TR3PakMessageKind::mkHint, fmt::format("Stopped after {} files.", stop.Done));
    } catch (const std::exception& failure) {
        error = QString::fromStdString(EscapeControls(failure.what()));
    }
    sink.ShowProgress();
    if (!error) ShowLog();
    SetRunning(false);
    EnableControls(true);
    prbExtract->setFormat("%p%");
    prbExtract->setValue(0);
    if (error) ShowError(*error);
    if (closeRequested_) close();
}

void TfrmMain::mmiStopClick() {
    if (extracting_) stopRequested_ = true;
}

void TfrmMain::SetRunning(bool running) {
    extracting_ = running;
    stopRequested_ = false;
    mmiStop->setVisible(running);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The running operation holds on to the tree and the window: the close
    // asks to stop it and happens once it has ended.
    if (extracting_) {
        event->ignore();
        if (closeRequested_) return;
        QMessageBox question(QMessageBox::Question, kApplicationTitle, StopQuestion(language_),
                             QMessageBox::Yes | QMessageBox::No, this);
        if (question.exec() != QMessageBox::Yes) return;
        closeRequested_ = true;
        stopRequested_ = true;
        return;
    }
    event->accept();
}

void TfrmMain::OnWmDoLoad() {
    btnFileNameClick(nullptr);
    if (Options.ExtractAll && btnExtractAllClick()) close();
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
