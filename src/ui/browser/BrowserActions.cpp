/*
 * Turns menu choices, shortcuts and clicks on the directory tree and the entry list into steps on
 * the session and the two views. A command reads its view's current index or selected rows, asks
 * the session's models for the entries behind them, and then opens a dialog, fills the clipboard
 * or emits a request; extraction is only requested here, not carried out. Navigation moves the
 * tree's current node first and looks up the list's row afterwards. The constructor leaves the
 * actions without captions, so Retranslate has to run before the menus are shown and again after a
 * change of language.
 */
#include "ui/browser/BrowserActions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

#include "ui/codepages/CodePageGuess.h"
#include "ui/codepages/CodePageMenu.h"
#include "ui/common/MessageBox.h"
#include "ui/common/ViewAction.h"
#include "ui/find/FindDialog.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/browser/PropertiesDialog.h"
#include "ui/session/Session.h"
#include "ui/staging/StagingCommands.h"

namespace zendrel::ui {

namespace {

QString Plain(QString caption) { return caption.remove('&'); }

// The command's caption without its access key and its ellipsis: "Extract &to…" -> "Extract to".
QString ChooserTitle(const QAction& command) { return Plain(command.text()).remove(QChar(0x2026)).trimmed(); }

}  // namespace

// The window becomes the QObject parent and so deletes this object with its actions. Session and
// both views are held by reference and have to outlive it.
BrowserActions::BrowserActions(Session& session, QWidget& window, QTreeView& tree, QTreeView& list)
    : QObject(&window), session_(session), window_(window), tree_(tree), list_(list) {
    Find = new QAction(this);
    Find->setObjectName("mmiFind");
    Find->setShortcut(QKeySequence::Find);
    connect(Find, &QAction::triggered, this, &BrowserActions::ShowFind);
    Preview = new QAction(this);
    Preview->setObjectName("mmiPreview");
    Preview->setShortcut(QKeySequence(Qt::Key_F3));
    connect(Preview, &QAction::triggered, this, &BrowserActions::PreviewCurrent);
    KeepExisting = new QAction(this);
    KeepExisting->setObjectName("mmiKeepExisting");
    KeepExisting->setCheckable(true);
    CodePages = new CodePageMenu(&window);
    CodePages->SetCurrent(QString::fromStdString(session.Codes().Name()));
    connect(CodePages, &CodePageMenu::CodePageChosen, this, &BrowserActions::ChooseCodePage);
    connect(CodePages, &CodePageMenu::DetectRequested, this, &BrowserActions::DetectCodePage);

    // The null slot makes AddAction skip its own connect, so the trigger is wired once, by the
    // line that follows. The tree's extract action is built the same way.
    listExtract_ = AddAction(list, {}, nullptr);
    connect(listExtract_, &QAction::triggered, this, &BrowserActions::ExtractSelectionRequested);
    listExtractTo_ = AddAction(list, {}, &BrowserActions::ExtractListTo);
    listCopyName_ = AddAction(list, QKeySequence::Copy, &BrowserActions::CopyListNames);
    listProperties_ = AddAction(list, QKeySequence(Qt::ALT | Qt::Key_Return), &BrowserActions::ListProperties);
    treeExtract_ = AddAction(tree, {}, nullptr);
    connect(treeExtract_, &QAction::triggered, this, &BrowserActions::ExtractDirectoryRequested);
    treeExtractTo_ = AddAction(tree, {}, &BrowserActions::ExtractTreeTo);
    treePreview_ = AddAction(tree, {}, nullptr);
    treePreview_->setEnabled(false);  // directories have no content to show
    treeCopyName_ = AddAction(tree, QKeySequence::Copy, &BrowserActions::CopyTreeName);
    treeProperties_ = AddAction(tree, QKeySequence(Qt::ALT | Qt::Key_Return), &BrowserActions::TreeProperties);
    // Return on the main keys and Enter on the keypad are different key codes in Qt, so the list
    // needs an action for both.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        AddAction(list, key, &BrowserActions::OpenListRow);
    }
    // Both views get the keys, but GoUp starts from the tree's node in either case, so it does the
    // same wherever the focus is.
    for (QTreeView* view : {&list, &tree}) {
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up)}) {
            AddAction(*view, key, &BrowserActions::GoUp);
        }
    }

    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &BrowserActions::ShowListMenu);
    tree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&tree, &QWidget::customContextMenuRequested, this, &BrowserActions::ShowTreeMenu);
    connect(&list, &QAbstractItemView::doubleClicked, this, &BrowserActions::OnListDoubleClick);
    // Find may still hold results from before the reset, so it is invalidated along with the
    // refresh of the commands. The dialog is created on first use, hence the null test.
    connect(&session.TreeModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (find_ != nullptr) find_->Invalidate();
        UpdateVolumeCommands();
    });
    // This assignment replaces the whole list, so it has to come before the first NeedsVolume,
    // which appends to it.
    volumeCommands_ = {Find, Preview};
    UpdateVolumeCommands();
}

