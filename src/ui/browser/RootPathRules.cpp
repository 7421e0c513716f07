#include "ui/browser/RootPathRules.h"

#include <QFile>

#include "volume/ChainOrder.h"
#include "volume/TargetPath.h"

namespace zendrel::ui {

namespace {

// One trailing "/" goes, unless it is the whole path.
QString WithoutTrailingSlash(const QString& path) {
    return path.size() > 1 && path.endsWith('/') ? path.left(path.size() - 1) : path;
}

}  // namespace

QString BaseName(const QString& volumePath) {
    const QString fileName = volumePath.mid(volumePath.lastIndexOf('/') + 1);
    const int dot = fileName.lastIndexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString LastFolder(const QString& rootPath) {
    const QString path = WithoutTrailingSlash(rootPath);
    return path.mid(path.lastIndexOf('/') + 1);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString RootPathAfterOpen(const QString& rootPath, const QString& shownVolume, const QString& chosenFile) {
    QString root = rootPath;
    const QString shownBase = shownVolume.isEmpty() ? QString() : BaseName(shownVolume);
    if (SameName(shownBase, LastFolder(root))) {
        root = WithoutTrailingSlash(root);
        root = root.left(root.lastIndexOf('/') + 1);
    }
    if (!root.isEmpty() && !root.endsWith('/')) root += '/';
    return root + BaseName(chosenFile);
}

QString RootPathAfterClose(const QString& rootPath, const QString& shownVolume) {
    const QString shownBase = shownVolume.isEmpty() ? QString() : BaseName(shownVolume);
    if (!SameName(shownBase, LastFolder(rootPath))) return rootPath;
    const QString path = WithoutTrailingSlash(rootPath);
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return QString();
    return slash == 0 ? QString("/") : path.left(slash);
}

QString FirstVolumeOf(const QString& path) {
    return QFile::decodeName(SplitChainOperand(QFile::encodeName(path).toStdString()).front().c_str());
}

TCommandLineOptions ParseCommandLine(const QStringList& arguments) {
    TCommandLineOptions options;
    int first = 0;
    if (!arguments.isEmpty() && arguments[0] == "--extract-all") {
        options.ExtractAll = true;
        first = 1;
    }
    if (arguments.value(first) == "--with-patches") {
        options.WithPatches = true;
        ++first;
    }
    options.FileName = arguments.value(first);
    options.RootPath = arguments.value(first + 1);
    if (options.RootPath.isEmpty()) {
        options.RootPath = QString::fromStdString(DefaultRootPath(FirstVolumeOf(options.FileName).toStdString()));
    }
    return options;
}

}  // namespace zendrel::ui
