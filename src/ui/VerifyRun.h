// Verify data: every block of the open volume read and inflated as an
// extraction would, nothing written, with the view panel's progress and
// Stop. What is damaged goes to the log, and the log says so when nothing is.
#pragma once

#include <QString>
#include <optional>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

class MessageLog;
class RunningWork;
class ViewModePanel;

class VerifyRun {
public:
    VerifyRun(ViewModePanel& panel, MessageLog& log, RunningWork& work) : panel_(panel), log_(log), work_(work) {}

    // The blocks of the entries below Root, read from the panel's volume
    // file. Answers the error that ended the run, if any, once the panel is
    // free again.
    std::optional<QString> Run(const TR3PakEntry& root, const CodePage& codes);

private:
    ViewModePanel& panel_;
    MessageLog& log_;
    RunningWork& work_;
};

}  // namespace zendrel::ui
