// A path from the window as the file system takes it.
#pragma once

#include <QFile>
#include <string>

namespace zendrel::ui {

inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// And back: a path of the file system as the window shows it.
inline QString WindowPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace zendrel::ui
