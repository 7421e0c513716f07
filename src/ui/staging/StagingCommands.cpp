/*
 * Turns menu items, keys, drops and files saved in other applications into edits of the session's
 * staged changes. Nearly every edit ends in Change, which runs it on the session, fills the tree
 * again and restores the selection; since the entries may be replaced there, the code carries
 * paths across it and looks them up again. SavePatch instead starts a job on values gathered
 * beforehand, and the job's completion discards the staged changes and opens the chain with the
 * new patch. UpdateCommands decides which actions are on, and several commands test that state
 * again because they can also be called directly.
 */
#include "ui/staging/StagingCommands.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <filesystem>

#include "builder/OverlayPatch.h"
#include "ui/browser/BrowserActions.h"
#include "ui/browser/SessionView.h"
#include "ui/browser/ViewModePanel.h"
#include "ui/common/LocalPath.h"
#include "ui/common/MessageBox.h"
#include "ui/common/NumberFormat.h"
#include "ui/common/ViewAction.h"
#include "ui/common/RunTimeStrings.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"
#include "ui/session/Session.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

namespace {

// "a/b/c" gives "a/b", and a path without a slash gives the empty path, which stands for the root.
// The climb to the nearest folder in Change ends on that empty path.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Dropping one volume still opens it, as onto the rest of the window.
bool IsVolumeFile(const QString& path) {
    // A Patch of 0 counts as well, hence >= 0 and not > 0.
    return path.endsWith(".pak", Qt::CaseInsensitive) || SplitVolumeName(LocalPath(path)).Patch >= 0;
}

// All or nothing: one URL that is not local, or whose file does not exist, empties the whole list,
// so Accepts refuses a mixed drop instead of adding part of it.
QStringList DroppedPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) return {};
        paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

// The window is read from the parameter before the parameter is moved from, and tree_ and list_
// are bound through frame_, so frame_ must stay declared before both of them.
StagingCommands::StagingCommands(Frame frame)
    : QObject(&frame.Window), frame_(std::move(frame)), tree_(frame_.View.Tree()), list_(frame_.View.List()) {
    // These actions are owned by this object but attached to no widget here, so a shortcut such as
    // Undo's works only once a menu or widget holds the action.
    const auto fileCommand = [this](const char* name, const QKeySequence& shortcut, void (StagingCommands::*slot)()) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    SaveAsPatch = fileCommand("mmiSaveAsPatch", {}, &StagingCommands::SavePatch);
    Discard = fileCommand("mmiDiscardChanges", {}, &StagingCommands::DiscardAll);
    Undo = fileCommand("mmiUndo", QKeySequence::Undo, &StagingCommands::UndoLast);
    listDelete_ = AddAction(list_, QKeySequence::Delete, &StagingCommands::DeleteSelection);
    listRename_ = AddAction(list_, QKeySequence(Qt::Key_F2), &StagingCommands::RenameCurrent);
    listNewFolder_ = AddAction(list_, {}, &StagingCommands::MakeFolder);
    listOpenWith_ = AddAction(list_, QKeySequence(Qt::SHIFT | Qt::Key_Return),
                              &StagingCommands::OpenCurrentWithApplication);
    // Qt tells the main Return key from the keypad's Enter, so the second key needs an action of
    // its own. No member keeps it and UpdateCommands never turns it off, which is why
    // OpenCurrentWithApplication tests listOpenWith_ itself.
    AddAction(list_, QKeySequence(Qt::SHIFT | Qt::Key_Enter), &StagingCommands::OpenCurrentWithApplication);
    treeDelete_ = AddAction(tree_, QKeySequence::Delete, &StagingCommands::DeleteTreeFolder);
    treeRename_ = AddAction(tree_, QKeySequence(Qt::Key_F2), &StagingCommands::RenameCurrent);
    treeNewFolder_ = AddAction(tree_, {}, &StagingCommands::MakeFolder);
    // An item view gets its drag and drop events on its viewport, so both the accepting and the
    // filter belong there; on the view itself eventFilter would not see them.
    for (QTreeView* view : {&tree_, &list_}) {
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }

    ChoosePatchFile = [this](const QString& proposed) {
        const QString patches = QCoreApplication::translate("zendrel::ui::TfrmMain", "Ravnor 3 Patches");
        // The title is the menu text without its mnemonic and ellipsis: "Save as Patc&h…" becomes
        // "Save as Patch". It is read at each call, so it follows the language last set.
        return QFileDialog::getSaveFileName(&frame_.Window, SaveAsPatch->text().remove('&').remove(QChar(0x2026)),
                                            proposed, patches + " (*.p[0-9][0-9])");
    };
    AskName = [this](const QString& title, const QString& name) { return AskForName(title, name); };
    OpenInApplication = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &StagingCommands::OpenedFileChanged);
    // An application that saves by replacing the file ends the watch of it.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        for (const auto& [file, opened] : openedFiles_) {
            // Picks the files of this folder that exist but have dropped out of the watch, which
            // is what a replacing save leaves. If fileChanged has already staged that save, its
            // time and size match the recorded ones and the second call does nothing.
            if (QFileInfo(file).path() == folder && QFileInfo::exists(file) && !watcher_.files().contains(file)) {
                watcher_.addPath(file);
                OpenedFileChanged(file);
            }
        }
    });
    // Each of these three signals can alter something UpdateCommands tests: whether changes are
    // staged, whether the session is busy, and whether the tree has rows. SetViewMode covers the
    // remaining condition.
    connect(&frame_.Shown, &Session::StagingChanged, this, &StagingCommands::UpdateCommands);
    connect(&frame_.Shown, &Session::BusyChanged, this, &StagingCommands::UpdateCommands);
    connect(&frame_.Shown.TreeModel(), &QAbstractItemModel::modelReset, this, &StagingCommands::UpdateCommands);
    UpdateCommands();
}

