// Any root and name: a path inside the root, or a refusal.
#include <filesystem>
#include <string>

#include "volume/TargetPath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets where the root ends and the name begins, capped by what is left: with 5
    // bytes and a first byte of 200, the root takes 4 and the name is empty.
    const std::size_t rootLength = std::min<std::size_t>(data[0], size - 1);
    const std::string root(reinterpret_cast<const char*>(data + 1), rootLength);
    const std::string name(reinterpret_cast<const char*>(data + 1 + rootLength), size - 1 - rootLength);
    if (root.find('\0') != std::string::npos) return 0;  // no path the user can give

    const auto target = zendrel::BuildTargetPath(root, name);
    if (!target) return 0;
    if (target->find('\0') != std::string::npos) __builtin_trap();
    const std::filesystem::path base = std::filesystem::path(root.empty() ? "." : root).lexically_normal();
    // Comparing whole path parts also catches a sibling: "rootx" against "root" gives "../rootx",
    // which a test for a common text prefix would let through.
    const std::filesystem::path inside = std::filesystem::path(*target).lexically_normal().lexically_relative(base);
    if (inside.empty() || inside.is_absolute() || *inside.begin() == "..") __builtin_trap();
    const std::string relative = zendrel::RelativeTargetPath(name);
    if (!relative.empty() && relative.front() == '/') __builtin_trap();
    for (const auto& part : std::filesystem::path(relative)) {
        if (part == "..") __builtin_trap();
    }
    return 0;
}
