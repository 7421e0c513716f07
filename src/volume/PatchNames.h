// The patch volumes that belong to a volume: the same path with the
// extensions .p00 to .p99, applied in number order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zendrel {

// A volume's path without its extension, and its patch number: -1 for a
// volume that is no patch.  "/g/a.p07" -> "/g/a", 7;  "/g/a.pak" -> "/g/a", -1
struct VolumeName {
    std::string Stem;
    int Patch = -1;
};
VolumeName SplitVolumeName(const std::string& volumePath);

// The patches beside Volume that exist and come after it, in number order.
//   "/g/a.pak" with a.p00 and a.p02 beside it -> "/g/a.p00", "/g/a.p02"
//   "/g/a.p00" -> "/g/a.p02"
std::vector<std::string> PatchesBeside(const std::string& volumePath);

// Where the next patch of Volume goes: one number past the highest patch
// beside it, so that it applies last, and past any other file or folder
// that takes a number; none after .p99.
//   "/g/a.pak" with a.p00 and a.p02 beside it -> "/g/a.p03";  with none -> "/g/a.p00"
std::optional<std::string> NextPatchPath(const std::string& volumePath);

}  // namespace zendrel
