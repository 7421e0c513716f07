/*
 * Runs the data check with the panel locked, then reports the outcome in the log or as a returned
 * error. The panel, log and work objects are shared with the window, so each run resets them
 * before it starts and frees the panel before it returns.
 */
#include "ui/VerifyRun.h"

#include <QProgressBar>

#include <fmt/format.h>

#include "extract/DataCheck.h"
#include "platform/ControlEscape.h"
#include "ui/LocalPath.h"
#include "ui/MessageLog.h"
#include "ui/ProgressSinks.h"
#include "ui/RunningWork.h"
#include "ui/ViewModePanel.h"

namespace zendrel::ui {

std::optional<QString> VerifyRun::Run(const TR3PakEntry& root, const CodePage& codes) {
    QProgressBar& bar = panel_.Bar();
    panel_.EnableControls(false);
    bar.setValue(0);
    work_.Begin();
    log_.Reset();
    TotalsSink sink(log_, work_, bar);
    std::optional<QString> error;
    try {
        CheckVolumeData(LocalPath(panel_.FileName()), root, codes, sink);
        // An empty log means the check reported nothing, so this hint appears only then.
        if (log_.Lines().isEmpty()) {
            log_.Add(TR3PakMessageKind::mkHint,
                     fmt::format("Every data block read without a fault ({} files).", CountDataToCheck(root).Items));
        }
    } catch (const OperationStopped& stop) {
        // A stop is an outcome for the log, not an error for the caller.
        log_.Add(TR3PakMessageKind::mkHint, fmt::format("Stopped after {} files.", stop.Done));
    } catch (const std::exception& failure) {
        error = QString::fromStdString(EscapeControls(failure.what()));
    }
    // Puts on the bar the steps made since the last frame, which could otherwise be up to 16 ms
    // behind.
    sink.ShowProgress();
    if (!error) log_.Show();
    work_.End();
    panel_.EnableControls(true);
    // The sink replaced the format with its own step and byte text, so the percentage is put back.
    bar.setFormat("%p%");
    bar.setValue(0);
    return error;
}

}  // namespace zendrel::ui
