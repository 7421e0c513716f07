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

struct OpenResult {
    FileHandle Handle;
    int Error = 0;  // errno when Handle is not valid
};

// Opens an existing regular file for reading and holds a shared lock on it,
// so that no writer honouring the locks can replace it while it is open.
// A file locked for writing elsewhere fails with EAGAIN ("file is in use").
OpenResult OpenSharedRead(const std::string& path);

// Whether another open file description holds a lock on the file, so that
// it must not be replaced now ("file is in use").
bool IsLockedElsewhere(int fd);

// Reads up to Count bytes at Offset, retrying short reads; returns the bytes
// delivered. Error is 0 when the end of the file cut the read short.
std::size_t ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset, int& error);

// Writes all Length bytes at Offset, retrying short writes; throws IoError
// naming FileName when the system refuses.
void WriteAt(int fd, const void* data, std::size_t length, std::uint64_t offset, const std::string& fileName);

// The size of an open file, or -1 with errno set.
std::int64_t FileSizeOf(int fd);

}  // namespace zendrel
