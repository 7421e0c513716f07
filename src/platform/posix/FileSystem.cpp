/*
 * Wraps the system's calls for file status, listing, opening, times, permissions, process checks
 * and in-kernel copying. The status functions all end in StatusFrom, and both listings in
 * ListOpened. Queries and opens report failure in their result, as an error code, an empty value
 * or an invalid handle, while the functions that change or copy a file's content or metadata throw
 * IoError naming the target.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/IoError.h"

namespace zendrel {

namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISLNK(mode)) return FileKind::Link;
    return FileKind::Other;
}

// Must be called straight after the stat call, as it reads errno when result is not zero. Size,
// times and the rest then keep their defaults.
FileStatus StatusFrom(int result, const struct stat& info) {
    FileStatus status;
    if (result != 0) {
        status.Error = errno;
        return status;
    }
    status.Kind = KindOf(info.st_mode);
    status.Size = static_cast<std::uint64_t>(info.st_size);
    status.Device = info.st_dev;
    status.Inode = info.st_ino;
    status.Links = info.st_nlink;
    status.LastWriteTime = FileTimeFromTimespec(info.st_mtim);
    // A FILETIME counts steps of 100 ns, so a time ending in 1,234,567 ns keeps 12,345 steps and
    // loses 67 ns; this flag records that something was lost.
    status.LastWriteFiner = info.st_mtim.tv_nsec % 100 != 0;
    // The nine permission bits with set-user-ID, set-group-ID and sticky.
    status.Permissions = info.st_mode & 07777;
    status.OwnedByProcess = info.st_uid == ::geteuid() && info.st_gid == ::getegid();
    return status;
}

struct timespec TimespecOf(NewTime time) {
    switch (time.What) {
        case NewTime::Kind::Now: return {0, UTIME_NOW};
        case NewTime::Kind::At: return TimespecFromFileTime(time.Time);
        // Leaves that time of the file as it is; the seconds are ignored.
        default: return {0, UTIME_OMIT};
    }
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

FileKind KindOfListed(unsigned char type) {
    switch (type) {
        case DT_REG: return FileKind::Regular;
        case DT_DIR: return FileKind::Directory;
        case DT_LNK: return FileKind::Link;
        // Some file systems give no type in a listing. Missing stands for that here, though the
        // entry exists, and its kind has to be asked for separately.
        case DT_UNKNOWN: return FileKind::Missing;
        default: return FileKind::Other;
    }
}

// Takes ownership of the stream and closes it on every way out. A null stream gives no list, which
// differs from the empty list of an empty folder.
std::optional<std::vector<ListedName>> ListOpened(DIR* opened) {
    std::unique_ptr<DIR, DirCloser> listing(opened);
    if (!listing) return std::nullopt;
    std::vector<ListedName> names;
    while (const dirent* item = ::readdir(listing.get())) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back({name, KindOfListed(item->d_type)});
    }
    return names;
}

}  // namespace

FileStatus StatusAt(NativeFile folder, const std::string& name) {
    struct stat info {};
    // A link is described itself, not followed.
    const int result = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
    return StatusFrom(result, info);
}

FileStatus StatusOf(NativeFile file) {
    struct stat info {};
    const int result = ::fstat(file, &info);
    return StatusFrom(result, info);
}

FileStatus StatusOfPath(const std::string& path, Links links) {
    struct stat info {};
    const int result = links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    return StatusFrom(result, info);
}

FileHandle OpenExistingAt(NativeFile folder, const std::string& name) {
    // A link as the last part of the name is refused, and a FIFO does not wait for a writer. The
    // handle is invalid on failure, with the reason in errno.
    return FileHandle(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

FileHandle OpenExisting(const std::string& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

bool RemoveFileAt(NativeFile folder, const std::string& name) { return ::unlinkat(folder, name.c_str(), 0) == 0; }

// Linux lets no one set the birth time.
void SetFileTimes(NativeFile file, NewTime access, NewTime write, const std::string& target, NewTime) {
    const struct timespec times[2] = {TimespecOf(access), TimespecOf(write)};
    if (::futimens(file, times) != 0) throw IoError(target, "cannot write", errno);
}

void SetPermissions(NativeFile file, unsigned permissions, const std::string& target) {
    if (::fchmod(file, static_cast<mode_t>(permissions)) != 0) throw IoError(target, "cannot write", errno);
}

void SetSystemAttributes(NativeFile, std::uint32_t, const std::string&) {}

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which therefore has to be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::optional<std::vector<ListedName>> ListFolder(const std::string& path) { return ListOpened(::opendir(path.c_str())); }

std::optional<std::vector<ListedName>> ListFolderAt(NativeFile folder) {
    // Opened anew instead of duplicated, so that the listing has its own read position and starts
    // at the first entry each time. It also leaves the caller's descriptor open, since closedir
    // closes the one it was given.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return std::nullopt;
    DIR* entries = ::fdopendir(listing);
    // fdopendir takes over the descriptor only when it succeeds.
    if (entries == nullptr) ::close(listing);
    return ListOpened(entries);
}

FileHandle OpenFolder(const std::string& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::optional<std::uint64_t> OpenFileLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return limit.rlim_cur;
}

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

// A process of another user answers EPERM: it is there all the same.
bool ProcessHasEnded(ProcessId process) {
    // For kill, zero means the caller's own process group, and larger values would turn negative
    // and name other groups. Such numbers are reported as not ended.
    if (process == 0 || process > static_cast<ProcessId>(INT_MAX)) return false;
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// Copies within the kernel from offset in one file to the current position of the other, and
// returns how many bytes were copied, which may be fewer than length. No value means that nothing
// was copied this way.
std::optional<std::uint64_t> CopyInsideSystem(NativeFile from, std::uint64_t offset, NativeFile to,
                                              std::uint64_t length, const std::string& target) {
    std::uint64_t done = 0;
    while (done < length) {
        if (offset + done > static_cast<std::uint64_t>(INT64_MAX)) break;
        // The kernel advances this copy of the offset and leaves the source's own file position
        // alone.
        loff_t at = static_cast<loff_t>(offset + done);
        const ssize_t copied = ::copy_file_range(from, &at, to, nullptr, static_cast<std::size_t>(length - done), 0);
        if (copied > 0) {
            done += static_cast<std::uint64_t>(copied);
            continue;
        }
        // The source ended before length was reached.
        if (copied == 0) return done;
        if (errno == EINTR) continue;
        // Not possible between these files here: the copy goes through memory.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        throw IoError(target, "cannot write", errno);
    }
    // What is already written counts: if 4 of 10 MiB went through before the kernel refused, 4 MiB
    // is returned and the target's position stands just behind them.
    if (done > 0) return done;
    return std::nullopt;
}

}  // namespace zendrel