QAction* StagingCommands::AddAction(QWidget& view, const QKeySequence& shortcut, void (StagingCommands::*slot)()) {
    QAction* action = AddViewAction(*this, view, shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Wide enough for its title and a long name, the name without its extension
// selected, as file managers ask.
QString StagingCommands::AskForName(const QString& title, const QString& name) {
    QInputDialog dialog(&frame_.Window);
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("Name:"));
    dialog.setTextValue(name);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        // The dialog takes the width of its line.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        // For "wall.tga" the dot is at 4 and "wall" is selected. A name without a dot (-1) or
        // beginning with its only dot (0) is selected whole.
        const qsizetype dot = name.lastIndexOf('.');
        // Queued, so that it runs inside the loop exec starts; a selection made now could be lost
        // when the dialog is shown and gives the line its focus.
        QMetaObject::invokeMethod(
            edit, [edit, dot, length = name.size()] { edit->setSelection(0, dot > 0 ? dot : length); },
            Qt::QueuedConnection);
    }
    // A cancel comes back as an empty name, which RenameCurrent and MakeFolder take as a reason to
    // stop.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

// The constructor sets no texts, so the File menu's actions are blank until this has run. The
// patch file dialog takes its title from the text set here too.
void StagingCommands::Retranslate() {
    SaveAsPatch->setText(tr("Save as Patc&h…"));
    Discard->setText(tr("Discard Chan&ges"));
    Undo->setText(tr("&Undo"));
    for (QAction* action : {listDelete_, treeDelete_}) action->setText(tr("&Delete"));
    for (QAction* action : {listRename_, treeRename_}) action->setText(tr("Re&name"));
    for (QAction* action : {listNewFolder_, treeNewFolder_}) action->setText(tr("New &Folder…"));
    listOpenWith_->setText(tr("Open with &Application"));
}

void StagingCommands::SetViewMode(bool view) {
    viewMode_ = view;
    UpdateCommands();
}

void StagingCommands::UpdateCommands() {
    // Right after a chain is opened with nothing staged, Delete, Rename and New Folder are on
    // while Save, Discard and Undo stay off, as those three also need a staged change.
    const bool shown = viewMode_ && !frame_.Shown.IsBusy() && frame_.Shown.TreeModel().rowCount() > 0;
    for (QAction* command : {SaveAsPatch, Discard, Undo}) command->setEnabled(shown && frame_.Shown.Staged());
    for (QAction* command :
         {listDelete_, listRename_, listNewFolder_, listOpenWith_, treeDelete_, treeRename_, treeNewFolder_}) {
        command->setEnabled(shown);
    }
}

// Items off for the menu's row only: their keys reach them again once it has gone.
void StagingCommands::AddListItems(QMenu& menu, bool onRow) {
    // Starts from the general state because the lines below only narrow it: each keeps the item's
    // own isEnabled in its condition, so nothing is turned on here while the session is busy.
    UpdateCommands();
    connect(&menu, &QMenu::aboutToHide, this, &StagingCommands::UpdateCommands);
    const TR3PakEntry* current = ListCurrent();
    // ListCurrent gives null for an entry marked deleted, so Delete, Rename and Open with
    // Application are all off on such a row.
    const bool file = onRow && current != nullptr && !current->IsDirectory();
    for (QAction* item : {listDelete_, listRename_}) item->setEnabled(onRow && current != nullptr && item->isEnabled());
    listOpenWith_->setEnabled(file && listOpenWith_->isEnabled());
    menu.addActions({listOpenWith_});
    menu.addSeparator();
    menu.addActions({listNewFolder_, listRename_, listDelete_});
}

void StagingCommands::AddTreeItems(QMenu& menu) {
    UpdateCommands();
    connect(&menu, &QMenu::aboutToHide, this, &StagingCommands::UpdateCommands);
    // The root has no name to change and no folder to leave.
    const bool root = !tree_.currentIndex().parent().isValid();
    // New Folder stays on for the root. DeleteTreeFolder and RenameCurrent repeat the root test,
    // since their keys work without this menu.
    for (QAction* item : {treeDelete_, treeRename_}) item->setEnabled(!root && item->isEnabled());
    menu.addActions({treeNewFolder_, treeRename_, treeDelete_});
}

const TR3PakEntry* StagingCommands::ListCurrent() const {
    const TR3PakEntry* entry = frame_.Shown.ListModel().EntryAt(list_.currentIndex().row());
    if (entry == nullptr || frame_.Shown.StagedView() == nullptr) return entry;
    // A deleted entry stays in sight only to show it is.
    const StagedTree::Staged* staged = frame_.Shown.StagedView()->Of(*entry);
    // An entry the staged tree has no record of is returned as it is; only the Deleted mark hides
    // one from the commands.
    return staged != nullptr && staged->Mark == StagedMark::Deleted ? nullptr : entry;
}

const TR3PakEntry* StagingCommands::TreeCurrent() const { return frame_.Shown.TreeModel().EntryAt(tree_.currentIndex()); }

void StagingCommands::Change(const std::function<void(StagedChanges& changes)>& change, const std::string& select) {
    // While the session is busy the change is dropped without a message, and the caller is not
    // told.
    if (frame_.Shown.IsBusy()) return;
    const TR3PakEntry* folder = TreeCurrent();
    const TR3PakEntry* row = ListCurrent();
    // Both paths are taken before the change runs, as the entry pointers may not outlive it. A
    // given select wins over the current row, which lets a rename follow the row to its new path.
    std::string folderPath = folder != nullptr ? frame_.Shown.PathOf(*folder) : std::string();
    const std::string rowPath = !select.empty() ? select : row != nullptr ? frame_.Shown.PathOf(*row) : std::string();
    QString failure;
    try {
        frame_.Shown.ChangeStaged(change);
    } catch (const std::exception& error) {
        // Kept instead of shown at once: the tree is filled and the selection restored after a
        // failure too, and the box then opens over an up-to-date view.
        failure = QString::fromStdString(error.what());
    }
    frame_.Contents.FillTree();
    frame_.Contents.SelectFirstNode();
    // The nearest folder still there.
    const TR3PakEntry* shown = frame_.Shown.EntryAt(folderPath);
    while (shown == nullptr && !folderPath.empty()) shown = frame_.Shown.EntryAt(folderPath = ParentOf(folderPath));
    // If a/b/c was shown and has been deleted, the climb tries a/b/c, a/b, a and at last the empty
    // path, and stops at the first that exists. Should even that one be missing, the selection
    // stays on the first node.
    if (shown != nullptr && shown->IsDirectory()) {
        // When the row is gone, the folder stands in for it, so a deletion leaves its folder
        // shown.
        const TR3PakEntry* again = rowPath.empty() ? nullptr : frame_.Shown.EntryAt(rowPath);
        frame_.Browser.ShowEntry(again != nullptr ? *again : *shown, *shown);
    }
    if (!failure.isEmpty()) ShowError(frame_.Window, failure);
}

void StagingCommands::AddPaths(const QStringList& paths, const TR3PakEntry& folder) {
    // The folder's path is taken before Change, because the reference may no longer name a living
    // entry once the tree has been filled again.
    const std::string into = frame_.Shown.PathOf(folder);
    std::vector<StagedChanges::Source> sources;
    for (const QString& path : paths) sources.push_back({LocalPath(path), QFileInfo(path).fileName().toStdString()});
    Change([&](StagedChanges& changes) { changes.Add(sources, into); });
}

void StagingCommands::DeleteSelection() {
    std::vector<std::string> paths;
    for (const QModelIndex& row : frame_.View.SelectedRows()) {
        const TR3PakEntry* entry = frame_.Shown.ListModel().EntryAt(row.row());
        const StagedTree::Staged* staged =
            entry != nullptr && frame_.Shown.StagedView() != nullptr ? frame_.Shown.StagedView()->Of(*entry) : nullptr;
        // Rows already marked deleted can still be part of the selection. They are left out, and
        // if nothing remains no change is made at all.
        if (entry != nullptr && (staged == nullptr || staged->Mark != StagedMark::Deleted)) {
            paths.push_back(frame_.Shown.PathOf(*entry));
        }
    }
    // One change, as one drop of several files is.
    if (!paths.empty()) Change([&](StagedChanges& changes) { changes.Delete(paths); });
}

void StagingCommands::DeleteTreeFolder() {
    const TR3PakEntry* folder = TreeCurrent();
    if (folder == nullptr || !tree_.currentIndex().parent().isValid()) return;
    const std::string path = frame_.Shown.PathOf(*folder);
    Change([&](StagedChanges& changes) { changes.Delete({path}); });
}

void StagingCommands::RenameCurrent() {
    // One slot serves both views. Focus alone does not tell them apart when the command comes from
    // a context menu, so the tree's own action as sender counts as well.
    const bool inTree = tree_.hasFocus() || sender() == treeRename_;
    const TR3PakEntry* entry = inTree ? TreeCurrent() : ListCurrent();
    if (entry == nullptr || (inTree && !tree_.currentIndex().parent().isValid())) return;
    const std::string path = frame_.Shown.PathOf(*entry);
    const QString name = AskName(tr("Rename"), QString::fromStdString(NameOf(path)));
    // IsName comes last because it opens an error box; a cancel or an unchanged name ends quietly
    // before it.
    if (name.isEmpty() || name.toStdString() == NameOf(path) || !IsName(name)) return;
    // Renaming "a/b.tga" to "c.tga" gives "a/c.tga"; at the top level it gives "c.tga" without a
    // leading slash. Change selects this path, and for a renamed tree folder it finds it from the
    // parent, the old path being gone.
    const std::string renamed = ParentOf(path).empty() ? name.toStdString() : ParentOf(path) + "/" + name.toStdString();
    Change([&](StagedChanges& changes) { changes.Rename(path, name.toStdString()); }, renamed);
}

// An empty name passes, so callers must test for it first. Both kinds of slash are refused, as
// either could make the name read as a path.
bool StagingCommands::IsName(const QString& name) {
    if (!name.contains('/') && !name.contains('\\') && name != "." && name != "..") return true;
    ShowError(frame_.Window, tr("%1 cannot be a name: it may not hold / or \\ nor be . or ..").arg(name));
    return false;
}

void StagingCommands::MakeFolder() {
    const TR3PakEntry* folder = TreeCurrent();
    if (folder == nullptr) return;
    const QString name = AskName(tr("New Folder"), tr("New Folder"));
    if (name.isEmpty() || !IsName(name)) return;
    const std::string into = frame_.Shown.PathOf(*folder);
    Change([&](StagedChanges& changes) { changes.MakeFolder(into, name.toStdString()); });
}

void StagingCommands::UndoLast() {
    // The action's state brings in the view mode and busy tests of UpdateCommands, so a direct
    // call obeys the same conditions as the menu item.
    if (!frame_.Shown.Staged() || !Undo->isEnabled()) return;
    Change([](StagedChanges& changes) { changes.Undo(); });
}

void StagingCommands::DiscardAll() {
    if (!frame_.Shown.Staged() || !Discard->isEnabled()) return;
    if (MessageBox::Show(&frame_.Window, QMessageBox::Question, kApplicationTitle,
                         tr("Discard every staged change (%1)?").arg(frame_.Shown.Changes()->Changes().size()),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    Change([](StagedChanges& changes) { changes.Discard(); });
}

bool StagingCommands::MayLeave() {
    if (!frame_.Shown.Staged()) return true;
    const QMessageBox::StandardButton answer = MessageBox::Show(
        &frame_.Window, QMessageBox::Question, kApplicationTitle,
        tr("Changes are staged (%1) and not saved as a patch. Keep them for the next time this volume is opened?")
            .arg(frame_.Shown.Changes()->Changes().size()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, [](QMessageBox& box) {
            box.button(QMessageBox::Yes)->setText(tr("&Keep"));
            box.button(QMessageBox::No)->setText(tr("&Discard"));
        });
    // The buttons read Keep and Discard but still answer Yes and No. Keeping needs no work here,
    // as the changes simply stay staged; any other answer returns false and the chain stays shown.
    if (answer == QMessageBox::No) Change([](StagedChanges& changes) { changes.Discard(); });
    return answer == QMessageBox::Yes || answer == QMessageBox::No;
}

void StagingCommands::OpenCurrentWithApplication() {
    const TR3PakEntry* entry = ListCurrent();
    if (entry == nullptr || entry->IsDirectory() || frame_.Shown.IsBusy() || !listOpenWith_->isEnabled()) return;
    const std::string path = frame_.Shown.PathOf(*entry);
    // Made at the first opening and kept for later ones. QTemporaryDir replaces the X's with a
    // unique ending and by default removes the folder when it is destroyed.
    if (!opened_) opened_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zendrel-opened-XXXXXX");
    // A folder for each file opened, so that two of one name stay apart.
    const QString folder = opened_->filePath(QString::number(openedFiles_.size()));
    // The first file goes to 0/wall.tga and the next to 1/wall.tga. The number moves on only when
    // a file is recorded in openedFiles_ below, and opening one entry twice makes two separate
    // records.
    const QString file = folder + "/" + QString::fromStdString(NameOf(path));
    const bool extracted = RunGuarded(frame_.Window, [&] {
        if (!QDir().mkpath(folder)) throw std::runtime_error(LocalPath(folder) + ": cannot make the folder");
        frame_.Shown.ReadStaged([&](StagedChanges& changes) { changes.CopyOut(path, LocalPath(file)); });
    });
    if (!extracted) return;
    if (!OpenInApplication(file)) {
        ShowError(frame_.Window, tr("No application opens %1.").arg(file));
        return;
    }
    const QFileInfo info(file);
    // The volumes tie the file to the chain it came from, and the time and size are the baseline
    // by which OpenedFileChanged tells a real save from a mere signal.
    openedFiles_[file] = {frame_.Shown.Volumes(), path, info.lastModified(), info.size()};
    watcher_.addPath(file);
    // Watching the file catches saves made in place; the folder's watch catches those that put a
    // new file there and end the first watch.
    watcher_.addPath(folder);
    frame_.ShowDone(tr("Opened %1; what is saved there is staged as its replacement").arg(QString::fromStdString(path)));
}

void StagingCommands::OpenedFileChanged(const QString& file) {
    const auto found = openedFiles_.find(file);
    const QFileInfo info(file);
    // Saved again as it was, or while another chain is shown.
    if (found == openedFiles_.end() || !info.isFile() ||
        (info.lastModified() == found->second.Saved && info.size() == found->second.Size) ||
        found->second.Volumes != frame_.Shown.Volumes() || frame_.Shown.IsBusy()) {
        return;
    }
    // The new baseline is set before the change is staged, so another signal for the same save
    // finds equal values and is ignored.
    found->second.Saved = info.lastModified();
    found->second.Size = info.size();
    const std::string path = found->second.Path;
    // The file goes back under the name and folder it was taken from: for "data/x/a.tga", a.tga is
    // added to data/x.
    Change([&](StagedChanges& changes) { changes.Add({{LocalPath(file), NameOf(path)}}, ParentOf(path)); });
    frame_.ShowDone(tr("Staged %1 as saved in its application").arg(QString::fromStdString(path)));
}

void StagingCommands::SavePatch() {
    if (!frame_.Shown.Staged() || frame_.Shown.IsBusy() || !SaveAsPatch->isEnabled()) return;
    const std::vector<std::string> volumes = frame_.Shown.Volumes();
    const std::optional<std::string> next = NextPatchPath(volumes.front());
    // When there is no next patch path the dialog gets an empty proposal, and the target can then
    // never count as the next patch below.
    const QString target = ChoosePatchFile(next ? WindowPath(*next) : QString());
    frame_.Window.activateWindow();
    if (target.isEmpty()) return;
    // The patch is built against the volumes on disk, the changes were staged over those read.
    if (const std::optional<std::string> changed = frame_.Shown.VolumeChangedOnDisk()) {
        ShowError(frame_.Window, tr("%1 has been changed, replaced or removed on disk since it was opened. Open the "
                                    "chain again, keeping the staged changes, to save them over it.")
                                     .arg(WindowPath(*changed)));
        return;
    }
    std::error_code error;
    for (const std::string& volume : volumes) {
        // Compares the files themselves and not their spelling, so another path to the same volume
        // is caught too. A target that does not exist yet gives false, and with the error argument
        // nothing is thrown.
        if (std::filesystem::equivalent(LocalPath(target), volume, error)) {
            ShowError(frame_.Window, tr("%1 is a volume of the chain shown; the patch goes after them.").arg(target));
            return;
        }
    }
    // The chain of the base with every patch beside it grows by the next one.
    std::vector<std::string> beside{volumes.front()};
    for (std::string& patch : PatchesBeside(volumes.front())) beside.push_back(std::move(patch));
    // With g.pak and g.p00 shown, nothing else beside them and g.p01 next, saving to g.p01 lets
    // the base alone name the grown chain. If a patch beside the base was not shown, or the target
    // is elsewhere, each volume and then the target must be named, joined with +. The comparison
    // minds order as well as content.
    const bool besideNext = next && LocalPath(target) == *next && volumes == beside;
    QString grown = target;
    if (!besideNext) {
        QStringList operand;
        for (const std::string& volume : volumes) operand << WindowPath(volume);
        grown = (operand << target).join('+');
    } else {
        grown = WindowPath(volumes.front());
    }
    StagedChanges& changes = *frame_.Shown.Changes();
    // Shared by the work, which fills it, and the completion, which reads it; both run after this
    // method may have returned.
    auto summary = std::make_shared<PatchSummary>();
    std::shared_ptr<const CodePage> codes = frame_.Shown.CopyOfCodes();
    // The folders, file list, volumes and target are captured by value, so the work reads neither
    // the session nor the view while it runs.
    Job::Work work = [upper = changes.UpperFolder(), files = changes.ChainFilesShown(),
                      root = LocalPath(frame_.View.RootPath()), volumes, patch = LocalPath(target), codes,
                      summary](OperationSink& sink) {
        *summary = BuildPatchFromOverlay(upper, files, root, volumes, patch, PatchOptions{}, *codes, sink);
    };
    frame_.View.EnableControls(false);
    frame_.View.ShowJobProgress(true);
    frame_.Jobs.Start(
        std::move(work), {frame_.Log, frame_.View.Bar(), true, tr("Stopped after %1 files; nothing was written.")},
        [this, summary, target, grown, besideNext](const JobOutcome& outcome) {
            // The controls come back first, whatever the outcome, since the returns below would
            // otherwise leave them off.
            frame_.View.EnableControls(true);
            frame_.View.ShowJobProgress(false);
            if (outcome.Error) ShowError(frame_.Window, *outcome.Error);
            if (!outcome.Error) frame_.Log.Show();
            if (frame_.Jobs.CloseWanted()) {
                frame_.Window.close();
                return;
            }
            // After an error or a stop the staged changes are kept, so the save can be tried
            // again.
            if (!outcome.Finished()) return;
            // Written, the changes are the patch's now.
            Change([](StagedChanges& changes) { changes.Discard(); });
            if (summary->Empty()) {
                ShowNote(frame_.Window, tr("The changes leave the volumes as they were; no patch was written."));
                return;
            }
            // The operand was worked out before the job began and captured by value, so it does
            // not depend on what the session shows now.
            frame_.OpenChain(grown, besideNext);
            frame_.ShowDone(tr("Saved %1: %2 added or changed, %3 deleted")
                                .arg(QFileInfo(target).absoluteFilePath(),
                                     QString::fromStdString(FormatNumber(summary->Written)),
                                     QString::fromStdString(FormatNumber(summary->Deleted))));
        });
}

bool StagingCommands::Accepts(const QMimeData* data) const {
    const QStringList paths = DroppedPaths(data);
    if (paths.isEmpty() || !viewMode_ || frame_.Shown.IsBusy() || frame_.Shown.TreeModel().rowCount() == 0) {
        return false;
    }
    // A single volume file is refused here so that the window can open it. Two such files, or a
    // folder whose name ends in .pak, are staged like anything else.
    return !(paths.size() == 1 && QFileInfo(paths.front()).isFile() && IsVolumeFile(paths.front()));
}

const TR3PakEntry* StagingCommands::DropFolder(QObject* watched, const QPoint& position) const {
    if (watched == tree_.viewport()) return frame_.Shown.TreeModel().EntryAt(tree_.indexAt(position));
    const QModelIndex index = list_.indexAt(position);
    const TR3PakEntry* entry = index.isValid() ? frame_.Shown.ListModel().EntryAt(index.row()) : nullptr;
    const StagedTree::Staged* staged =
        entry != nullptr && frame_.Shown.StagedView() != nullptr ? frame_.Shown.StagedView()->Of(*entry) : nullptr;
    // Only a folder row that is not marked deleted takes the drop itself. Over a file, a deleted
    // folder or blank space in the list, the drop lands in the folder current in the tree.
    if (entry != nullptr && entry->IsDirectory() && (staged == nullptr || staged->Mark != StagedMark::Deleted)) {
        return entry;
    }
    return TreeCurrent();
}

bool StagingCommands::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast holds for both cases, as Qt's drag enter event derives from its drag move
            // event.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // What the list drags out is no file to add yet; others go on to the window.
            if (drag->source() == nullptr && Accepts(drag->mimeData()) &&
                DropFolder(watched, drag->position().toPoint()) != nullptr) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true keeps the event from the view, whose own drag handling could
            // otherwise change the answer just given.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const TR3PakEntry* folder = DropFolder(watched, drop->position().toPoint());
            // Tested again at the drop, because the session may have become busy or the pointer
            // moved since the last drag event.
            if (drop->source() != nullptr || !Accepts(drop->mimeData()) || folder == nullptr) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The folder is kept as a path because the add runs later, when the tree may have been
            // filled anew; if the folder is gone by then, nothing is added. The dropped paths are
            // read now, as the mime data lasts only as long as the event.
            const std::string into = frame_.Shown.PathOf(*folder);
            const QStringList paths = DroppedPaths(drop->mimeData());
            // After the drop has ended, so that the source does not wait on the copies.
            QMetaObject::invokeMethod(
                this,
                [this, into, paths] {
                    if (const TR3PakEntry* again = frame_.Shown.EntryAt(into)) AddPaths(paths, *again);
                },
                Qt::QueuedConnection);
            return true;
        }
        // All other events go on to the view untouched.
        default: return false;
    }
}

}  // namespace zendrel::ui
