// Create and Create Patch: each runs as the window's job on the creation
// panel's folder, on its bar, with the log after it. A command returns as
// its job starts.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

#include "builder/PatchBuild.h"
#include "ui/creation/PatchDlg.h"
#include "ui/jobs/Job.h"
#include "volume/Operation.h"

class QWidget;

namespace zendrel::ui {

class CreationModePanel;
class JobRunner;
class MessageLog;

class CreationCommands {
    // The texts are the main window's, in the translations too.
    Q_DECLARE_TR_FUNCTIONS(zendrel::ui::TfrmMain)

public:
    struct Frame {
        QWidget& Window;  // the boxes' parent, closed after a job a close waited for
        CreationModePanel& Panel;
        JobRunner& Jobs;
        MessageLog& Log;
        std::function<void(const QString& text)> ShowDone;
        // The questions to the user; an empty answer is a cancel.
        const std::function<QString()>& ChooseSaveFile;
        const std::function<std::optional<PatchRequest>(const QString& folder)>& ChoosePatch;
        // The code page a base volume's names are read in.
        std::function<QString(const QString& base)> CodePageOfBase;
    };
    explicit CreationCommands(Frame frame) : frame_(std::move(frame)) {}

    void Create();
    void CreatePatch();
    // Asks before a build replaces an existing file, naming one that is no
    // volume as such; true when nothing stands there.
    bool MayReplace(const QString& target);

private:
    // Ended comes after the log, when the build has finished.
    void Build(Job::Work build, const std::function<void(const JobOutcome& outcome)>& ended);
    QString BuiltText(const QString& volume, std::uint64_t files) const;
    QString BuiltPatchText(const QString& patch, const PatchSummary& summary) const;

    Frame frame_;
};

}  // namespace zendrel::ui