// Keeps the bare pointer, so the command must live as long as this object is used. Its enabled
// state belongs to UpdateVolumeCommands from then on: a setEnabled made elsewhere lasts only until
// the next reset of the tree or change of mode.
void BrowserActions::NeedsVolume(QAction& command) {
    volumeCommands_.push_back(&command);
    UpdateVolumeCommands();
}

// A volume is shown when the tree has its root, also one that holds nothing.
void BrowserActions::UpdateVolumeCommands() {
    const bool shown = session_.TreeModel().rowCount() > 0;
    // Both conditions count: with a volume shown but the view mode off, the commands are disabled,
    // and a switch back to view mode enables them without a new load.
    for (QAction* command : volumeCommands_) command->setEnabled(shown && viewMode_);
}

QAction* BrowserActions::AddAction(QWidget& view, const QKeySequence& shortcut, void (BrowserActions::*slot)()) {
    QAction* action = AddViewAction(*this, view, shortcut);
    if (slot != nullptr) connect(action, &QAction::triggered, this, slot);
    return action;
}

// Besides the captions this renews strings_, from which Caption takes the texts for nameless
// entries. Preview's text is set before treePreview_ copies it, and the folder chooser's title is
// derived from the "Extract to" caption when needed, so both follow the language.
void BrowserActions::Retranslate() {
    strings_ = RunTimeStrings::Current();
    Find->setText(tr("&Find…"));
    Preview->setText(tr("&Preview"));
    for (QAction* extract : {listExtract_, treeExtract_}) extract->setText(tr("&Extract"));
    for (QAction* extractTo : {listExtractTo_, treeExtractTo_}) extractTo->setText(tr("Extract &to…"));
    treePreview_->setText(Preview->text());
    for (QAction* copy : {listCopyName_, treeCopyName_}) copy->setText(tr("&Copy name"));
    for (QAction* properties : {listProperties_, treeProperties_}) properties->setText(tr("P&roperties"));
    KeepExisting->setText(tr("&Keep existing files"));
}

void BrowserActions::SetViewMode(bool view) {
    viewMode_ = view;
    UpdateVolumeCommands();
}

const TR3PakEntry* BrowserActions::ListCurrent() const {
    return session_.ListModel().EntryAt(list_.currentIndex().row());
}

const TR3PakEntry* BrowserActions::TreeCurrent() const { return session_.TreeModel().EntryAt(tree_.currentIndex()); }

QString BrowserActions::Caption(const TR3PakEntry& entry) const {
    // Names are stored as bytes in the volume's code page; the result therefore changes with the
    // session's code page and must not be kept across a switch.
    if (!entry.Name.empty()) return QString::fromStdString(session_.Codes().ToUtf8Lossy(entry.Name));
    // The root is told by its address, not by its empty name, since other entries may be nameless
    // too.
    return &entry == &session_.Root() ? strings_.sRoot : strings_.sUnnamed;
}

void BrowserActions::ShowListMenu(const QPoint& position) {
    const TR3PakEntry* current = ListCurrent();
    // A click on the empty area below the rows can leave an earlier row current, so the position
    // is tested as well. The null test also protects the dereference of current further down.
    const bool onRow = list_.indexAt(position).isValid() && current != nullptr;
    for (QAction* action : {listExtract_, listExtractTo_, listCopyName_, listProperties_}) action->setEnabled(onRow);
    QMenu menu;
    menu.addActions({listExtract_, listExtractTo_});
    menu.addSeparator();
    // The menu gets its own preview action because this one also depends on the row clicked, while
    // the state of Preview follows the volume and the mode. It belongs to the local menu and goes
    // away with it.
    QAction* preview = menu.addAction(Preview->text(), this, &BrowserActions::PreviewCurrent);
    preview->setShortcut(Preview->shortcut());
    preview->setEnabled(onRow && !current->IsDirectory() && Preview->isEnabled());
    menu.addActions({listCopyName_});
    menu.addSeparator();
    menu.addActions({listProperties_});
    // The extension is optional and runs before exec, so what it adds appears in this menu, below
    // a separator of its own.
    if (ExtendListMenu) {
        menu.addSeparator();
        ExtendListMenu(menu, onRow);
    }
    menu.exec(list_.viewport()->mapToGlobal(position));
}

