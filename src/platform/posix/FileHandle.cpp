/*
 * Opens files for reading, tests and takes whole-file locks, and reads and writes at explicit
 * offsets. The locks belong to the open file description, not the process, so they last until its
 * last descriptor is closed and also count between two handles of one process. Failures are thrown
 * as IoError with the file's name, except in the lock helpers, which answer with a bool.
 */
#include "platform/FileHandle.h"

#include "platform/IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zendrel {

void FileHandle::Reset() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = kNoFile;
    }
}

namespace {

bool SetWholeFileLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of zero reaches to the end of the file, however far it grows.
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

// Without blocking, so that a FIFO is refused instead of waiting for a
// writer for ever; reading regular files and block devices ignores the flag.
FileHandle OpenSharedRead(const std::string& path) {
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!handle.IsValid()) {
        // Kept at once, since the stat below may overwrite errno.
        const int error = errno;
        // A socket cannot even be opened; it is no more a volume than a FIFO.
        struct stat info {};
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            throw IoError(path, "cannot open", ESPIPE, "not a regular file");
        }
        throw IoError(path, "cannot open", error);
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer is about the very file that
    // will be read.
    if (::fstat(handle.Get(), &info) != 0) throw IoError(path, "cannot open", errno);
    if (S_ISDIR(info.st_mode)) throw IoError(path, "cannot open", EISDIR);
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
        throw IoError(path, "cannot open", ESPIPE, "not a regular file");
    }
    // A read lock goes together with other read locks but not with a write lock. It stays held for
    // as long as the returned handle is open.
    if (!SetWholeFileLock(handle.Get(), F_RDLCK)) throw IoError(path, "cannot open", EAGAIN, "file is in use");
    return handle;
}

// Neither checks the type nor takes a lock, so the handle may be of a folder or a FIFO.
FileHandle OpenListedFile(const std::string& path) {
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!handle.IsValid()) throw IoError(path, "cannot open", errno);
    return handle;
}

bool IsLockedElsewhere(int fd) {
    struct flock lock {};
    // Asks about a write lock because any lock, shared or exclusive, conflicts with one. Nothing
    // is locked: the kernel puts the conflicting lock in the structure, or F_UNLCK if there is
    // none. A lock held through fd itself does not count.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

// Repeats short reads until count bytes are in, so a smaller result means the end of the file: 100
// bytes asked at offset 950 of a 1000-byte file give 50.
std::size_t ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset, const std::string& fileName) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError(fileName, "cannot read", errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void WriteAt(int fd, const void* data, std::size_t length, std::uint64_t offset, const std::string& fileName) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t wrote = ::pwrite(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw IoError(fileName, "cannot write", errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// A block device tells its size only by where it ends.
std::uint64_t FileSizeOf(int fd, const std::string& fileName) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw IoError(fileName, "cannot read", errno);
    if (!S_ISBLK(info.st_mode)) return static_cast<std::uint64_t>(info.st_size);
    // This moves the descriptor's file position, which ReadAt and WriteAt do not use.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) throw IoError(fileName, "cannot read", errno);
    return static_cast<std::uint64_t>(end);
}

}  // namespace zendrel
