// The file types a file dialog offers, described as "Label|patterns|Label|patterns".
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

namespace zendrel::ui {

// Qt's name filters for the description: "Volumes|*.pak;*.p00" -> "Volumes (*.pak *.p00)".
QStringList QtFilters(const QString& filterText);
// The dialog offers them, and keeps the description in its property "Filter".
void SetFilter(QFileDialog& dialog, const QString& filter);

}  // namespace zendrel::ui
