// A whole build: scan a folder, sort it, write the volume.
#pragma once

#include <string>

#include "builder/R3PakDirEntry.h"
#include "platform/WorkerPool.h"
#include "volume/Operation.h"

namespace zendrel {

// Where a build that names Target writes: the file its links lead to, so
// the links stay. Throws IoError naming Target when that is something other
// than a regular file (a folder, a device, a FIFO, a socket).
//   out.pak -> mods/v3.pak:  mods/v3.pak is replaced, out.pak stays a link
std::string ResolveVolumeTarget(const std::string& target);

// What the scan must leave out for a build writing VolumePath, a path that
// ResolveVolumeTarget gave.
BuildTarget DescribeTarget(const std::string& volumePath);

// Whether Target, followed through its links, is a file that does not begin
// as a volume does (an empty one included): replacing it is more likely a
// slip of the name than meant. False where nothing stands.
bool TargetIsNoVolume(const std::string& target);

// Throws unless Source names a folder: std::invalid_argument for none,
// IoError naming it otherwise.
void RequireSourceFolder(const std::string& source);

// Builds Target from the folder Source, which must exist. A Target inside
// Source is left out of the scan. Sink hears what the scan left out or found
// worth a warning (see Scan and WarnOfNamesSeenAsOne), each entry's name as
// it is written and a step for each file, and may stop the build. Throws IoError or OperationStopped; an earlier
// Target survives either and keeps its permissions when replaced.
void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, OperationSink& sink, unsigned threads = WorkerPool::DefaultThreads());

}  // namespace zendrel
