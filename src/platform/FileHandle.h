// An owned POSIX file descriptor and the few calls on it that the core needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zendrel {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    int Release();
    void Reset();

private:
    int fd_ = -1;
};

// Every call below that can fail throws IoError naming the file, with the
// system's errno in Error().

// Opens an existing regular file (or block device) for reading and holds a
// shared lock on it, so that no writer honouring the locks can replace it
// while it is open. A file locked for writing elsewhere fails with EAGAIN
// ("file is in use"); anything else that is not a regular file, at once,
// with ESPIPE ("not a regular file").
FileHandle OpenSharedRead(const std::string& path);

// Opens, to read, a file that a folder listing has just found regular: one
// call, since what it is and its size are the listing's. Should something
// else have taken its place since, the open does not block, and reading it
// fails.
FileHandle OpenListedFile(const std::string& path);

// Whether another open file description holds a lock on the file, so that
// it must not be replaced now ("file is in use").
bool IsLockedElsewhere(int fd);

// Reads up to Count bytes at Offset, retrying short reads; returns the bytes
// delivered, fewer only where the file ends.
std::size_t ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset, const std::string& fileName);

// Writes all Length bytes at Offset, retrying short writes.
void WriteAt(int fd, const void* data, std::size_t length, std::uint64_t offset, const std::string& fileName);

// The size of an open file.
std::uint64_t FileSizeOf(int fd, const std::string& fileName);

}  // namespace zendrel
