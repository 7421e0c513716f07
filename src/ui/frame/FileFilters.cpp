/*
 * Turns a description of labels and patterns into Qt's name filters and sets them on a file
 * dialog.
 */
#include "ui/frame/FileFilters.h"

#include <QFileDialog>

namespace zendrel::ui {

QStringList QtFilters(const QString& filterText) {
    const QStringList parts = filterText.split('|');
    QStringList filters;
    // A last label without patterns is dropped: "A|*.a|B" gives just "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
        // "All Files (*.*)" already shows its pattern.
        filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    return filters;
}

void SetFilter(QFileDialog& dialog, const QString& filter) {
    dialog.setNameFilters(QtFilters(filter));
    dialog.setProperty("Filter", filter);
}

}  // namespace zendrel::ui
