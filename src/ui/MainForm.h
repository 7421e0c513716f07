// The main window: view mode (open, browse, extract) and creation mode.
#pragma once

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>

#include "builder/R3PakDirEntry.h"
#include "platform/CodePage.h"
#include "ui/ChainListModel.h"
#include "ui/EntryModels.h"
#include "ui/LogDlg.h"
#include "ui/PatchDlg.h"
#include "ui/RootPathRules.h"
#include "ui/RunTimeStrings.h"
#include "volume/Operation.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

class BrowserActions;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Arguments without the program itself. Runs the start-up and posts the
    // deferred load of a volume named there.
    explicit TfrmMain(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The window's questions to the user; tests answer them instead.
    // An empty answer is a cancel.
    std::function<QString()> ChooseVolumeFile;
    std::function<QString()> ChooseSaveFile;
    std::function<QString(const QString& initialFolder)> ChooseFolder;
    std::function<std::optional<PatchRequest>(const QString& folder)> ChoosePatch;

    TR3PakVolume Volume;
    QStringList Log;
    TCommandLineOptions Options;
    QString FolderPath;
    RunTimeStrings Strings;
    BuildOptions BuilderFlags;  // NoCompression and NoComments, set by each create command

    QString StatusText() const { return status_->text(); }
    bool StopWanted() const { return stopRequested_; }
    DirectoryTreeModel& TreeModel() { return *treeModel_; }
    EntryListModel& ListModel() { return *listModel_; }
    ChainListModel& ChainModel() { return *chainModel_; }
    BrowserActions& Browser() { return *browser_; }

    const CodePage& Codes() const { return *codes_; }
    bool IsRunning() const { return extracting_; }
    // Decodes the names anew in the code page and keeps it in the CodePage
    // setting; the same directory and row stay selected. False, and nothing
    // changed, for a code page the system does not know or during an extraction.
    bool SetCodePage(const QString& name);
    // The tree shown: the volume's, or the merged tree of a base and its patches.
    const TR3PakEntry& ShownRoot() const;
    // The volume whose data an entry of the tree shown lies in.
    QString VolumePathOf(const TR3PakEntry& entry) const;
    // Selects Directory's node in the tree and, when Entry is another entry,
    // Entry's row in the list. Nothing happens during an extraction.
    void ShowEntry(const TR3PakEntry& entry, const TR3PakEntry& directory);
    // The open command on a file chosen elsewhere, such as one dropped onto the window.
    void OpenDroppedVolume(const QString& path);
    // The extraction of the selection, into another root folder.
    bool ExtractEntriesTo(const std::vector<const TR3PakEntry*>& entries, const QString& rootPath);

public slots:
    void btnFileNameClick(QObject* sender);
    void mmiOpenClick();
    // Opens a base volume with the patches beside it, shown as one.
    void mmiOpenWithPatchesClick();
    void mmiCloseClick();
    void EnableControls(bool enabled);

    void trvFileViewChange(const QModelIndex& node);
    void livFileViewDblClick();

    void LogMessage(TR3PakMessageKind kind, const std::string& text);
    // The same for a text already in UTF-8, as an operation reports it.
    void LogUtf8Message(TR3PakMessageKind kind, const std::string& text);
    void ResetLog();
    void ShowLog();

    // Each answers whether it ended without an error.
    bool btnExtractAllClick();
    bool btnExtractDirClick();
    bool btnExtractSelClick();
    void btnRootPathClick();

    void N1Click();
    void N2Click();
    void Button1Click();
    void mmiCreatePatchClick();
    void N6Click();
    void English1Click();
    void mmiAboutClick();
    void mmiExitClick();
    // Ends the running extraction or build after the current file.
    void mmiStopClick();
    // Reads every data block of the open volume, with progress and Stop.
    void mmiVerifyClick();

    void OnWmDoLoad();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildViewPanel();
    void BuildCreatePanel();
    void BuildMenu();
    void ApplyLanguage(Language language);
    void ApplyStoredLanguage();
    // Step 2 onwards of the open command, with Choose asking for the file.
    void OpenCommand(QObject* sender, const std::function<QString()>& choose);
    void ProposeRootFromInstallDir();
    // The volume of an open command, alone or with its patches.
    void LoadVolume(const QString& path);
    void LeaveChainMode();
    void FillTree();
    void FillList(const TR3PakEntry& directory);
    void SelectFirstNode();
    void BuildCommand(const std::function<void(OperationSink& sink)>& build);
    using ExtractFn = std::function<void(const TR3PakEntry& entry)>;
    // The frame of the three extraction commands: Check, then Body with the
    // extraction of shown entries into the root folder, the log, and the
    // panel freed again.
    bool ExtractCommand(const std::function<void(const ExtractFn& extract)>& body, const std::function<bool()>& check,
                        const QString& rootPath);
    void ShowMessage(const QString& text);
    void ShowError(const QString& text);
    bool RunGuarded(const std::function<void()>& body);
    static QStringList QtFilters(const QString& filterText);

    std::unique_ptr<CodePage> codes_;
    Language language_ = Language::Russian;
    void SetRunning(bool running);

    bool extracting_ = false;  // an extraction or a build runs
    bool stopRequested_ = false;
    bool withPatches_ = false;  // the open command at work opens a chain
    std::unique_ptr<VolumeChain> chain_;  // the chain shown, if any
    bool closeRequested_ = false;

    QWidget* ViewPanel = nullptr;
    QWidget* CreatePanel = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnFileName = nullptr;
    QTreeView* trvFileView = nullptr;
    QTreeView* livFileView = nullptr;
    QLabel* lblRootPath = nullptr;
    QLineEdit* edtRootPath = nullptr;
    QPushButton* btnRootPath = nullptr;
    QPushButton* btnExtractAll = nullptr;
    QPushButton* btnExtractDir = nullptr;
    QPushButton* btnExtractSel = nullptr;
    QProgressBar* prbExtract = nullptr;
    QLabel* status_ = nullptr;
    QTreeView* STV = nullptr;
    QFileSystemModel* folderModel_ = nullptr;
    QCheckBox* cb_Comment = nullptr;
    QCheckBox* cb_Szat = nullptr;
    QPushButton* Button1 = nullptr;
    QProgressBar* prbCreate = nullptr;  // shown only while a build runs
    QFileDialog* dlgFileName = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QAction* mmiOpen = nullptr;
    QAction* mmiOpenWithPatches = nullptr;
    QAction* mmiCreatePatch = nullptr;
    QAction* mmiClose = nullptr;
    QAction* CtrlS1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* mmiStop = nullptr;
    QAction* mmiVerify = nullptr;
    TdlgLog* dlgLog = nullptr;
    BrowserActions* browser_ = nullptr;
    DirectoryTreeModel* treeModel_ = nullptr;
    EntryListModel* listModel_ = nullptr;
    ChainListModel* chainModel_ = nullptr;
};

}  // namespace zendrel::ui
