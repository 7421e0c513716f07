// The frame of both builds, a volume and a patch: the creation panel held
// still, its bar shown only while the build runs, the log emptied, a stop
// noted in the log, and the panel freed again, also after an error. The log
// is shown after a build that ended without an error.
#pragma once

#include <QString>
#include <functional>

#include "volume/Operation.h"

namespace zendrel::ui {

class CreationModePanel;
class MessageLog;
class RunningWork;

class BuildRun {
public:
    BuildRun(CreationModePanel& panel, MessageLog& log, RunningWork& work) : panel_(panel), log_(log), work_(work) {}

    // ShowError hears an error while the bar still shows how far the build
    // got. Answers whether the build ended without an error.
    bool Run(const std::function<void(OperationSink& sink)>& build,
             const std::function<void(const QString& error)>& showError);

private:
    CreationModePanel& panel_;
    MessageLog& log_;
    RunningWork& work_;
};

}  // namespace zendrel::ui
