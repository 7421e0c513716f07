/*
 * Carries one extraction from locking the view panel to freeing it. The caller's body only names
 * entries; here it is decided whether each is extracted at once from the volume file or gathered
 * first for the chain. A stop is caught inside, so the log is still shown, while another
 * std::exception skips the log and comes back as text.
 */
#include "ui/ExtractionRun.h"

#include <QProgressBar>
#include <vector>

#include <fmt/format.h>

#include "extract/ChainExtractor.h"
#include "extract/EntryExtractor.h"
#include "platform/ControlEscape.h"
#include "ui/LocalPath.h"
#include "ui/MessageLog.h"
#include "ui/ProgressSinks.h"
#include "ui/RunningWork.h"
#include "ui/ViewModePanel.h"

namespace zendrel::ui {

std::optional<QString> ExtractionRun::Run(const std::function<bool()>& check,
                                          const std::function<void(const ExtractFn& extract)>& body,
                                          const QString& rootPath, const VolumeChain* chain, const CodePage& codes) {
    QProgressBar& bar = panel_.Bar();
    panel_.EnableControls(false);
    bar.setValue(0);
    work_.Begin();
    std::optional<QString> error;
    try {
        if (check()) {
            log_.Reset();
            WindowSink sink(log_, work_, bar);
            try {
                if (chain != nullptr) {
                    // ChainExtractor takes the whole list in one call. The list holds pointers, so
                    // the entries must outlive it.
                    std::vector<const TR3PakEntry*> entries;
                    body([&entries](const TR3PakEntry& entry) { entries.push_back(&entry); });
                    ChainExtractor(*chain, LocalPath(rootPath), codes, sink).Extract(entries);
                } else {
                    EntryExtractor extractor(LocalPath(panel_.FileName()), LocalPath(rootPath), codes, sink);
                    body([&extractor](const TR3PakEntry& entry) { extractor.Extract(entry); });
                }
            } catch (const OperationStopped& stop) {
                log_.Add(TR3PakMessageKind::mkHint,
                         fmt::format("Stopped after {} files; the files extracted so far stay.", stop.Done));
            }
            sink.ShowProgress();
            log_.Show();
        }
    } catch (const std::exception& failure) {
        error = QString::fromStdString(EscapeControls(failure.what()));
    }
    // Reached after a finished, stopped, refused or failed run alike, as the handlers above let
    // none of these exceptions through.
    work_.End();
    panel_.EnableControls(true);
    bar.setValue(0);
    return error;
}

}  // namespace zendrel::ui