void BrowserActions::ShowTreeMenu(const QPoint& position) {
    const QModelIndex node = tree_.indexAt(position);
    if (!node.isValid()) return;
    // The tree's commands act on the current node, so the node under the pointer is made current
    // before the menu opens.
    tree_.setCurrentIndex(node);
    QMenu menu;
    menu.addActions({treeExtract_, treeExtractTo_});
    menu.addSeparator();
    menu.addActions({treePreview_, treeCopyName_});
    menu.addSeparator();
    menu.addActions({treeProperties_});
    if (ExtendTreeMenu) {
        menu.addSeparator();
        ExtendTreeMenu(menu);
    }
    menu.exec(tree_.viewport()->mapToGlobal(position));
}

void BrowserActions::OpenListRow() {
    const TR3PakEntry* current = ListCurrent();
    if (current == nullptr) return;
    if (current->IsDirectory()) {
        EnterListDirectory();
    } else {
        PreviewCurrent();
    }
}

void BrowserActions::OnListDoubleClick(const QModelIndex& index) {
    const TR3PakEntry* entry = session_.ListModel().EntryAt(index.row());
    // A double click on a directory is left alone here; only a file leads to the preview.
    if (entry != nullptr && !entry->IsDirectory()) PreviewCurrent();
}

// Shows the parent and selects the directory just left in the list: from a/b it goes to a with the
// row of b selected, so Enter leads back down. Nothing happens when either entry is missing.
void BrowserActions::GoUp() {
    const QModelIndex node = tree_.currentIndex();
    const QModelIndex parent = node.parent();
    const TR3PakEntry* left = session_.TreeModel().EntryAt(node);
    const TR3PakEntry* above = session_.TreeModel().EntryAt(parent);
    if (left == nullptr || above == nullptr) return;
    ShowEntry(*left, *above);
}

void BrowserActions::ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory) {
    if (session_.IsBusy()) return;
    const QModelIndex node = session_.TreeModel().IndexOf(&directory);
    if (!node.isValid()) return;
    tree_.setCurrentIndex(node);
    tree_.scrollTo(node);
    // When both arguments are the same entry, a directory is being opened itself, and there is no
    // row to select.
    if (&entry == &directory) return;
    // Asked only after the tree has moved, because the list has to hold the rows of the new
    // directory by then.
    const int row = session_.ListModel().RowOf(&entry);
    if (row < 0) return;
    const QModelIndex index = list_.model()->index(row, 0);
    // Clearing the old selection keeps a later extraction or copy to this row alone. The Rows flag
    // is needed because selectedRows reports a row only when all its columns are selected.
    list_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_.scrollTo(index);
}

void BrowserActions::EnterListDirectory() {
    const QModelIndex focused = list_.currentIndex();
    if (!focused.isValid()) return;
    const TR3PakEntry* entry = session_.ListModel().EntryAt(focused.row());
    if (entry == nullptr || !entry->IsDirectory()) return;
    const QModelIndex node = session_.TreeModel().IndexOf(entry);
    if (node.isValid()) tree_.setCurrentIndex(node);
}

