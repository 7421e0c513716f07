/*
 * Collects an operation's messages as prefixed, escaped lines and shows them in a modal dialog on
 * request. Showing does not empty the list; only Reset does.
 */
#include "ui/jobs/MessageLog.h"

#include "platform/ControlEscape.h"
#include "ui/common/LogDlg.h"
#include "ui/common/RunTimeStrings.h"

namespace zendrel::ui {

// The owner deletes the dialog as its Qt parent, so this class does not.
MessageLog::MessageLog(QWidget& owner) : dlgLog(new TdlgLog(&owner)) {}

void MessageLog::Add(TR3PakMessageKind kind, const std::string& text) {
    QString prefix;
    switch (kind) {
        case TR3PakMessageKind::mkError: prefix = RunTimeStrings::tr("Error: "); break;
        case TR3PakMessageKind::mkWarning: prefix = RunTimeStrings::tr("Warning: "); break;
        case TR3PakMessageKind::mkHint: prefix = RunTimeStrings::tr("Hint: "); break;
    }
    lines_.append(prefix + QString::fromStdString(EscapeControls(text)));
}

void MessageLog::Show() {
    if (lines_.isEmpty()) return;
    dlgLog->ShowLines(lines_);
    // Blocks in the dialog's own event loop until it is closed.
    dlgLog->exec();
}

}  // namespace zendrel::ui
