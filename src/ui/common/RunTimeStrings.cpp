#include "ui/common/RunTimeStrings.h"

namespace zendrel::ui {

RunTimeStrings RunTimeStrings::Current() {
    return {
        tr("Directories: "),
        tr("Files: "),
        tr("Bytes: "),
        tr("Error: "),
        tr("Warning: "),
        tr("Hint: "),
        tr("<root>"),
        tr("<unnamed>"),
        tr("Nothing to do."),
        tr("No directory selected."),
        tr("No entry selected."),
        tr("Version 1.1 "),
        tr("A tool to browse, extract and build"),
        tr("the archive volumes of Ravnor III."),
        tr("All rights belong to the developers of "),
    };
}

// The project has no mail or messenger address to give, so the contact block
// is left out; the rights holder is named by the program's name alone, which
// reads the same in both languages.
QString AboutText(const RunTimeStrings& strings) {
    const QString crlf = "\r\n";
    return QString(kApplicationTitle) + crlf + strings.sVersion + crlf + crlf + strings.sCredits1 + crlf +
           strings.sCredits2 + crlf + crlf + strings.sRights + "Zendrel.";
}

}  // namespace zendrel::ui
