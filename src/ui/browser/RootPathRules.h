// How the root folder for extraction follows the volume being shown, and how
// the command line is read.
#pragma once

#include <QString>
#include <QStringList>

namespace zendrel::ui {

// "/g/data/templates.pak" -> "templates"
QString BaseName(const QString& volumePath);
// The root's last folder: "/out/templates/" -> "templates"; "/" and "" -> "".
QString LastFolder(const QString& rootPath);
// Names compared as file names: case-insensitively.
bool SameName(const QString& a, const QString& b);

// The root path after an interactive open of ChosenFile while ShownVolume
// (empty for none) is shown: it ends in a folder named after the new volume.
//   "/out/a" showing "/g/a.pak", choosing "/g/b.p01" -> "/out/b";  "/out/x" -> "/out/x/b"
QString RootPathAfterOpen(const QString& rootPath, const QString& shownVolume, const QString& chosenFile);
// The root path after closing ShownVolume: "/out/a" showing "/g/a.pak" -> "/out".
QString RootPathAfterClose(const QString& rootPath, const QString& shownVolume);

// The first volume a path to open names: "/g/a.pak+/g/a.p00" -> "/g/a.pak".
QString FirstVolumeOf(const QString& path);

struct TCommandLineOptions {
    bool ExtractAll = false;
    bool WithPatches = false;  // the patches beside the volume join it
    QString FileName;
    QString RootPath;
};

// Arguments without the program itself: "--extract-all" counts only first,
// "--with-patches" only after it or first; the volume may be a chain as
// "a.pak+a.p00". An absent root is the first volume's path without its
// extension.
TCommandLineOptions ParseCommandLine(const QStringList& arguments);

}  // namespace zendrel::ui
