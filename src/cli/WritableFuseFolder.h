// A MergedFolder served as a writable FUSE file system.
#pragma once

#include <string>

#include "cli/CliContext.h"
#include "extract/MergedFolder.h"

namespace zendrel::cli {

// Mounts Folder at MountPoint and answers the kernel until the file system
// is unmounted, as ServeSession does; every change goes to Folder's
// overlay. Throws IoError naming MountPoint when it cannot be mounted.
void ServeWritableFolder(MergedFolder& folder, const std::string& mountPoint, const std::string& source,
                         bool background, CliContext& context);

}  // namespace zendrel::cli
