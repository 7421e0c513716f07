/*
 * Builds the main window and routes its menu items, buttons and signals to the command objects
 * that work on one shared Session. The constructor makes the session and panels first, then the
 * commands that hold references to them, then the menu and dialogs, and near its end applies the
 * stored language, which gives the items their texts. What the command line asks for is done
 * later, from the event loop. A running job turns commands off through HoldCommands, and
 * closeEvent puts off a close until the job has ended. View and creation mode swap the panels and
 * the items enabled with them.
 */
#include "ui/frame/MainForm.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

#include "ui/browser/BrowserActions.h"
#include "ui/browser/SessionView.h"
#include "ui/browser/DragOut.h"
#include "ui/browser/ViewModePanel.h"
#include "ui/browser/VolumeDrop.h"
#include "ui/codepages/CodePageMenu.h"
#include "ui/common/MessageBox.h"
#include "ui/creation/CreationModePanel.h"
#include "ui/frame/CreationCommands.h"
#include "ui/frame/DoneNote.h"
#include "ui/frame/ExtractionCommands.h"
#include "ui/frame/FileFilters.h"
#include "ui/frame/InterfaceLanguage.h"
#include "ui/frame/OpenCommands.h"
#include "ui/frame/QtTranslations.h"
#include "ui/frame/WindowSettings.h"
#include "ui/session/Session.h"
#include "ui/staging/StagingCommands.h"

