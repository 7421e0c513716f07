// The main window: it composes the view and creation panels, the menu, the
// status bar and the log, opens and closes volumes, runs the extraction and
// build commands, and switches the interface language.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "builder/PatchBuild.h"
#include "builder/R3PakDirEntry.h"
#include "platform/CodePage.h"
#include "ui/browser/ChainListModel.h"
#include "ui/browser/EntryModels.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"
#include "ui/creation/PatchDlg.h"
#include "ui/browser/RootPathRules.h"
#include "ui/frame/RunTimeStrings.h"
#include "volume/Operation.h"
#include "volume/R3PakCls.h"
#include "volume/VolumeChain.h"

class QActionGroup;
class QFileDialog;
class QProgressBar;

namespace zendrel::ui {

class BrowserActions;
class CreationModePanel;
class ViewModePanel;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Arguments without the program itself. Runs the start-up and posts the
    // deferred load of a volume named there.
    explicit TfrmMain(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The window's questions to the user, answered by its dialogs unless
    // tests answer them instead. An empty answer is a cancel.
    void SetChooseVolumeFile(std::function<QString()> answer) { chooseVolumeFile_ = std::move(answer); }
    void SetChooseSaveFile(std::function<QString()> answer) { chooseSaveFile_ = std::move(answer); }
    void SetChooseFolder(std::function<QString(const QString& initialFolder, const QString& title)> answer) {
        chooseFolder_ = std::move(answer);
    }
    void SetChoosePatch(std::function<std::optional<PatchRequest>(const QString& folder)> answer) {
        choosePatch_ = std::move(answer);
    }
    // The folder question, also asked for an extraction into another folder.
    QString ChooseFolder(const QString& initialFolder, const QString& title) const {
        return chooseFolder_(initialFolder, title);
    }

    // The volume shown alone: a chain of one, or of none.
    const VolumeChain& Volume() const { return volume_; }
    // The messages of the last operation; tests also fill it to see it shown.
    MessageLog& Log() { return log_; }
    const QString& FolderPath() const { return folderPath_; }
    const RunTimeStrings& Strings() const { return strings_; }

    QString StatusText() const { return status_->text(); }
    DirectoryTreeModel& TreeModel() { return *treeModel_; }
    EntryListModel& ListModel() { return *listModel_; }
    ChainListModel& ChainModel() { return *chainModel_; }
    BrowserActions& Browser() { return *browser_; }

    const CodePage& Codes() const { return *codes_; }
    bool IsRunning() const { return jobs_.IsRunning(); }
    // How far a code page set for the names holds: for the volume (or chain)
    // shown only, as a detected one does, or also as the CodePage setting
    // every later volume is read in, as one the user picks does.
    enum class CodePageReach { ShownVolume, Default };
    // Decodes the names anew in the code page; the same directory and row
    // stay selected. False, and nothing changed, for a code page the system
    // does not know or during an extraction.
    bool SetCodePage(const QString& name, CodePageReach reach);
    // The code page a base volume's names are read in, and so a patch of it
    // written in: the one in use when it is the volume shown, else the setting.
    QString CodePageOfBase(const QString& base) const;
    // The tree shown: the volume's, or the merged tree of a base and its patches.
    const TR3PakEntry& ShownRoot() const;
    const VolumeChain& ShownChain() const;
    // The volume whose data an entry of the tree shown lies in.
    QString VolumePathOf(const TR3PakEntry& entry) const;
    // Selects Directory's node in the tree and, when Entry is another entry,
    // Entry's row in the list. Nothing happens during an extraction.
    void ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory);
    // The open command on a file chosen elsewhere, such as one dropped onto the window.
    void OpenDroppedVolume(const QString& path);
    // The extraction of the selection, into another root folder, named
    // relative to the directory RelativeTo names (see ExtractOptions).
    bool ExtractEntriesTo(const std::vector<const TR3PakEntry*>& entries, const QString& rootPath,
                          const std::string& relativeTo = {});

public slots:
    void livFileViewDblClick();
    // Each answers whether it ended without an error.
    bool btnExtractDirClick();
    bool btnExtractSelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void btnFileNameClick();
    void mmiOpenClick();
    // Opens a base volume with the patches beside it, shown as one.
    void mmiOpenWithPatchesClick();
    void mmiCloseClick();
    void trvFileViewChange(const QModelIndex& node);
    bool btnExtractAllClick();
    void btnRootPathClick();
    void mmiViewModeClick();
    void mmiCreateModeClick();
    void btnCreateClick();
    void mmiCreatePatchClick();
    void mmiAboutClick();
    void mmiExitClick();
    // Ends the running extraction or build after the current file.
    void mmiStopClick();
    // Reads every data block of the open volume, with progress and Stop.
    void mmiVerifyClick();
    void OnWmDoLoad();

private:
    void BuildMenu();
    void BuildDialogs();
    // Stores the language and makes the interface speak it.
    void ApplyLanguage(const QString& code);
    void ApplyStoredLanguage();
    void RetranslateUi();
    static void SetFilter(QFileDialog& dialog, const QString& filter);
    // Where the open command takes the volume's path from: Choose, or the
    // command line (with its root folder, and only when it names a file).
    enum class OpenFrom { Chooser, CommandLine };
    // Whether the patches beside the volume are opened with it, shown as one.
    enum class Patches { None, Beside };
    // Step 2 onwards of the open command.
    void OpenCommand(OpenFrom from, const std::function<QString()>& choose, Patches patches);
    void ProposeRootFromInstallDir();
    // The volume of an open command, alone or with its patches.
    void LoadVolume(const QString& path, Patches patches);
    void LeaveChainMode();
    // Each volume opened is read in the CodePage setting, whatever the one before was read in.
    void UseStoredCodePage();
    void ShowCodePageInUse();
    void FillTree();
    void FillList(const TR3PakEntry& directory);
    void SelectFirstNode();
    void LogMessage(TR3PakMessageKind kind, const std::string& text);
    struct JobOutcome {
        std::uint64_t Steps = 0;
        bool Stopped = false;
        std::optional<QString> Error;
        bool Finished() const { return !Stopped && !Error; }
    };
    // Work as the window's one job, the log emptied first and a stop noted
    // in it with StoppedText ("Stopped after %1 files.").
    JobOutcome RunJob(const std::function<void(OperationSink& sink)>& work, QProgressBar& bar, bool sizeBar,
                      const QString& stoppedText);
    using ExtractFn = std::function<void(const TR3PakEntry& entry)>;
    // One extraction command: Check answers whether there is anything to
    // do; Body hands each entry to extract to its argument.
    // Then its error, if any, and the close that waited for its end.
    bool ExtractCommand(const std::function<void(const ExtractFn& extract)>& body, const std::function<bool()>& check,
                        const QString& rootPath, const std::string& relativeTo = {});
    JobOutcome BuildCommand(const std::function<void(OperationSink& sink)>& build);
    void HoldCommands(bool running);
    void ShowDone(const QString& text);
    QString ExtractedText(std::uint64_t files, const QString& rootPath) const;
    QString PartlyExtractedText(std::uint64_t files, std::uint64_t of, const QString& rootPath) const;
    QString BuiltText(const QString& volume, std::uint64_t files) const;
    QString BuiltPatchText(const QString& patch, const PatchSummary& summary) const;
    // Asks before a build replaces an existing file, naming one that is no
    // volume as such; true when nothing stands there.
    bool MayReplace(const QString& target);
    void ShowMessage(const QString& text);
    void ShowError(const QString& text);
    bool RunGuarded(const std::function<void()>& body);
    static QStringList QtFilters(const QString& filterText);

