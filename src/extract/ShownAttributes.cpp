/*
 * Builds the stat of a chain item from its entry and the identity passed in. It asks the system
 * for nothing, so the same item and identity give the same answer.
 */
#include "extract/ShownAttributes.h"

#include <unistd.h>

#include "platform/FileTime.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

MountIdentity CurrentIdentity() {
    MountIdentity identity;
    identity.Owner = ::getuid();
    identity.Group = ::getgid();
    identity.Umask = static_cast<mode_t>(ProcessUmask());
    ::clock_gettime(CLOCK_REALTIME, &identity.Started);
    return identity;
}

struct stat DescribeChainItem(const FolderView::Item& item, const MountIdentity& identity) {
    struct stat info {};
    info.st_uid = identity.Owner;
    info.st_gid = identity.Group;
    info.st_nlink = 1;
    const TR3PakEntry* entry = item.Entry;
    // A folder's times count whatever its Size, while an item without an entry falls back to
    // Started throughout.
    const bool timed = entry != nullptr && (item.Directory || entry->Size > 0);
    const auto time = [&](FILETIME value) {
        return timed && value != 0 ? TimespecFromFileTime(value) : identity.Started;
    };
    info.st_atim = time(entry != nullptr ? entry->LastAccessTime : 0);
    info.st_mtim = time(entry != nullptr ? entry->LastWriteTime : 0);
    info.st_ctim = info.st_mtim;
    if (item.Directory) {
        info.st_mode = S_IFDIR | (0777 & ~identity.Umask);
        return info;
    }
    // From here on the item is a file and must have an entry, as Size is read without a null
    // check.
    const bool readOnly = timed && (entry->Attributes & AttrReadOnly) != 0;
    // With umask 022 a file shows 0644, or 0444 when read-only.
    info.st_mode = S_IFREG | (0666 & ~identity.Umask & ~(readOnly ? 0222 : 0));
    info.st_size = static_cast<off_t>(entry->Size);
    // Counted in units of 512 bytes, rounded up: 513 bytes give 2.
    info.st_blocks = static_cast<blkcnt_t>((entry->Size + 511) / 512);
    return info;
}

}  // namespace zendrel
