// What the view panel offers besides its buttons: Find, Preview, Properties,
// the code page of names, context menus on the tree and the list, and keys
// in them (Enter opens a row, Backspace and Alt+Up go to the parent). None
// of it shows until it is used. The extractions it offers are the window's:
// it asks for them.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/common/RunTimeStrings.h"
#include "volume/R3PakCls.h"

class QAction;
class QMenu;
class QModelIndex;
class QPoint;
class QTreeView;

namespace zendrel::ui {

class CodePageMenu;
class FindDialog;
class PreviewDialog;
class Session;

class BrowserActions : public QObject {
    Q_OBJECT
public:
    // Window is the parent of the dialogs.
    BrowserActions(Session& session, QWidget& window, QTreeView& tree, QTreeView& list);

    // For the File menu; both act only in the view mode, with a volume shown.
    QAction* Find;
    QAction* Preview;
    CodePageMenu* CodePages;
    // Checked, extraction leaves the files that stand at its targets as they
    // are; the window keeps the choice in the settings.
    QAction* KeepExisting;

    // Further items at the end of the list's and the tree's context menus.
    std::function<void(QMenu& menu, bool onRow)> ExtendListMenu;
    std::function<void(QMenu& menu)> ExtendTreeMenu;

    // Another command that has nothing to act on while no volume is shown.
    void NeedsVolume(QAction& command);

    // The captions in the interface language installed now.
    void Retranslate();
    void SetViewMode(bool view);

    // The list's focused file in the preview window.
    void PreviewCurrent();
    void ShowProperties(const TR3PakEntry& entry);
    void DetectCodePage();
    void GoUp();
    // Selects Directory's node in the tree and, when Entry is another entry,
    // Entry's row in the list. Nothing happens while the session is busy.
    void ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory);
    // The list's focused directory in the tree.
    void EnterListDirectory();
    // Another volume is shown, or none: Find starts afresh.
    void VolumeChanged();

    // Created at their first use; null before.
    FindDialog* FindWindow() const { return find_; }
    PreviewDialog* PreviewWindow() const { return preview_; }

signals:
    void ExtractSelectionRequested();
    void ExtractDirectoryRequested();
    // Into a root folder still to be chosen, under Title, the entries named
    // relative to the directory RelativeTo names (see ExtractOptions).
    void ExtractToRequested(const std::vector<const TR3PakEntry*>& entries, const QString& title,
                            const std::string& relativeTo);
    // The user picked the code page: every later volume is read in it too.
    void CodePageMadeDefault(const QString& name);

private:
    QAction* AddAction(QWidget& view, const QKeySequence& shortcut, void (BrowserActions::*slot)());
    void ShowListMenu(const QPoint& position);
    void ShowTreeMenu(const QPoint& position);
    void OpenListRow();
    void OnListDoubleClick(const QModelIndex& index);
    void ShowFind();
    void ChooseCodePage(const QString& name);
    void ExtractListTo();
    void ExtractTreeTo();
    void CopyListNames();
    void CopyTreeName();
    void ListProperties();
    void TreeProperties();
    // Enables the commands that need a volume as one is shown or not.
    void UpdateVolumeCommands();
    const TR3PakEntry* ListCurrent() const;
    const TR3PakEntry* TreeCurrent() const;
    static QString UnknownCodePageText(const QString& name);
    // The entry's name for captions: its full name decoded, or sRoot / sUnnamed.
    QString Caption(const TR3PakEntry& entry) const;

    Session& session_;
    QWidget& window_;
    RunTimeStrings strings_;
    QTreeView& tree_;
    QTreeView& list_;
    FindDialog* find_ = nullptr;
    PreviewDialog* preview_ = nullptr;
    bool viewMode_ = true;
    std::vector<QAction*> volumeCommands_;

    QAction* listExtract_;
    QAction* listExtractTo_;
    QAction* listCopyName_;
    QAction* listProperties_;
    QAction* treeExtract_;
    QAction* treeExtractTo_;
    QAction* treePreview_;
    QAction* treeCopyName_;
    QAction* treeProperties_;
};

}  // namespace zendrel::ui
