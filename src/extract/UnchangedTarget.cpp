#include "extract/UnchangedTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

// An empty file takes none of the entry's times or attributes, and a time of
// 0 is none: the new file would have the present moment there instead.
bool TakesWriteTime(const TR3PakEntry& entry) { return entry.Size > 0 && entry.LastWriteTime != 0; }
bool TakesAccessTime(const TR3PakEntry& entry) { return entry.Size > 0 && entry.LastAccessTime != 0; }

// A new file of another owner, or one that shares its content with another
// name, would be observably different from keeping this one.
bool MayBeUnchanged(const struct stat& info, const TR3PakEntry& entry) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid() || info.st_gid != ::getegid() ||
        static_cast<std::uint64_t>(info.st_size) != entry.Size) {
        return false;
    }
    if (!TakesWriteTime(entry)) return true;
    const struct timespec written = TimespecFromFileTime(entry.LastWriteTime);
    return info.st_mtim.tv_sec == written.tv_sec && info.st_mtim.tv_nsec == written.tv_nsec;
}

struct Differs {};

bool SameContent(int fd, const std::string& name, const TR3PakEntry& entry, VolumeData& data) {
    std::vector<unsigned char> existing;
    std::uint64_t offset = 0;
    try {
        data.ReadContent(entry, [&](const unsigned char* bytes, std::size_t length) {
            existing.resize(length);
            if (ReadAt(fd, existing.data(), length, offset, name) != length ||
                std::memcmp(existing.data(), bytes, length) != 0) {
                throw Differs{};
            }
            offset += length;
        });
    } catch (const Differs&) {
        return false;
    }
    return true;
}

mode_t NewFileMode(const TR3PakEntry& entry) {
    const mode_t removed = entry.Size > 0 && (entry.Attributes & AttrReadOnly) != 0 ? 0222 : 0;
    return static_cast<mode_t>(0666 & ~ProcessUmask() & ~removed);
}

}  // namespace

std::optional<UnchangedTarget> UnchangedTarget::Find(int folder, const std::string& name, const TR3PakEntry& entry,
                                                     VolumeData& data) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !MayBeUnchanged(info, entry)) {
        return std::nullopt;
    }
    FileHandle file(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.IsValid() || ::fstat(file.Get(), &info) != 0 || !MayBeUnchanged(info, entry) ||
        IsLockedElsewhere(file.Get())) {
        return std::nullopt;
    }
    try {
        if (entry.Size > 0 && !SameContent(file.Get(), name, entry, data)) return std::nullopt;
    } catch (const IoError& error) {
        if (error.FileName() != name) throw;
        return std::nullopt;
    }
    return UnchangedTarget(std::move(file), info);
}

bool UnchangedTarget::StillAt(int folder, const std::string& name) const {
    struct stat now {};
    return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info_.st_dev &&
           now.st_ino == info_.st_ino;
}

void UnchangedTarget::Settle(const TR3PakEntry& entry, const std::string& target) const {
    const mode_t mode = NewFileMode(entry);
    if ((info_.st_mode & 07777) != mode && ::fchmod(file_.Get(), mode) != 0) {
        throw IoError(target, "cannot write", errno);
    }
    struct timespec times[2] = {};
    times[0] = TakesAccessTime(entry) ? TimespecFromFileTime(entry.LastAccessTime) : timespec{0, UTIME_NOW};
    times[1].tv_nsec = TakesWriteTime(entry) ? UTIME_OMIT : UTIME_NOW;  // equal already, or the present moment
    if (::futimens(file_.Get(), times) != 0) throw IoError(target, "cannot write", errno);
}

}  // namespace zendrel
