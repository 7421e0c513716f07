// The main window: it composes the view and creation panels, the menu, the
// status bar and the log around the session, opens and closes volumes, hands
// the extraction and build commands their frame, and switches the interface
// language.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/common/RunTimeStrings.h"
#include "ui/creation/PatchDlg.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"
#include "ui/browser/RootPathRules.h"
#include "volume/R3PakCls.h"

class QActionGroup;
class QFileDialog;

namespace zendrel::ui {

class BrowserActions;
class CreationCommands;
class CreationModePanel;
class DoneNote;
class ExtractionCommands;
class OpenCommands;
class Session;
class SessionView;
class StagingCommands;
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

    // The volume or chain shown, its code page and models.
    Session& Shown() { return *session_; }
    // The messages of the last operation; tests also fill it to see it shown.
    MessageLog& Log() { return log_; }
    const QString& FolderPath() const { return folderPath_; }
    const RunTimeStrings& Strings() const { return strings_; }
    QString StatusText() const { return status_->text(); }
    BrowserActions& Browser() { return *browser_; }
#if ZENDREL_STAGING
    StagingCommands& Staging() { return *staging_; }
#endif

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void btnFileNameClick();
    // Opens a base volume with the patches beside it, shown as one.
    void mmiOpenWithPatchesClick();
    void mmiCloseClick();
    void btnRootPathClick();
    void mmiViewModeClick();
    void mmiCreateModeClick();
    void btnCreateClick();
    void mmiCreatePatchClick();
    void mmiAboutClick();
    void mmiExitClick();
    // Ends the running extraction or build after the current file.
    void mmiStopClick();
    void mmiVerifyClick();
    void OnWmDoLoad();

private:
    void BuildMenu();
    void BuildDialogs();
    void BuildCommands();
#if ZENDREL_STAGING
    void BuildStaging();
#endif
    // Whether the staged changes, if any, let the window leave what it shows.
    bool MayLeaveStaged();
    // Stores the language and makes the interface speak it.
    void ApplyLanguage(const QString& code);
    void RetranslateUi();
    void ProposeRootFromInstallDir();
    // The names read anew: the same directory and row stay selected.
    void RefillNames();
    // The code page a base volume's names are read in, and so a patch of it
    // written in: the one in use when it is the volume shown, else the setting.
    QString CodePageOfBase(const QString& base) const;
    // The folder chosen under Title; see BrowserActions::ExtractToRequested.
    void ExtractTo(const std::vector<const TR3PakEntry*>& entries, const QString& title, const std::string& relativeTo);
    void HoldCommands(bool running);

    std::function<QString()> chooseVolumeFile_;
    std::function<QString()> chooseSaveFile_;
    std::function<QString(const QString& initialFolder, const QString& title)> chooseFolder_;
    std::function<std::optional<PatchRequest>(const QString& folder)> choosePatch_;

    Session* session_;
    MessageLog log_;
    QString folderPath_;
    TCommandLineOptions options_;
    RunTimeStrings strings_;
    JobRunner jobs_;
    std::unique_ptr<SessionView> view_;
    std::unique_ptr<OpenCommands> open_;
    std::unique_ptr<ExtractionCommands> extraction_;
    std::unique_ptr<CreationCommands> creation_;
    std::vector<QAction*> heldCommands_;  // disabled while a job runs

    ViewModePanel* ViewPanel = nullptr;
    CreationModePanel* CreatePanel = nullptr;
    QLabel* status_ = nullptr;
    DoneNote* done_ = nullptr;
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
#if ZENDREL_STAGING
    StagingCommands* staging_ = nullptr;
#endif
};

}  // namespace zendrel::ui
