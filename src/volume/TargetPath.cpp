/*
 * Turns entry names into paths below a root folder and classifies the names that cannot become
 * one. NormalTargetName is the centre: a name that IsPlainTargetName accepts is taken as it
 * stands, another is rebuilt by JoinedParts, and the result is then tested against the rules of
 * the platform. DecodedTargetName, BuildTargetPath and RelativeTargetPath go through it.
 * JoinTargetPath expects a path that has already passed it, since it checks nothing itself.
 */
#include "volume/TargetPath.h"

#include "volume/WindowsNames.h"

namespace zendrel {

namespace {

#ifdef _WIN32
// Windows measures its parts in UTF-16 units, by its own rule.
constexpr bool kWindowsNames = true;
#else
constexpr bool kWindowsNames = false;
#endif
// NAME_MAX of Linux.
constexpr std::size_t kNameMax = 255;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool BeginsWithDrive(std::string_view part) {
    if (part.size() < 2 || part[1] != ':') return false;
    return (part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z');
}

bool HasLongPart(std::string_view path) {
    // A path of at most 255 bytes cannot hold a longer part, which spares most names the scan.
    if (path.size() <= kNameMax) return false;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        if (slash - start > kNameMax) return true;
        start = slash + 1;
    }
    return path.size() - start > kNameMax;
}

// The parts of Name that are not empty and not ".", joined by "/"; none
// when a part, or the name, leads outside.
std::optional<std::string> JoinedParts(std::string_view name) {
    // Tested on the whole name first, since the loop below looks only at separators and whole
    // parts.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path;
    std::size_t start = 0;
    // A name ending in a separator gets one more round with an empty part, which is dropped: for
    // "a/" start goes 0, 2, 3 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // path is still empty until a part has been kept, so "./C:x" is refused like "C:x", while
        // "a/C:x" passes this test.
        if (part == ".." || (path.empty() && BeginsWithDrive(part))) return std::nullopt;
        if (!path.empty()) path += '/';
        path += part;
    }
    return path;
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

}  // namespace

TargetName NormalTargetName(std::string_view name, bool emptyRoot) {
    TargetName target;
    // Has to come before the parts are joined: JoinedParts drops a leading separator, so "/a"
    // would come back as "a" and seem to land.
    if (emptyRoot && !name.empty() && IsSeparator(name[0])) {
        target.Fate = NameFate::Outside;
        return target;
    }
    // Gives the same path as JoinedParts would, without the walk that builds it part by part; "d/"
    // becomes "d".
    if (IsPlainTargetName(name)) {
        target.Path = name.substr(0, name.size() - (name.ends_with('/') ? 1 : 0));
    } else if (std::optional<std::string> path = JoinedParts(name)) {
        target.Path = std::move(*path);
    } else {
        target.Fate = NameFate::Outside;
        return target;
    }
    // Only names that went through JoinedParts can end up here, such as "./", because a plain name
    // has at least one part.
    if (target.Path.empty()) {
        target.Fate = NameFate::NamesRoot;
    } else if (kWindowsNames) {
        // The path stays filled in although the fate changes, so callers can still compare it with
        // others.
        if (WindowsPathFault(target.Path) != WindowsNameFault::None) target.Fate = NameFate::NotForWindows;
    } else if (HasLongPart(target.Path)) {
        target.Fate = NameFate::PartTooLong;
    }
    return target;
}

TargetName DecodedTargetName(std::string_view name, const CodePage& codes, bool emptyRoot) {
    const std::optional<std::string> decoded = codes.ToUtf8(name);
    if (!decoded) return {NameFate::Undecodable, {}};
    return NormalTargetName(*decoded, emptyRoot);
}

std::string LeftOutWarning(NameFate fate, const std::string& text, const CodePage& codes) {
    std::string why;
    switch (fate) {
        case NameFate::Lands: return {};
        case NameFate::Outside: why = "Entry would be written outside the root folder"; break;
        case NameFate::NamesRoot: why = "Entry would be written as the root folder itself"; break;
        case NameFate::PartTooLong:
            why = "Entry name has a part longer than " + std::to_string(kNameMax) + " bytes";
            break;
        case NameFate::Undecodable: why = "Entry name has bytes that " + codes.Name() + " does not define"; break;
        // The fate does not say which Windows rule was broken, so the fault is worked out again
        // from text.
        case NameFate::NotForWindows: why = WindowsNameFaultWords(WindowsPathFault(text)); break;
    }
    return why + ", entry skipped. (" + text + ")";
}

bool IsPlainTargetName(std::string_view name) {
    if (name.ends_with('/')) name.remove_suffix(1);
    // Testing the whole name is enough, as its first two characters are also those of its first
    // part.
    if (name.empty() || BeginsWithDrive(name)) return false;
    std::size_t start = 0;
    // Runs one step past the last character so that the last part is checked like the others.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/') {
            if (name[i] == '\\' || name[i] == '\0') return false;
            continue;
        }
        const std::string_view part = name.substr(start, i - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = i + 1;
    }
    return true;
}

std::string JoinTargetPath(const std::string& rootPath, const std::string& path) {
    // A "/" put in front here would turn a relative path into an absolute one.
    if (rootPath.empty()) return path;
    return FoldSeparators(rootPath + (rootPath.back() == '/' ? "" : "/") + path);
}

std::optional<std::string> BuildTargetPath(const std::string& rootPath, const std::string& name) {
    const TargetName target = NormalTargetName(name, rootPath.empty());
    // A name whose path is known but unusable, such as one with a part of 256 bytes on Linux,
    // gives none as well.
    if (target.Fate != NameFate::Lands) return std::nullopt;
    return JoinTargetPath(rootPath, target.Path);
}

// The fate is dropped, so "" stands both for a name that leads outside and for the root itself.
std::string RelativeTargetPath(const std::string& name) { return NormalTargetName(name).Path; }

std::string DefaultRootPath(const std::string& volumePath) {
    const std::size_t dot = volumePath.rfind('.');
    // Without a slash rfind gives npos, the largest value of its unsigned type, and adding 1 wraps
    // it to 0.
    const std::size_t nameStart = volumePath.rfind('/') + 1;  // 0 without a slash
    // The dot of a hidden file's name begins no extension.
    if (dot == std::string::npos || dot <= nameStart) return volumePath;
    return volumePath.substr(0, dot);
}

}  // namespace zendrel
