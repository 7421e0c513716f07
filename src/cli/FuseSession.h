// What every r3pak mount shares: mounting, detaching into the
// background, the signals that unmount, the loop that answers the kernel.
#pragma once

#ifndef FUSE_USE_VERSION
#define FUSE_USE_VERSION 31
#endif
#include <fuse_lowlevel.h>

#include <functional>
#include <string>

#include "cli/CliContext.h"

namespace zendrel::cli {

// Mounts Operations (with Data as each request's user data) at MountPoint
// with the mount options Options (Source names the mount in the system's
// table) and answers the kernel until the file system is unmounted: by
// SIGINT, SIGTERM or SIGHUP, or from outside (fusermount3 -u). With
// Background, the process detaches once the mount is ready, and the parent
// exits with Context's status at that moment. Started runs once the session
// serves, after the detach; Unmounted once the mount is gone. Throws IoError
// naming MountPoint when it cannot be mounted.
void ServeSession(const fuse_lowlevel_ops& operations, void* data, const std::string& mountPoint,
                  const std::string& source, const std::string& options, bool background, CliContext& context,
                  const std::function<void(fuse_session*)>& started, const std::function<void()>& unmounted);

}  // namespace zendrel::cli
