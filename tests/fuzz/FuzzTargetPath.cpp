// Any root and name: a path inside the root, or a refusal; and a name's
// normal path is normal, its own normal path.
#include <filesystem>
#include <string>

#include "volume/TargetPath.h"

namespace {

// Parts joined by single "/": none empty, ".", ".." or holding a "\".
bool IsNormal(const std::string& path) {
    if (path.empty()) return true;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Past the last "/" the search gives npos, which the minimum turns into the path's size,
        // so the last part is checked like the others. For "a/" the second round starts at 2, the
        // size, and finds an empty part, so a trailing slash is not normal.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte is the root's length, cut to the bytes that follow it: 3, then "ab/c", gives
    // root "ab/" and name "c".
    const std::size_t rootLength = std::min<std::size_t>(data[0], size - 1);
    const std::string root(reinterpret_cast<const char*>(data + 1), rootLength);
    const std::string name(reinterpret_cast<const char*>(data + 1 + rootLength), size - 1 - rootLength);
    if (root.find('\0') != std::string::npos) return 0;  // no path the user can give

    const zendrel::TargetName target = zendrel::NormalTargetName(name);
    if (!IsNormal(target.Path)) __builtin_trap();
    if (target.Fate != zendrel::NameFate::Outside) {
        const zendrel::TargetName again = zendrel::NormalTargetName(target.Path);
        if (again.Path != target.Path || again.Fate != target.Fate) __builtin_trap();
    }
    if (zendrel::IsPlainTargetName(name)) {
        const std::string unslashed = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
        if (target.Path != unslashed) __builtin_trap();
    }

    const auto path = zendrel::BuildTargetPath(root, name);
    if (!path) return 0;
    if (path->find('\0') != std::string::npos) __builtin_trap();
    // An empty root means the current folder. The comparison is by text alone, so no such folder
    // need exist.
    const std::filesystem::path base = std::filesystem::path(root.empty() ? "." : root).lexically_normal();
    const std::filesystem::path inside = std::filesystem::path(*path).lexically_normal().lexically_relative(base);
    // A path that leaves the root begins with ".." once made relative; one equal to the root gives
    // "." and passes.
    if (inside.empty() || inside.is_absolute() || *inside.begin() == "..") __builtin_trap();
    return 0;
}
