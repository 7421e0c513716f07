/*
 * Collects messages as lines of text and shows them together in a modal dialog on request.
 */
#include "ui/MessageLog.h"

#include "platform/ControlEscape.h"
#include "ui/FeatureStrings.h"
#include "ui/LogDlg.h"
#include "ui/LogText.h"

namespace zendrel::ui {

MessageLog::MessageLog(QWidget& owner) : dlgLog(new TdlgLog(&owner)) {}

void MessageLog::Add(TR3PakMessageKind kind, const std::string& text) {
    const RunTimeStrings& strings = StringsOf(language_);
    QString prefix;
    switch (kind) {
        case TR3PakMessageKind::mkError: prefix = strings.sError; break;
        case TR3PakMessageKind::mkWarning: prefix = strings.sWarning; break;
        case TR3PakMessageKind::mkHint: prefix = strings.sHint; break;
    }
    lines_.append(prefix + QString::fromStdString(EscapeControls(text)));
}

void MessageLog::Show() {
    if (lines_.isEmpty()) return;
    // Picked at each opening, so the dialog follows language_ as it is now, while lines already
    // stored keep the prefix of the language they were added in.
    dlgLog->Strings = &FeatureStringsOf(language_);
    dlgLog->redLog->setPlainText(LogDisplayText(lines_, dlgLog->Strings->Repeated));
    dlgLog->exec();
}

}  // namespace zendrel::ui
