// The tree the window shows while changes are staged: the chain's entries as
// the changes leave them, the entries they add, and the chain's files they
// delete, each with the mark of its change.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/CodePage.h"
#include "ui/staging/StagedChanges.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

enum class StagedMark { None, Added, Replaced, Renamed, Deleted };

class StagedTree {
public:
    struct Staged {
        StagedMark Mark = StagedMark::None;
        std::string Path;  // decoded, as StagedChanges names it
        // The file name of the patch of the chain whose entry the change
        // meets, "g.p00"; empty for the base or none.
        std::string MeetsPatch;
        // The volume whose entry it is, unless the changes made it.
        std::optional<std::size_t> Volume;
    };

    // Names are in Codes' bytes, as the chain's own entries.
    StagedTree(const StagedChanges& changes, const VolumeChain& chain, const CodePage& codes);

    const TR3PakEntry& Root() const { return root_; }
    // Of an entry of this tree; null for another.
    const Staged* Of(const TR3PakEntry& entry) const;

private:
    struct Built;

    TR3PakEntry root_;
    std::unordered_map<const TR3PakEntry*, Staged> staged_;
};

}  // namespace zendrel::ui
