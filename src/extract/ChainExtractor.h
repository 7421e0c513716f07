// Extracts entries of a chain's merged tree: the files on disk and the
// warnings are those of extracting the volumes one after another, yet each
// final file is written once. A file that a later volume replaces or deletes
// is never written first, and none that a later volume gives is deleted
// first. Sink hears what EntryExtractor tells it; the caller announces the
// totals (CountChainExtraction).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "extract/EntryExtractor.h"
#include "volume/VolumeChain.h"

namespace zendrel {

class ChainExtractor {
public:
    // Options go to the extraction of each volume (what is reported of each
    // entry, say); a dry run or -k speak of volumes one after another and do
    // not go through here.
    ChainExtractor(const VolumeChain& chain, std::string rootPath, const CodePage& codes, OperationSink& sink,
                   unsigned threads = WorkerPool::DefaultThreads(), ExtractOptions options = {});

    // Only the volumes' file entries for which it answers true take part,
    // as in a run that gives each volume this filter.
    std::function<bool(const TR3PakEntry& entry)> Filter;

    // Extracts entries of the merged tree and everything below them: volume
    // after volume, each volume's entries with those paths. Throws
    // ExtractError on the first failure, IoError when a volume cannot be read
    // and OperationStopped, counting the steps of every volume, on a stop.
    void Extract(const std::vector<const TR3PakEntry*>& merged);
    // The same for the whole chain, without making its merged tree.
    void ExtractAll();

private:
    void ExtractStarts(const std::vector<std::vector<const TR3PakEntry*>>& starts, bool whole);

    const VolumeChain& chain_;
    std::string rootPath_;
    const CodePage& codes_;
    OperationSink& sink_;
    unsigned threads_;
    ExtractOptions options_;
};

// The steps extracting Merged, or the whole chain, makes with Filter: its
// deletions and the non-empty files it writes, with their bytes.
OperationTotals CountChainExtraction(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged,
                                     const std::function<bool(const TR3PakEntry&)>& filter = nullptr);
OperationTotals CountChainExtraction(const VolumeChain& chain,
                                     const std::function<bool(const TR3PakEntry&)>& filter = nullptr);

}  // namespace zendrel
