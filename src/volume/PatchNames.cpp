/*
 * Splits a volume's path into stem and patch number and looks on disk for the patch paths built
 * from that stem. Both searches start one past the volume's own number, so a base volume, with -1,
 * starts at .p00.
 */
#include "volume/PatchNames.h"

#include <cctype>

#include <fmt/format.h>

#include "platform/FileSystem.h"

namespace zendrel {

VolumeName SplitVolumeName(const std::string& volumePath) {
    const std::size_t dot = volumePath.rfind('.');
    const std::size_t slash = volumePath.rfind('/');
    // A dot before the last slash belongs to a folder: "/g.d/a" has no extension and is its own
    // stem.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {volumePath, -1};
    const std::string extension = volumePath.substr(dot + 1);
    int number = -1;
    if (extension.size() == 3 && extension[0] == 'p' && std::isdigit(static_cast<unsigned char>(extension[1])) &&
        std::isdigit(static_cast<unsigned char>(extension[2]))) {
        number = (extension[1] - '0') * 10 + (extension[2] - '0');
    }
    // The extension is dropped even when it is no patch's: "a.P07" gives "a" and -1, since only a
    // lower-case p counts.
    return {volumePath.substr(0, dot), number};
}

namespace {

constexpr int kPatchNumbers = 100;

std::string PatchPath(const std::string& stem, int number) { return fmt::format("{}.p{:02}", stem, number); }

bool IsFile(const std::string& path) {
    return StatusOfPath(path).Kind == FileKind::Regular;
}

}  // namespace

std::vector<std::string> PatchesBeside(const std::string& volumePath) {
    const auto [stem, own] = SplitVolumeName(volumePath);
    std::vector<std::string> patches;
    for (int number = own + 1; number < kPatchNumbers; ++number) {
        if (IsFile(PatchPath(stem, number))) patches.push_back(PatchPath(stem, number));
    }
    return patches;
}

// Past anything at a number, a folder too: the patch could not be written there.
std::optional<std::string> NextPatchPath(const std::string& volumePath) {
    const auto [stem, own] = SplitVolumeName(volumePath);
    int next = own + 1;
    for (int number = next; number < kPatchNumbers; ++number) {
        // The loop does not stop at a gap, because a later number may be taken. With .p99 taken,
        // next becomes 100 and there is no path to give.
        if (StatusOfPath(PatchPath(stem, number), Links::DoNotFollow).Kind != FileKind::Missing) next = number + 1;
    }
    if (next >= kPatchNumbers) return std::nullopt;
    return PatchPath(stem, next);
}

}  // namespace zendrel