void BrowserActions::PreviewCurrent() {
    const TR3PakEntry* entry = ListCurrent();
    // Enter and double click come here without passing through the Preview action, so its enabled
    // state is tested again.
    if (entry == nullptr || entry->IsDirectory() || !Preview->isEnabled()) return;
    // The preview reads an entry from its volume, which an added or replaced one is not in.
    if (session_.VolumePathOf(*entry).isEmpty()) return ShowNote(window_, StagingCommands::SaveOrDiscardFirst());
    // One preview window is created on first use and then reused; raise and activateWindow bring
    // it forward when it is already open behind another.
    if (preview_ == nullptr) {
        preview_ = new PreviewDialog(&window_);
    }
    preview_->Show(session_.VolumePathOf(*entry).toStdString(), *entry, Caption(*entry), session_.Codes());
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void BrowserActions::ShowProperties(const TR3PakEntry& entry) {
    PropertiesDialog dialog(&window_, entry, Caption(entry), session_.Codes());
    dialog.exec();
}

void BrowserActions::ListProperties() {
    if (const TR3PakEntry* entry = ListCurrent()) ShowProperties(*entry);
}

void BrowserActions::TreeProperties() {
    if (const TR3PakEntry* entry = TreeCurrent()) ShowProperties(*entry);
}

void BrowserActions::ShowFind() {
    if (!Find->isEnabled()) return;
    if (find_ == nullptr) {
        // The dialog outlives a change of volume, so it gets functions that ask the session when
        // called, not the root and code page of the moment it was created.
        find_ = new FindDialog(
            &window_, [this](NameIndex& index) { index.Build(session_.Root(), session_.Codes()); },
            [this](const TR3PakEntry& entry) { return session_.VolumePathOf(entry); });
        connect(find_, &FindDialog::EntryChosen, this, [this](const TR3PakEntry* entry, const TR3PakEntry* directory) {
            // A directory found is opened itself, with no row selected; for a file its directory
            // is opened and the file's row selected.
            ShowEntry(*entry, entry->IsDirectory() ? *entry : *directory);
        });
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
    find_->FocusQuery();
}

void BrowserActions::VolumeChanged() {
    // Before the first ShowFind there is nothing to restart.
    if (find_ != nullptr) find_->Restart();
}

void BrowserActions::ExtractListTo() {
    std::vector<const TR3PakEntry*> selected;
    QModelIndexList rows = list_.selectionModel()->selectedRows();
    // selectedRows promises no order, so rows picked as 5, 2 are passed on as 2, 5, the order seen
    // in the list.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        if (const TR3PakEntry* entry = session_.ListModel().EntryAt(row.row())) selected.push_back(entry);
    }
    const TR3PakEntry* shown = TreeCurrent();
    if (selected.empty() || shown == nullptr) return;
    emit ExtractToRequested(selected, ChooserTitle(*listExtractTo_), shown->Name);
}

// A directory lands in the folder chosen as itself, as the file managers extract it.
void BrowserActions::ExtractTreeTo() {
    const TR3PakEntry* entry = TreeCurrent();
    if (entry == nullptr) return;
    const TR3PakEntry* parent = session_.TreeModel().EntryAt(tree_.currentIndex().parent());
    // The last argument names the directory that holds the entry, as in ExtractListTo, and is
    // empty for a node without a parent.
    emit ExtractToRequested({entry}, ChooserTitle(*treeExtractTo_), parent != nullptr ? parent->Name : std::string());
}

void BrowserActions::CopyListNames() {
    QStringList names;
    QModelIndexList rows = list_.selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        if (const TR3PakEntry* entry = session_.ListModel().EntryAt(row.row())) names << Caption(*entry);
    }
    // One caption goes on each line. With no row selected the clipboard keeps its content.
    if (!names.isEmpty()) QGuiApplication::clipboard()->setText(names.join('\n'));
}

void BrowserActions::CopyTreeName() {
    if (const TR3PakEntry* entry = TreeCurrent()) QGuiApplication::clipboard()->setText(Caption(*entry));
}

// Staged changes and a busy session both refuse the switch, but only the first is explained to the
// user. CodePageMadeDefault is emitted solely after a successful choice made here; DetectCodePage
// does not emit it, so a detected code page is not announced as the default.
void BrowserActions::ChooseCodePage(const QString& name) {
    if (session_.Staged()) {
        ShowNote(window_, StagingCommands::SaveOrDiscardFirst());
    } else if (!session_.IsBusy()) {
        // An extraction or a build names its files in the code page it began with.
        if (session_.SetCodePage(name)) {
            emit CodePageMadeDefault(name);
        } else {
            MessageBox::Show(&window_, QMessageBox::Warning, Plain(CodePages->title()), UnknownCodePageText(name));
        }
    }
    // Runs on every path, so after a refused or failed choice the menu again marks the code page
    // really in use.
    CodePages->SetCurrent(QString::fromStdString(session_.Codes().Name()));
}

QString BrowserActions::UnknownCodePageText(const QString& name) {
    return tr("Code page %1 is not available.").arg(name);
}

void BrowserActions::DetectCodePage() {
    if (session_.IsBusy()) return;
    if (session_.Staged()) return ShowNote(window_, StagingCommands::SaveOrDiscardFirst());
    const CodePageGuess guess = GuessNamesCodePage(session_.Root());
    const QString current = QString::fromStdString(session_.Codes().Name());
    QString text;
    // No name has two causes with different messages: plain ASCII names give nothing to tell code
    // pages apart, while other names were simply not recognised. The session stays as it is in
    // both cases.
    if (guess.Name.empty()) {
        text = guess.Ascii
                   ? tr("The names are plain ASCII and read the same in every code page; %1 stays.").arg(current)
                   : tr("The code page of the names could not be told; %1 stays.").arg(current);
    } else {
        const QString name = QString::fromStdString(guess.Name);
        // A guess can still fail here when the system does not know the code page; the message
        // then says so instead of claiming the switch.
        text = session_.SetCodePage(name)
                   ? tr("The names are written in code page %1; it is now in use for this volume.").arg(name)
                   : UnknownCodePageText(name);
        CodePages->SetCurrent(QString::fromStdString(session_.Codes().Name()));
    }
    MessageBox::Show(&window_, QMessageBox::Information, Plain(CodePages->title()), text);
}

}  // namespace zendrel::ui
