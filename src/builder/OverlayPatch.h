// The patch of a writable mount: what `create --patch-of` would write of the
// mount's last state, built from the overlay and the chain without reading
// the files the mount left as the chain gives them.
#pragma once

#include <string>
#include <vector>

#include "builder/PatchBuild.h"

namespace zendrel {

// Builds Target as a patch of the chain of Volumes for a tree that is the
// folder Upper (the overlay's copies and new files) and ChainFiles (entries
// of that chain, each shown where it lies, unchanged). As a scan of the
// mount at ShownRoot would: comments name the files under ShownRoot, and
// each creation time is the last write, since a mount shows no birth time.
// Throws as BuildPatch does.
PatchSummary BuildPatchFromOverlay(const std::string& upper, const std::vector<const TR3PakEntry*>& chainFiles,
                                   const std::string& shownRoot, const std::vector<std::string>& volumes,
                                   const std::string& target, const PatchOptions& options, const CodePage& codes,
                                   OperationSink& sink, unsigned threads = WorkerPool::DefaultThreads());

}  // namespace zendrel
