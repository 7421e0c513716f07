// The frame of the three extraction commands: the view panel held still, the
// bar sized by the command's check, the log emptied, the entries extracted
// from the volume file or from the chain shown, the log shown, and the panel
// freed again with the bar at 0, also after an error.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel {
class VolumeChain;
}

namespace zendrel::ui {

class MessageLog;
class RunningWork;
class ViewModePanel;

class ExtractionRun {
public:
    ExtractionRun(ViewModePanel& panel, MessageLog& log, RunningWork& work) : panel_(panel), log_(log), work_(work) {}

    using ExtractFn = std::function<void(const TR3PakEntry& entry)>;
    // Check sizes the bar and answers whether there is anything to do; Body
    // hands each entry to extract to its argument. Entries come from Chain
    // when one is shown, else from the panel's volume file. Answers the
    // error that ended the run, if any, once the panel is free again.
    std::optional<QString> Run(const std::function<bool()>& check,
                               const std::function<void(const ExtractFn& extract)>& body, const QString& rootPath,
                               const VolumeChain* chain, const CodePage& codes);

private:
    ViewModePanel& panel_;
    MessageLog& log_;
    RunningWork& work_;
};

}  // namespace zendrel::ui
