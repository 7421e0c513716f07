/*
 * Turns names stored in a volume into paths on disk and refuses those that would leave the root
 * folder. LeadsOutside makes that decision for BuildTargetPath and IsPlainTargetName.
 * RelativeTargetPath does not repeat the check, so its callers must pass a name that has been
 * accepted.
 */
#include "volume/TargetPath.h"

namespace zendrel {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Components end at either separator, so "a\..\b" splits into "a", ".." and "b" and is refused,
// while "a..b" is a single component and passes. An empty name stays inside.
bool LeadsOutside(const std::string& rootPath, const std::string& name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string::npos) return true;
    const bool driveLetter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    if (name.size() >= 2 && driveLetter && name[1] == ':') return true;
    if (rootPath.empty() && IsSeparator(name[0])) return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// One left-to-right pass that folds each "//" into "/".
std::string FoldSeparators(const std::string& joined) {
    std::string path;
    path.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        path += joined[i];
        if (joined[i] == '/' && i + 1 < joined.size() && joined[i + 1] == '/') ++i;
    }
    return path;
}

// Backslashes separate only inside the volume's names; on Linux they may be
// part of the root folder's own name.
void AppendName(std::string& path, const std::string& name) {
    for (const char c : name) path += c == '\\' ? '/' : c;
}

}  // namespace

std::optional<std::string> BuildTargetPath(const std::string& rootPath, const std::string& name) {
    if (LeadsOutside(rootPath, name)) return std::nullopt;
    std::string joined = rootPath;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    AppendName(joined, name);
    return FoldSeparators(joined);
}

bool IsPlainTargetName(const std::string& name) {
    // Under the root "/", LeadsOutside lets a leading separator pass, so the tests before it must
    // reject one.
    return name.find('\\') == std::string::npos && name.find("//") == std::string::npos &&
           (name.empty() || name[0] != '/') && !LeadsOutside("/", name);
}

std::string RelativeTargetPath(const std::string& name) {
    std::string joined;
    AppendName(joined, name);
    std::string path = FoldSeparators(joined);
    // A path of nothing but "/" makes the search return npos, and erase then empties it.
    path.erase(0, path.find_first_not_of('/'));
    return path;
}

std::string DefaultRootPath(const std::string& volumePath) {
    const std::size_t dot = volumePath.rfind('.');
    // For "/x.y/vol" the last dot is at 2 and the name starts at 5, so the dot belongs to a folder
    // and the path stays whole.
    const std::size_t nameStart = volumePath.rfind('/') + 1;  // 0 without a slash
    // The dot of a hidden file's name begins no extension.
    if (dot == std::string::npos || dot <= nameStart) return volumePath;
    return volumePath.substr(0, dot);
}

}  // namespace zendrel
