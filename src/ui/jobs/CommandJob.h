// A command's work as the window's one job: the log emptied first, the job
// run, and how it ended, a stop noted in the log.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "volume/Operation.h"

class QProgressBar;

namespace zendrel::ui {

class JobRunner;
class MessageLog;

struct JobOutcome {
    std::uint64_t Steps = 0;
    bool Stopped = false;
    std::optional<QString> Error;
    bool Finished() const { return !Stopped && !Error; }
};

// StoppedText is the log's line for a stop ("Stopped after {} files.").
JobOutcome RunCommandJob(JobRunner& jobs, MessageLog& log, const std::function<void(OperationSink& sink)>& work,
                         QProgressBar& bar, bool sizeBar, const char* stoppedText);

}  // namespace zendrel::ui
