// How the log window shows the collected lines.
#pragma once

#include <QString>
#include <QStringList>

namespace zendrel::ui {

// The lines one under the other, a run of equal lines as its first line and
// a count: "Error: x", "Error: x", "Error: x" -> "Error: x (repeated 3 times)"
// with RepeatedFormat "(repeated %1 times)". The log itself keeps every line.
QString LogDisplayText(const QStringList& lines, const QString& repeatedFormat);

}  // namespace zendrel::ui
