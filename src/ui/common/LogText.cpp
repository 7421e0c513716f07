/*
 * Joins the lines in one pass, comparing neighbours only: A, B, A stays three lines.
 */
#include "ui/common/LogText.h"

namespace zendrel::ui {

QString LogDisplayText(const QStringList& lines, const QString& repeatedFormat) {
    QStringList shown;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype run = 1;
        while (i + run < lines.size() && lines[i + run] == lines[i]) ++run;
        // Only the format goes through arg, so a %1 within a logged line is kept.
        shown << (run == 1 ? lines[i] : lines[i] + ' ' + repeatedFormat.arg(run));
        i += run;
    }
    return shown.join('\n');
}

}  // namespace zendrel::ui
