// Files that two or more patches of a chain give or delete: of mods installed
// one over another, only the last one's version reaches the game, and the
// change of every earlier one is lost without a word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "volume/Operation.h"
#include "volume/VolumeChain.h"

namespace zendrel {

struct PatchConflict {
    // The path as the winner gives it (its ChainPath).
    std::string Name;
    // Every path the patches give it by, in byte order: they differ in
    // letter case only, which the game ignores.
    std::vector<std::string> Spellings;
    // The last entry of each patch that gives or deletes it, in chain
    // order; the last one wins.
    std::vector<VolumeChain::ChainEntry> Touches;
    // Text that two or more patches change (not delete), to be merged by
    // hand: set by MarkTextConflicts.
    bool MergeByHand = false;

    bool CaseDiffers() const { return Spellings.size() > 1; }
};

// The paths that two or more patches touch, with OverBase also those a
// single patch takes over from the base, in byte order of Name. The patches
// are the volumes after the first, and the first too when its name is a
// patch's (.p00 to .p99): patches compared without their base. Paths are
// compared by ChainPath with letter case ignored, as the game finds files.
std::vector<PatchConflict> FindPatchConflicts(const VolumeChain& chain, bool overBase);

// Sets MergeByHand of each conflict that two or more patches change, judged
// (IsTextFile) by the content the last of them gives, on Threads workers. A
// content the volume cannot give is an error message to Sink, and the name's
// ending decides. Throws IoError when a volume cannot be read.
void MarkTextConflicts(std::vector<PatchConflict>& conflicts, const VolumeChain& chain, const CodePage& codes,
                       unsigned threads, OperationSink& sink);

}  // namespace zendrel
