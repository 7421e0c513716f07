// A FolderView served as a read-only FUSE file system: the only piece of
// r3pak that knows FUSE.
#pragma once

#include <string>

#include "cli/CliContext.h"
#include "extract/FolderView.h"

namespace zendrel::cli {

// Mounts View at MountPoint and answers the kernel until the file system is
// unmounted: by SIGINT, SIGTERM or SIGHUP, which unmount it, or from outside
// (fusermount3 -u). With Background, the process detaches once the mount is
// ready, and the parent exits with Context's status at that moment. The
// small files of a folder listed are read ahead into the kernel's cache. A
// damaged block is EIO to its reader and one error on stderr naming the
// entry. Source names the mount in the system's table. Throws
// IoError naming MountPoint when it cannot be mounted.
void ServeFolder(FolderView& view, const std::string& mountPoint, const std::string& source, bool background,
                 CliContext& context);

}  // namespace zendrel::cli
