// The text of r3pak conflicts: a line for each path with its notes, then a
// line for each patch that touches it.
//   scripts/a.lua  (text: merge by hand; case differs: Scripts/a.lua, scripts/a.lua)
//     g.p00             3  2024-05-01 10:00:00,000
//     g.p01       deletes
//     g.p02             4  2024-06-02 11:00:00,000  wins
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "volume/PatchConflicts.h"

namespace zendrel::cli {

class ConflictListing {
public:
    // The volume column is as wide as the widest patch's path.
    explicit ConflictListing(const VolumeChain& chain);

    // Appends the lines of Conflicts to Out; names decoded with Codes.
    void Append(std::span<const PatchConflict> conflicts, const CodePage& codes, std::string& out) const;

private:
    std::vector<std::string> leads_;  // each volume's "  NAME  ", padded
};

}  // namespace zendrel::cli
