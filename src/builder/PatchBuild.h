// A whole patch build: open the chain, scan the folder, write what differs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "builder/PatchPlan.h"
#include "builder/VolumeBuild.h"

namespace zendrel {

struct PatchOptions {
    BuildOptions Build;
    // Compare the content of every file whose size matches, rather than
    // taking an equal size and modification time as unchanged.
    bool Checksum = false;
};

// Builds Target as a patch of the chain of Volumes (a base, then its
// patches, in the order extraction applies them) for the folder Source; see
// PlanPatch for what it holds. Sink hears the chain's reader messages, what
// the scan left out, each entry's name as it is written and a step for each
// file, and may stop the build. A folder that matches the chain writes
// nothing (the summary is empty). A volume that cannot be read whole is an
// error, as is a Source that is not a folder or a Target that is a volume of
// the chain. Throws IoError or OperationStopped; an earlier Target survives
// either.
PatchSummary BuildPatchFromFolder(const std::string& source, const std::vector<std::string>& volumes,
                                  const std::string& target, const PatchOptions& options, const CodePage& codes,
                                  OperationSink& sink, unsigned threads = WorkerPool::DefaultThreads());

// As BuildPatchFromFolder, for the tree Fill puts below the patch's root in
// place of a folder's scan.
PatchSummary BuildPatch(const std::function<void(TR3PakDirEntry& root, const ScanContext& context)>& fill,
                        const std::vector<std::string>& volumes, const std::string& target, const PatchOptions& options,
                        const CodePage& codes, OperationSink& sink, unsigned threads = WorkerPool::DefaultThreads());

}  // namespace zendrel
