// A whole build: scan a folder, sort it, write the volume.
#pragma once

#include <functional>
#include <string>

#include "builder/R3PakDirEntry.h"
#include "platform/WorkerPool.h"

namespace zendrel {

struct BuildCallbacks {
    std::function<void(const std::string& name)> OnEntry;      // each entry's Name as it is written
    std::function<void(const std::string& text)> OnWarning;    // what the scan left out, and why
};

// Builds Target from the folder Source. A Target inside Source is left out
// of the scan. Throws IoError; an earlier Target survives any failure.
void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, const BuildCallbacks& callbacks,
                           unsigned threads = WorkerPool::DefaultThreads());

}  // namespace zendrel
