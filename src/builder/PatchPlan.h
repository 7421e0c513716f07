// What a patch holds: the difference between a scanned folder and what a
// chain of volumes gives, in the shape of a tree the writer can write.
#pragma once

#include <cstddef>

#include "builder/R3PakDirEntry.h"
#include "platform/CodePage.h"
#include "volume/Operation.h"
#include "volume/VolumeChain.h"

namespace zendrel {

struct PatchSummary {
    std::size_t Written = 0;  // files the chain lacks or gives otherwise
    std::size_t Deleted = 0;  // files the chain gives that the folder lacks
    bool Empty() const { return Written == 0 && Deleted == 0; }
};

// Cuts the scanned tree under Root down to the files the chain lacks or gives
// with other content or another read-only bit (an empty file takes no
// attributes when extracted, so only its presence counts), and adds an entry marked as
// deleted (archive bit, no data, Root's creation time) for every file the
// chain gives that the folder lacks. Folders stay only as far as they hold
// such entries. A file the chain gives whose size and modification time
// match is taken as unchanged unless Checksum asks to compare its content.
// Paths are compared by ComparedPath, letter case counting; a file of
// either side whose name lands nowhere is left out with a warning to Sink,
// as extraction would leave it out. A name that only changes case is the
// old name deleted and the new one added, and in every list the deletion
// comes before an addition whose name differs only in case, so that a
// reader that ignores case ends with the new name too.
// Contents are compared on Threads workers; Sink is asked meanwhile whether
// to stop. Throws IoError where the folder has a file where the chain has a
// folder or the other way round, which no patch can express, and where a
// file or the chain cannot be read; OperationStopped on a stop.
PatchSummary PlanPatch(TR3PakDirEntry& root, const VolumeChain& chain, const CodePage& codes, bool checksum,
                       unsigned threads, OperationSink& sink);

}  // namespace zendrel
