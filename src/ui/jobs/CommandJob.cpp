/*
 * Empties the log, runs the work through the job runner and turns its end, by return or by
 * exception, into a JobOutcome.
 */
#include "ui/jobs/CommandJob.h"

#include <exception>

#include <fmt/format.h>

#include "platform/ControlEscape.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"

namespace zendrel::ui {

JobOutcome RunCommandJob(JobRunner& jobs, MessageLog& log, const std::function<void(OperationSink& sink)>& work,
                         QProgressBar& bar, bool sizeBar, const char* stoppedText) {
    log.Reset();
    JobOutcome outcome;
    try {
        outcome.Steps = jobs.Run(work, log, bar, sizeBar);
    } catch (const OperationStopped& stop) {
        // Steps stays 0 here and on an error, since the throw skips its assignment; stop.Done goes
        // only into the log line.
        outcome.Stopped = true;
        log.Add(TR3PakMessageKind::mkHint, fmt::format(fmt::runtime(stoppedText), stop.Done));
    } catch (const std::exception& failure) {
        outcome.Error = QString::fromStdString(EscapeControls(failure.what()));
    }
    return outcome;
}

}  // namespace zendrel::ui
