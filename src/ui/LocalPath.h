// A path from the window as the file system takes it.
#pragma once

#include <QFile>
#include <string>

namespace zendrel::ui {

inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace zendrel::ui
