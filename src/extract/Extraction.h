// The one way an extraction runs, from r3pak and from the window alike:
// entries of a chain (a single volume is a chain of one) written under a
// root folder, or planned in a dry run exactly as the run would meet them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "extract/EntryExtractor.h"
#include "platform/CodePage.h"
#include "platform/WorkerPool.h"
#include "volume/Operation.h"
#include "volume/VolumeChain.h"

namespace zendrel {

// What an extraction did, kept up to date as it goes, so that it holds also
// after an error or a stop ended it.
struct ExtractionTally {
    std::uint64_t Files = 0;   // files it would write, as announced
    std::uint64_t Placed = 0;  // of them written, kept unchanged or kept as asked
    std::uint64_t Kept = 0;    // existing files kept as asked, also ones marked as deleted
};

struct ExtractionOptions {
    // A file that stood at its target before the run is neither replaced
    // nor deleted.
    bool KeepExisting = false;
    // Nothing is written or deleted; OnAction hears what the run would do.
    bool DryRun = false;
    // See ExtractOptions.
    bool ContinuePastFaults = false;
    std::string RelativeTo;
    // Only file entries for which it answers true take part.
    std::function<bool(const TR3PakEntry& entry)> Filter;
    unsigned Threads = WorkerPool::DefaultThreads();
    // Each entry's action, in walk order, with its name in UTF-8.
    std::function<void(ExtractAction action, const std::string& name)> OnAction;
    ExtractionTally* Tally = nullptr;
};

// Extracts Selection, entries of the chain's merged tree with everything
// below them, or the whole chain when there is none, under RootPath. The
// totals go to Sink's Begin before the first step. Throws what
// ChainExtractor throws.
void ExtractFromChain(const VolumeChain& chain, const std::optional<std::vector<const TR3PakEntry*>>& selection,
                      const std::string& rootPath, const CodePage& codes, OperationSink& sink,
                      const ExtractionOptions& options);

}  // namespace zendrel
