/*
 * Works on paths purely as text, without looking at the disk. One half keeps the extraction root
 * in step with the shown volume: its last folder is replaced or removed when it bears the volume's
 * base name, and otherwise counts as the user's own choice. The other half reads the command line
 * and derives a root when none is given.
 */
#include "ui/browser/RootPathRules.h"

#include "volume/ChainOrder.h"
#include "volume/TargetPath.h"

namespace zendrel::ui {

namespace {

// Windows takes either slash, and a drive's colon ends a name too ("C:a.pak").
#ifdef _WIN32
constexpr QChar kSeparator = '\\';
bool IsSeparator(QChar c) { return c == '/' || c == '\\'; }
bool EndsName(QChar c) { return IsSeparator(c) || c == ':'; }
#else
constexpr QChar kSeparator = '/';
bool IsSeparator(QChar c) { return c == '/'; }
bool EndsName(QChar c) { return c == '/'; }
#endif

// The index of the last character that ends a name, or -1; callers add 1, so a path without any is
// taken whole from index 0.
int LastNameEnd(const QString& path) {
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        if (EndsName(path[i])) return i;
    }
    return -1;
}

// The separator a path already uses, else the system's.
QChar SeparatorOf(const QString& path) {
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        if (IsSeparator(path[i])) return path[i];
    }
    return kSeparator;
}

// A root of its own, which keeps its separator: "/", and on Windows "C:\".
bool IsRoot(const QString& path) { return path.size() == 1 || (path.size() == 3 && path[1] == ':'); }

// One trailing separator goes, unless the path is a root.
QString WithoutTrailingSlash(const QString& path) {
    // "/out/" becomes "/out", while "/" stays, because an empty text would no longer name the
    // root.
    return !path.isEmpty() && IsSeparator(path.back()) && !IsRoot(path) ? path.left(path.size() - 1) : path;
}

}  // namespace

// Only the last extension goes: "/g/a.b.pak" gives "a.b", and a name without a dot is returned
// whole.
QString BaseName(const QString& volumePath) {
    const QString fileName = volumePath.mid(LastNameEnd(volumePath) + 1);
    const int dot = fileName.lastIndexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString LastFolder(const QString& rootPath) {
    const QString path = WithoutTrailingSlash(rootPath);
    return path.mid(LastNameEnd(path) + 1);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString RootPathAfterOpen(const QString& rootPath, const QString& shownVolume, const QString& chosenFile) {
    QString root = rootPath;
    const QString shownBase = shownVolume.isEmpty() ? QString() : BaseName(shownVolume);
    // With no volume shown the base is empty and matches a root without a last folder, so "/"
    // passes through here unchanged and becomes "/b" for "b.pak".
    if (SameName(shownBase, LastFolder(root))) {
        root = WithoutTrailingSlash(root);
        root = root.left(LastNameEnd(root) + 1);
    }
    // A colon ends a name as well, so on Windows "C:" becomes "C:b" and gets no separator.
    if (!root.isEmpty() && !EndsName(root.back())) root += SeparatorOf(root);
    return root + BaseName(chosenFile);
}

QString RootPathAfterClose(const QString& rootPath, const QString& shownVolume) {
    const QString shownBase = shownVolume.isEmpty() ? QString() : BaseName(shownVolume);
    // A last folder with another name was not derived from this volume, so the root stays as it
    // is.
    if (!SameName(shownBase, LastFolder(rootPath))) return rootPath;
    const QString path = WithoutTrailingSlash(rootPath);
    const int slash = LastNameEnd(path);
    if (slash < 0) return QString();
    // The separator is kept where cutting it would change the meaning: "/a" gives "/" and not an
    // empty path, while "/out/a" gives "/out".
    const bool keep = path[slash] == ':' || IsRoot(path.left(slash + 1));
    return keep ? path.left(slash + 1) : path.left(slash);
}

// Split as text: the path keeps its separators.
QString FirstVolumeOf(const QString& path) {
    return QString::fromStdString(SplitChainOperand(path.toStdString()).front());
}

TCommandLineOptions ParseCommandLine(const QStringList& arguments) {
    TCommandLineOptions options;
    int first = 0;
    if (!arguments.isEmpty() && arguments[0] == "--extract-all") {
        options.ExtractAll = true;
        first = 1;
    }
    // value() returns an empty string past the end, so missing arguments need no bounds checks
    // here or below.
    if (arguments.value(first) == "--with-patches") {
        options.WithPatches = true;
        ++first;
    }
    // For "--extract-all --with-patches a.pak", first is 2 by now: the volume is argument 2, and
    // the root, argument 3, is absent.
    options.FileName = arguments.value(first);
    options.RootPath = arguments.value(first + 1);
    if (options.RootPath.isEmpty()) {
        options.RootPath = QString::fromStdString(DefaultRootPath(FirstVolumeOf(options.FileName).toStdString()));
    }
    return options;
}

}  // namespace zendrel::ui
