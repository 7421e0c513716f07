// What a mount shows of a file or folder of the chain: the attributes an
// extraction would leave it with. Shared by the read-only and the writable
// mount and the window's staged changes, so that all show the chain alike.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

#include "extract/FolderView.h"

namespace zendrel {

// Who mounted, and when: the owner of every file, and the time of entries
// that have none.
struct MountIdentity {
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Umask = 0;
    struct timespec Started {};
};

// The process's own, and now.
MountIdentity CurrentIdentity();

// An entry's times (none: the moment of the mount), the read-only bit as the
// owner's write bit under the umask; an empty file takes no times or
// attributes. Every field but the inode.
struct stat DescribeChainItem(const FolderView::Item& item, const MountIdentity& identity);

}  // namespace zendrel
