// Whether a file changed between two versions, by the rule a patch decides
// by: shared by the patch build and diff, so that they never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "builder/R3PakDirEntry.h"
#include "platform/CodePage.h"
#include "volume/Operation.h"
#include "volume/VolumeChain.h"

namespace zendrel {

// One version of a file: on disk, or the entry a chain gives.
struct ComparedFile {
    std::uint64_t Size = 0;
    FILETIME LastWriteTime = 0;
    std::uint32_t Attributes = 0;
    std::string DiskPath;                // the file on disk, when Entry is none
    const TR3PakEntry* Entry = nullptr;  // the entry, of volume Volume of Chain
    const VolumeChain* Chain = nullptr;
    std::size_t Volume = 0;
};

ComparedFile FileOnDisk(const TR3PakDirEntry& file);

// The path a file is compared by: where its name lands below the root, in
// the code page of the names, as ChainPath gives it. None, with
// extraction's warning (UTF-8) to Sink, for a name that lands nowhere.
std::optional<std::string> ComparedPath(const std::string& name, const CodePage& codes, OperationSink& sink);

// The files a chain gives in the end, by their ComparedPath.
std::unordered_map<std::string, ComparedFile> ChainFiles(const VolumeChain& chain, const CodePage& codes,
                                                         OperationSink& sink);

enum class Verdict { Changed, Unchanged, Compare };

// Another size or read-only bit is a change; an empty file takes no
// attributes when extracted, so only its presence counts. Equal sizes and
// modification times are taken as unchanged unless Checksum asks for the
// content; anything else needs the content compared.
Verdict Judge(const ComparedFile& before, const ComparedFile& after, bool checksum);

struct ComparedPair {
    const ComparedFile* Before;
    const ComparedFile* After;
};

// For each pair, whether the contents differ, read on Threads workers; both
// files have the same size. Throws the first failure in pair order (a
// damaged block as IoError naming the volume and the entry), or
// OperationStopped when Sink asks for a stop.
std::vector<char> CompareContents(const std::vector<ComparedPair>& pairs, unsigned threads, OperationSink& sink);

}  // namespace zendrel