namespace zendrel::ui {

namespace {

// Placed before it is shown, so that dialogs centred over it at start-up,
// before a window manager has placed it, are centred over where it appears.
void CentreOnScreen(QWidget& window) {
#ifdef _WIN32
    // Windows draws the frame itself, known once the native window exists:
    // the whole frame is centred.
    window.winId();
    const QSize size = window.frameGeometry().size();
#else
    const QSize size = window.size();
#endif
    if (const QScreen* screen = window.screen()) {
        // With an available area of 1920x1040 at the origin, the centre is (959, 519), so a
        // 640x480 window goes to (639, 279).
        window.move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

}  // namespace

// The order of the steps matters: the frames passed to the command objects take references, so
// what they refer to must exist by then. Lambdas that capture the window read its members when
// they are called, and may be connected earlier.
TfrmMain::TfrmMain(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), log_(*this) {
    setObjectName("frmMain");
    // Qt's texts in the stored language before its dialogs are made: some
    // (the file dialog's places and file types) are not made again later.
    UseQtTranslations(StoredLanguage());
    setWindowTitle(kApplicationTitle);
    session_ = new Session(StoredCodePage(), this);

    auto* central = new QWidget(this);
    auto* panels = new QVBoxLayout(central);
    panels->setContentsMargins(0, 0, 0, 0);
    ViewPanel = new ViewModePanel(session_->TreeModel(), session_->ListModel(), this);
    connect(ViewPanel, &ViewModePanel::FileNameClicked, this, &TfrmMain::btnFileNameClick);
    connect(ViewPanel, &ViewModePanel::RootPathClicked, this, &TfrmMain::btnRootPathClick);
    // extraction_ is still empty here; BuildCommands fills it before a click can arrive.
    connect(ViewPanel, &ViewModePanel::ExtractAllClicked, this, [this] { extraction_->All(); });
    connect(ViewPanel, &ViewModePanel::ExtractDirClicked, this, [this] { extraction_->Directory(); });
    connect(ViewPanel, &ViewModePanel::ExtractSelClicked, this, [this] { extraction_->Selection(); });
    connect(ViewPanel, &ViewModePanel::DirectoryChanged, this,
            [this](const QModelIndex& node) { view_->ShowDirectory(node); });
    CreatePanel = new CreationModePanel(this);
    connect(CreatePanel, &CreationModePanel::CreateClicked, this, &TfrmMain::btnCreateClick);
    browser_ = new BrowserActions(*session_, *this, ViewPanel->Tree(), ViewPanel->List());
    connect(ViewPanel, &ViewModePanel::ListDoubleClicked, browser_, &BrowserActions::EnterListDirectory);
    BuildCommands();
    new DragOut(*session_, ViewPanel->List(),
                [this](const std::vector<const TR3PakEntry*>& entries, const QString& rootPath,
                       const ExtractionCommands::Ended& ended) { extraction_->EntriesTo(entries, rootPath, ended); });
    statusBar()->setObjectName("stbStatus");
    status_ = new QLabel(this);
    statusBar()->addWidget(status_);
    // Made after status_, which it is given, and before the staging and open commands, whose
    // frames dereference view_.
    view_ = std::make_unique<SessionView>(*session_, *ViewPanel, strings_, *status_);
#if ZENDREL_STAGING
    // Has to come before BuildMenu, which puts the staging actions into the File menu.
    BuildStaging();
#endif
    BuildMenu();
    panels->addWidget(ViewPanel);
    panels->addWidget(CreatePanel);
    setCentralWidget(central);
    open_ = std::make_unique<OpenCommands>(OpenCommands::Frame{*this, *session_, *ViewPanel, *view_, *browser_, log_,
                                                               *status_, [this] { return MayLeaveStaged(); }});
    // What a command did takes the room the totals leave, and is cut there
    // rather than cutting them.
    done_ = new DoneNote(this);
    statusBar()->addWidget(done_, 1);
    statusBar()->setSizeGripEnabled(true);
    BuildDialogs();

    resize(640, 480);
    setMinimumSize(640, 480);
    // The position is worked out from the size, so this follows resize.
    CentreOnScreen(*this);
    // mmiOpen is disabled in creation mode, so the first function answers no there as well as
    // during a job. The path is handed on as a ready answer in place of the file dialog.
    new VolumeDrop(
        *this, [this] { return !session_->IsBusy() && mmiOpen->isEnabled(); },
        [this](const QString& path) { open_->Open([&path] { return path; }, OpenCommands::Patches::None); });
    connect(&jobs_, &JobRunner::RunningChanged, mmiStop, &QAction::setVisible);
    connect(&jobs_, &JobRunner::RunningChanged, session_, &Session::SetBusy);
    // HoldCommands follows the session's busy state, which the job runner sets through the
    // connection above, and not the runner itself.
    connect(session_, &Session::BusyChanged, this, &TfrmMain::HoldCommands);
    connect(session_, &Session::Message, this,
            [this](TR3PakMessageKind kind, const std::string& text) { log_.Add(kind, text); });
    connect(session_, &Session::CodePageChanged, browser_->CodePages, &CodePageMenu::SetCurrent);
    connect(session_, &Session::NamesChanged, this, &TfrmMain::RefillNames);

    // Needs the finished menu and both file dialogs, since RetranslateUi sets texts and filters on
    // them. Until here the items have no texts and strings_ is not filled.
    ApplyLanguage(StoredLanguage());
    // The window starts in view mode, matching the items BuildMenu leaves disabled: mmiViewMode,
    // mmiCreate and mmiCreatePatch.
    CreatePanel->setEnabled(false);
    CreatePanel->hide();
    CreatePanel->SelectFolder(QDir::homePath());
    CreatePanel->CodePages().SetCurrent(QString::fromStdString(session_->Codes().Name()));
    log_.Reset();
    folderPath_.clear();
    ProposeRootFromInstallDir();
    options_ = ParseCommandLine(arguments);
    // Queued, so it runs from the event loop after the constructor has returned; options_ must be
    // filled by then.
    QMetaObject::invokeMethod(this, &TfrmMain::OnWmDoLoad, Qt::QueuedConnection);
}

// Defined here because the header only declares the classes its unique_ptr members own, and
// deleting them needs the full types. The members go before the base class deletes the child
// widgets, so the commands never outlive the panels they refer to.
TfrmMain::~TfrmMain() = default;

// Dereferences session_, both panels and browser_, so it runs after they are made. done_ and the
// dialogs do not exist yet: the lambdas look up done_ when a command reports, and BuildDialogs
// fills chooseSaveFile_ and choosePatch_.
void TfrmMain::BuildCommands() {
    extraction_ = std::make_unique<ExtractionCommands>(ExtractionCommands::Frame{
        *this, *session_, *ViewPanel, jobs_, log_, strings_, [this](const QString& text) { done_->Show(text); },
        [this] { return browser_->KeepExisting->isChecked(); }});
    creation_ = std::make_unique<CreationCommands>(CreationCommands::Frame{
        *this, *CreatePanel, jobs_, log_, [this](const QString& text) { done_->Show(text); }, chooseSaveFile_,
        choosePatch_, [this](const QString& base) { return CodePageOfBase(base); }});
    connect(browser_, &BrowserActions::ExtractSelectionRequested, this, [this] { extraction_->Selection(); });
    connect(browser_, &BrowserActions::ExtractDirectoryRequested, this, [this] { extraction_->Directory(); });
    connect(browser_, &BrowserActions::ExtractToRequested, this, &TfrmMain::ExtractTo);
    connect(browser_, &BrowserActions::CodePageMadeDefault, this, [this](const QString& name) {
        StoreCodePage(name);
        CreatePanel->CodePages().SetCurrent(name);
    });
    // Set before the connection below, so that reading the setting does not write it back.
    browser_->KeepExisting->setChecked(StoredKeepExisting());
    connect(browser_->KeepExisting, &QAction::toggled, this, [](bool keep) { StoreKeepExisting(keep); });
}

// closeEvent asks this before the window goes, and the open commands are given it too. Without
// staging built in there is nothing to lose, so the answer is yes.
bool TfrmMain::MayLeaveStaged() {
#if ZENDREL_STAGING
    return staging_->MayLeave();
#else
    return true;
#endif
}

#if ZENDREL_STAGING
void TfrmMain::BuildStaging() {
    staging_ = new StagingCommands(StagingCommands::Frame{
        *this, *session_, *ViewPanel, *view_, *browser_, jobs_, log_, [this](const QString& text) { done_->Show(text); },
        [this](const QString& volumes, bool beside) {
            // The same chain grown by a patch extracts where it did.
            const QString root = ViewPanel->RootPath();
            // Open takes a function that answers with a path; this one returns the known volume,
            // so no dialog is involved.
            open_->Open([&volumes] { return volumes; },
                        beside ? OpenCommands::Patches::Beside : OpenCommands::Patches::None);
            ViewPanel->SetRootPath(root);
        }});
    // The browser's context menus get their staging items through these two functions, so
    // BrowserActions needs no knowledge of StagingCommands here.
    browser_->ExtendListMenu = [this](QMenu& menu, bool onRow) { staging_->AddListItems(menu, onRow); };
    browser_->ExtendTreeMenu = [this](QMenu& menu) { staging_->AddTreeItems(menu); };
    // The totals count what is staged.
    connect(session_, &Session::StagingChanged, this,
            [this] { view_->ShowDirectory(ViewPanel->Tree().currentIndex()); });
}
#endif

void TfrmMain::ExtractTo(const std::vector<const TR3PakEntry*>& entries, const QString& title,
                         const std::string& relativeTo) {
    const QString folder = chooseFolder_(QString(), title);
    // An empty folder is a cancel. The chosen one serves this extraction alone: neither
    // folderPath_ nor the view panel's root is changed here.
    if (!folder.isEmpty()) extraction_->EntriesTo(entries, folder, nullptr, relativeTo);
}

// Makes the items with names but mostly without texts, which RetranslateUi sets. It finds the File
// and Help menus by their object names, so those must stay the same in both places.
void TfrmMain::BuildMenu() {
    auto action = [this](const char* name, void (TfrmMain::*slot)()) {
        auto* item = new QAction(this);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName("mmiFile");
    mmiOpen = action("mmiOpen", &TfrmMain::btnFileNameClick);
    mmiOpen->setShortcut(QKeySequence("Ctrl+O"));
    mmiOpenWithPatches = action("mmiOpenWithPatches", &TfrmMain::mmiOpenWithPatchesClick);
    mmiOpenWithPatches->setShortcut(QKeySequence("Ctrl+Shift+O"));
    mmiClose = action("mmiClose", &TfrmMain::mmiCloseClick);
    mmiCreate = action("mmiCreate", &TfrmMain::btnCreateClick);
    mmiCreate->setShortcut(QKeySequence("Ctrl+S"));
    // Off because the window starts in view mode; btnCreateClick also reads this state.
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
#if ZENDREL_STAGING
    file->addSeparator();
    file->addAction(staging_->SaveAsPatch);
    file->addAction(staging_->Discard);
    file->addAction(staging_->Undo);
#endif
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
        // A further translation is named by its code: "DE" would give mmiLanguage_DE.
        item->setObjectName(code == kRussian   ? QString("mmiRussian")
                            : code == kEnglish ? QString("mmiEnglish")
                                               : "mmiLanguage_" + code);
        item->setCheckable(true);
        // ApplyLanguage compares this code to decide which item to check.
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
    // The key has to work from the program's other windows too. While the item is hidden Qt treats
    // it as disabled, so Escape keeps its usual meaning when no job runs.
    mmiStop->setShortcutContext(Qt::ApplicationShortcut);
    mmiStop->setVisible(false);
    // The menu is filled by now, so its first action is mmiOpen and Stop lands above it.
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
    // The action is in no menu, so it must be added to the window for its shortcut to work.
    addAction(menuKey);
}

// Makes the two file dialogs, kept for the window's lifetime, and fills the four functions through
// which the window asks the user. The setters in the header can replace these functions later, so
// commands should ask through them and not use the dialogs directly.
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
        // value(0) gives an empty string if the list is empty, which callers take as a cancel.
        return chosen ? dlgFileName->selectedFiles().value(0) : QString();
    };
    // The dialog's own question cannot tell a volume from any other file.
    dlgSaveVolume->setOption(QFileDialog::DontConfirmOverwrite);
    chooseSaveFile_ = [this] {
        // A target MayReplace turns down brings the dialog back for another choice; cancelling it
        // ends the loop with an empty answer.
        while (dlgSaveVolume->exec() == QDialog::Accepted) {
            const QString target = dlgSaveVolume->selectedFiles().value(0);
            if (creation_->MayReplace(target)) return target;
        }
        return QString();
    };
    chooseFolder_ = [this](const QString& initialFolder, const QString& title) {
        return QFileDialog::getExistingDirectory(this, title, initialFolder);
    };
    choosePatch_ = [this](const QString& folder) -> std::optional<PatchRequest> {
        // Made anew for each question, so nothing typed into an earlier one remains in it.
        TdlgPatch dialog(
            folder, [this](const QString& base) { return CodePageOfBase(base); }, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Request();
    };
}

// The panels and dialogs follow the change themselves (QEvent::LanguageChange).
void TfrmMain::ApplyLanguage(const QString& code) {
    StoreLanguage(code);
    // The translators must be in place before RetranslateUi, whose tr() calls read from them.
    UseLanguage(code);
    // At start-up no click has checked an item, so the mark is set here by code.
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
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them up in the
    // current language. The position in the array is the model's column number, so the order must
    // match the model.
    const char* const columns[] = {QT_TR_NOOP("Name"),    QT_TR_NOOP("Size"),     QT_TR_NOOP("Attributes"),
                                   QT_TR_NOOP("Created"), QT_TR_NOOP("Modified"), QT_TR_NOOP("Accessed"),
                                   QT_TR_NOOP("Comment")};
    for (int column = 0; column < static_cast<int>(std::size(columns)); ++column) {
        session_->ChainModel().setHeaderData(column, Qt::Horizontal, tr(columns[column]), Qt::DisplayRole);
    }
    session_->ChainModel().setHeaderData(ChainListModel::kVolumeColumn, Qt::Horizontal, tr("Volume"), Qt::DisplayRole);
    const QString patches = "*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?";
    // Labels and patterns alternate, joined by '|', so a translated label must not contain that
    // sign or the pairs would shift.
    SetFilter(*dlgFileName, QStringList{tr("Ravnor 3 Volumes and Patches"), "*.pak;" + patches, tr("Ravnor 3 Volumes"),
                                        "*.pak", tr("Ravnor 3 Patches"), patches, tr("All Files (*.*)"), "*.*"}
                                .join('|'));
    // QtFilters skips the empty part after the semicolon, so the dialog offers "Ravnor 3 Volumes
    // (*.pak)".
    SetFilter(*dlgSaveVolume, tr("Ravnor 3 Volumes") + "|*.pak;");
    // Assigned in place: the extraction commands hold a reference to strings_ and so see the new
    // language without being rebuilt.
    strings_ = RunTimeStrings::Current();
    browser_->Retranslate();
#if ZENDREL_STAGING
    staging_->Retranslate();
#endif
}

// Adds a separator only where the folder lacks one: on Windows both "C:\Game" and "C:\Game\" give
// "C:\Game\Data". Without an install folder the root path stays as it is.
void TfrmMain::ProposeRootFromInstallDir() {
    std::optional<QString> folder = GameInstallDir();
    if (!folder) return;
#ifdef _WIN32
    if (!folder->endsWith('\\') && !folder->endsWith('/')) *folder += '\\';
#else
    if (!folder->endsWith('/')) *folder += '/';
#endif
    ViewPanel->SetRootPath(*folder + "Data");
}

void TfrmMain::mmiOpenWithPatchesClick() { open_->Open(chooseVolumeFile_, OpenCommands::Patches::Beside); }

void TfrmMain::btnFileNameClick() { open_->Open(chooseVolumeFile_, OpenCommands::Patches::None); }

void TfrmMain::mmiCloseClick() { open_->Close(); }

void TfrmMain::RefillNames() {
    // Both entries are read before the tree is filled again, because that and SelectFirstNode move
    // the selection they are taken from.
    const TR3PakEntry* directory = session_->TreeModel().EntryAt(ViewPanel->Tree().currentIndex());
    const TR3PakEntry* row = session_->ListModel().EntryAt(ViewPanel->List().currentIndex().row());
    view_->FillTree();
    view_->SelectFirstNode();
    // With no row selected the directory stands in for it. With no directory selected before, the
    // first node stays selected.
    if (directory != nullptr) browser_->ShowEntry(row != nullptr ? *row : *directory, *directory);
}

QString TfrmMain::CodePageOfBase(const QString& base) const {
    const QString shown = QFileInfo(ViewPanel->FileName()).canonicalFilePath();
    // canonicalFilePath resolves links and relative parts, so two spellings of one file compare
    // equal. It is empty for a file that does not exist; without the first test, two missing files
    // would count as the same volume.
    if (!shown.isEmpty() && shown == QFileInfo(base).canonicalFilePath()) {
        return QString::fromStdString(session_->Codes().Name());
    }
    return QString::fromStdString(StoredCodePage()->Name());
}

void TfrmMain::btnRootPathClick() {
    const QString chosen = chooseFolder_(folderPath_, QString());
    if (chosen.isEmpty()) return;
    // Remembered so that the next dialog starts in this folder.
    folderPath_ = chosen;
    ViewPanel->SetRootPath(folderPath_);
}

void TfrmMain::mmiCreateModeClick() {
    // A switch during a job would mix with HoldCommands, which enables the items it held once the
    // job ends: mmiOpen, for one, would come back on in creation mode.
    if (session_->IsBusy()) return;
    browser_->SetViewMode(false);
#if ZENDREL_STAGING
    staging_->SetViewMode(false);
#endif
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

// The reverse of mmiCreateModeClick; an item added to one needs its counterpart in the other.
void TfrmMain::mmiViewModeClick() {
    if (session_->IsBusy()) return;
    browser_->SetViewMode(true);
#if ZENDREL_STAGING
    staging_->SetViewMode(true);
#endif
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

void TfrmMain::btnCreateClick() {
    // The creation panel's button arrives here without passing through the menu item, so the
    // item's state is tested too: it is off in view mode and while a job holds the commands.
    if (session_->IsBusy() || !mmiCreate->isEnabled()) return;
    creation_->Create();
}

void TfrmMain::mmiCreatePatchClick() {
    if (session_->IsBusy() || !mmiCreatePatch->isEnabled()) return;
    creation_->CreatePatch();
}

void TfrmMain::mmiAboutClick() { MessageBox::Show(this, QMessageBox::NoIcon, kApplicationTitle, AboutText(strings_)); }

// Goes through closeEvent, so a running job or staged changes are asked about here too.
void TfrmMain::mmiExitClick() { close(); }

void TfrmMain::mmiVerifyClick() { extraction_->Verify(); }

void TfrmMain::mmiStopClick() { jobs_.RequestStop(); }

// During a job the event is ignored, and the window is closed again after the job if the user
// agrees. That second close finds no job running and goes on to the question about staged changes.
void TfrmMain::closeEvent(QCloseEvent* event) {
    // The running operation holds on to the tree and the window: the close
    // asks to stop it and happens once it has ended.
    if (jobs_.IsRunning()) {
        event->ignore();
        // The user has already agreed to stop, so closing again does not repeat the question.
        if (jobs_.CloseWanted()) return;
        // A job that ends while it is asked leaves nothing to stop.
        const auto dismissAtTheEnd = [this](QMessageBox& question) {
            connect(&jobs_, &JobRunner::WorkEnded, &question, &QMessageBox::reject);
        };
        // Any answer but Yes leaves the window open and requests no stop.
        if (MessageBox::Show(this, QMessageBox::Question, kApplicationTitle,
                             tr("Stop the running operation? What is done so far stays."),
                             QMessageBox::Yes | QMessageBox::No, dismissAtTheEnd) != QMessageBox::Yes) {
            return;
        }
        jobs_.RequestStopAndClose();
        return;
    }
    if (!MayLeaveStaged()) return event->ignore();
    event->accept();
}

void TfrmMain::OnWmDoLoad() {
    open_->OpenFromCommandLine(options_);
    if (!options_.ExtractAll) return;
    // The window closes by itself only after a run without an error, and a run with nothing to do
    // counts as one. After an error it stays open, so the log can be read.
    extraction_->All([this](bool withoutError) {
        if (withoutError) close();
    });
}

// While a job runs no command that reads or changes the session can start:
// their items are disabled, and come back as they were once it has ended.
void TfrmMain::HoldCommands(bool running) {
    if (!running) {
        for (QAction* command : heldCommands_) command->setEnabled(true);
        heldCommands_.clear();
        return;
    }
    // Stop and Exit are left out on purpose: Stop is needed during the job, and Exit leads to the
    // question in closeEvent.
    for (QAction* command : {mmiOpen, mmiOpenWithPatches, mmiClose, mmiVerify, mmiCreate, mmiCreatePatch, mmiViewMode,
                             mmiCreateMode, browser_->Find, browser_->Preview, browser_->CodePages->menuAction()}) {
        // Items already off are not recorded, so the end of the job does not turn them on: in view
        // mode mmiCreate stays disabled. A repeated call with true adds no duplicates either.
        if (!command->isEnabled()) continue;
        command->setEnabled(false);
        heldCommands_.push_back(command);
    }
}

}  // namespace zendrel::ui
