// A path from the window as the file system takes it.
#pragma once

#include <QDir>
#include <QFile>
#include <string>

namespace zendrel::ui {

// On Windows the core takes UTF-8, where Qt would encode in the ANSI code
// page, and backslashes, which the paths it writes (a file's comment) keep.
inline std::string LocalPath(const QString& path) {
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toStdString();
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

// A path as the window's messages name it: absolute, clean, and in the
// system's separators.
inline QString ShownAbsolutePath(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

}  // namespace zendrel::ui
