/*
 * Runs one build between fixed opening and closing steps, handing the build callback a sink made
 * from the log, the running work and the bar. A stop and a std::exception are both caught here, so
 * they reach the same closing steps as a normal end, and work_.Begin is paired with work_.End.
 */
#include "ui/BuildRun.h"

#include <QProgressBar>

#include <fmt/format.h>

#include "platform/ControlEscape.h"
#include "ui/CreationModePanel.h"
#include "ui/MessageLog.h"
#include "ui/ProgressSinks.h"
#include "ui/RunningWork.h"

namespace zendrel::ui {

bool BuildRun::Run(const std::function<void(OperationSink& sink)>& build,
                   const std::function<void(const QString& error)>& showError) {
    QProgressBar& bar = panel_.Bar();
    work_.Begin();
    panel_.setEnabled(false);
    bar.setValue(0);
    bar.show();
    log_.Reset();
    TotalsSink sink(log_, work_, bar);
    bool built = true;
    try {
        build(sink);
    } catch (const OperationStopped& stop) {
        // The result stays true here: a stop isn't an error, so the log opens with this hint.
        log_.Add(TR3PakMessageKind::mkHint, fmt::format("Stopped after {} files; nothing was written.", stop.Done));
    } catch (const std::exception& failure) {
        built = false;
        showError(QString::fromStdString(EscapeControls(failure.what())));
    }
    bar.hide();
    panel_.setEnabled(true);
    work_.End();
    if (built) log_.Show();
    return built;
}

}  // namespace zendrel::ui
