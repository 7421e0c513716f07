// A path from the window as the file system takes it.
#pragma once

#include <QFile>
#include <string>

namespace zendrel::ui {

// On Windows the core takes UTF-8, where Qt would encode in the ANSI code page.
inline std::string LocalPath(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// And back: a path of the file system as the window shows it.
inline QString WindowPath(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

}  // namespace zendrel::ui