    std::function<QString()> chooseVolumeFile_;
    std::function<QString()> chooseSaveFile_;
    std::function<QString(const QString& initialFolder, const QString& title)> chooseFolder_;
    std::function<std::optional<PatchRequest>(const QString& folder)> choosePatch_;

    VolumeChain volume_;  // the volume shown alone, if any
    MessageLog log_;
    QString folderPath_;
    TCommandLineOptions options_;
    RunTimeStrings strings_;
    BuildOptions builderFlags_;  // NoCompression and NoComments, set by each create command

    std::unique_ptr<CodePage> codes_;
    JobRunner jobs_;
    std::vector<QAction*> heldCommands_;  // disabled while a job runs
    std::unique_ptr<VolumeChain> chain_;  // the chain shown, if any

    DirectoryTreeModel* treeModel_ = nullptr;
    EntryListModel* listModel_ = nullptr;
    ChainListModel* chainModel_ = nullptr;
    ViewModePanel* ViewPanel = nullptr;
    CreationModePanel* CreatePanel = nullptr;
    QLabel* status_ = nullptr;
    QLabel* done_ = nullptr;  // what the last command did, for a while
    QTimer doneShown_;
    QFileDialog* dlgFileName = nullptr;
    QFileDialog* dlgSaveVolume = nullptr;
    QAction* mmiOpen = nullptr;
    QAction* mmiOpenWithPatches = nullptr;
    QAction* mmiCreatePatch = nullptr;
    QAction* mmiClose = nullptr;
    QAction* mmiCreate = nullptr;
    QAction* mmiViewMode = nullptr;
    QAction* mmiCreateMode = nullptr;
    QAction* mmiStop = nullptr;
    QAction* mmiVerify = nullptr;
    QAction* mmiExit = nullptr;
    QAction* mmiAbout = nullptr;
    QActionGroup* languages_ = nullptr;
    BrowserActions* browser_ = nullptr;
};

}  // namespace zendrel::ui
