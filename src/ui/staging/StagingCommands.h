// Editing the chain shown by staging changes over it: files and folders
// dropped onto a folder of the tree or the list, Delete, Rename (F2), New
// Folder, Undo (Ctrl+Z), Open with Application (Shift+Enter), whose saved
// file comes back as a replacement; then Save as Patch, which writes them as
// the chain's next patch and shows the chain with it, or Discard Changes.
// None of it shows until it is used.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "volume/R3PakCls.h"

class QAction;
class QMenu;
class QMimeData;
class QTreeView;

namespace zendrel::ui {

class BrowserActions;
class JobRunner;
class MessageLog;
class Session;
class SessionView;
class StagedChanges;
class ViewModePanel;

class StagingCommands : public QObject {
    Q_OBJECT
public:
    struct Frame {
        QWidget& Window;  // the boxes' parent
        Session& Shown;
        ViewModePanel& View;
        SessionView& Contents;
        BrowserActions& Browser;
        JobRunner& Jobs;
        MessageLog& Log;
        std::function<void(const QString& text)> ShowDone;
        // Shows Volumes (a chain operand, "a.pak+a.p00"), with the patches
        // beside it when Beside, in place of the chain shown.
        std::function<void(const QString& volumes, bool beside)> OpenChain;
    };
    explicit StagingCommands(Frame frame);

    // For the File menu.
    QAction* SaveAsPatch;
    QAction* Discard;
    QAction* Undo;

    // The questions to the user and the desktop's answer, which tests give
    // instead. An empty answer is a cancel.
    std::function<QString(const QString& proposed)> ChoosePatchFile;
    std::function<QString(const QString& title, const QString& name)> AskName;
    // Opens the file in the desktop's application for its type.
    std::function<bool(const QString& file)> OpenInApplication;

    // The context menus' items, for the list and the tree.
    void AddListItems(QMenu& menu, bool onRow);
    void AddTreeItems(QMenu& menu);
    void Retranslate();
    void SetViewMode(bool view);

    // Before the chain shown is left: with changes staged the user keeps
    // them for the next time, discards them or stays (false).
    bool MayLeave();
    // What commands that read the volumes' data say while changes are staged;
    // inline, as those commands are built where staging is not.
    static QString SaveOrDiscardFirst() {
        return QCoreApplication::translate(
            "zendrel::ui::StagingCommands",
            "Changes are staged: save them as a patch (File > Save as Patch…) or discard them first.");
    }

    // The files and folders on disk into the folder shown by Folder.
    void AddPaths(const QStringList& paths, const TR3PakEntry& folder);
    void DeleteSelection();
    void DeleteTreeFolder();
    void RenameCurrent();
    void MakeFolder();
    void UndoLast();
    void OpenCurrentWithApplication();
    void SavePatch();
    void DiscardAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(QWidget& view, const QKeySequence& shortcut, void (StagingCommands::*slot)());
    // Runs Change over the session and shows what it left, the same folder
    // and row selected where they still are; a failure is an error box.
    // Select names the row to select after it, when not the one selected now.
    void Change(const std::function<void(StagedChanges& changes)>& change, const std::string& select = {});
    void UpdateCommands();
    const TR3PakEntry* ListCurrent() const;
    const TR3PakEntry* TreeCurrent() const;
    // The folder a drop at Position of Watched lands in; null for none.
    const TR3PakEntry* DropFolder(QObject* watched, const QPoint& position) const;
    bool Accepts(const QMimeData* data) const;
    void OpenedFileChanged(const QString& file);
    QString AskForName(const QString& title, const QString& name);
    // Whether Name names one entry in its folder; a name that does not is told.
    bool IsName(const QString& name);

    Frame frame_;
    QTreeView& tree_;
    QTreeView& list_;
    bool viewMode_ = true;
    QAction* listDelete_;
    QAction* listRename_;
    QAction* listNewFolder_;
    QAction* listOpenWith_;
    QAction* treeDelete_;
    QAction* treeRename_;
    QAction* treeNewFolder_;
    // Files opened in their applications, each with the chain and path it came from.
    std::unique_ptr<QTemporaryDir> opened_;
    QFileSystemWatcher watcher_;
    struct Opened {
        std::vector<std::string> Volumes;
        std::string Path;
        // The file as last staged, or extracted: a save that leaves both
        // is none.
        QDateTime Saved;
        qint64 Size;
    };
    std::map<QString, Opened> openedFiles_;
};

}  // namespace zendrel::ui
