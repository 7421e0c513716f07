/*
 * Fills a FileInfo from a single statx call on the path, following symbolic links, so a link is
 * described by what it points to. A failure is not thrown but returned in Error, with the other
 * fields left at their defaults.
 */
#include "builder/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FileTime.h"

namespace zendrel {

namespace {

FILETIME FromStatx(const struct statx_timestamp& stamp) {
    struct timespec time {};
    time.tv_sec = static_cast<time_t>(stamp.tv_sec);
    time.tv_nsec = static_cast<long>(stamp.tv_nsec);
    return FileTimeFromTimespec(time);
}

}  // namespace

FileInfo QueryFileInfo(const std::string& path, const std::string& name) {
    FileInfo info;
    struct statx status {};
    const unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(AT_FDCWD, path.c_str(), 0, wanted, &status) != 0) {
        info.Error = errno;
        return info;
    }
    if (S_ISDIR(status.stx_mode)) {
        info.Kind = FileKind::Directory;
    } else if (S_ISREG(status.stx_mode)) {
        info.Kind = FileKind::Regular;
    } else {
        info.Kind = FileKind::Other;
    }
    info.LastAccessTime = FromStatx(status.stx_atime);
    info.LastWriteTime = FromStatx(status.stx_mtime);
    // Not every file system records a birth time; the mask tells whether this one did.
    info.CreationTime = (status.stx_mask & STATX_BTIME) != 0 ? FromStatx(status.stx_btime) : info.LastWriteTime;
    info.Attributes = AttrArchive;
    // Looks at the owner's write bit alone, not at whether this process may write.
    if ((status.stx_mode & S_IWUSR) == 0) info.Attributes |= AttrReadOnly;
    if (!name.empty() && name[0] == '.') info.Attributes |= AttrHidden;
    info.Size = status.stx_size;
    // Major number in the upper half, minor in the lower: 8:1 becomes 0x800000001, which is not
    // how st_dev packs them.
    info.Device = (static_cast<std::uint64_t>(status.stx_dev_major) << 32) | status.stx_dev_minor;
    info.Inode = status.stx_ino;
    return info;
}

}  // namespace zendrel
