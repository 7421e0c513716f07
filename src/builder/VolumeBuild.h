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

// Where a build that names Target writes: the file its links lead to, so
// the links stay. Throws IoError naming Target when that is something other
// than a regular file (a folder, a device, a FIFO, a socket).
//   out.pak -> mods/v3.pak:  mods/v3.pak is replaced, out.pak stays a link
std::string ResolveVolumeTarget(const std::string& target);

// Builds Target from the folder Source, which must exist. A Target inside
// Source is left out of the scan. Throws IoError; an earlier Target survives
// any failure and keeps its permissions when replaced.
void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, const BuildCallbacks& callbacks,
                           unsigned threads = WorkerPool::DefaultThreads());

}  // namespace zendrel
