// An owned file of the system (a descriptor on POSIX, a HANDLE on Windows)
// and the few calls on it that the core needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/NativeFile.h"

namespace zendrel {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(NativeFile file) : file_(file) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle&& other) noexcept : file_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    NativeFile Get() const { return file_; }
    bool IsValid() const { return IsValidFile(file_); }
    NativeFile Release();
    void Reset();

private:
    NativeFile file_ = kNoFile;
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
bool IsLockedElsewhere(NativeFile file);

// Reads up to Count bytes at Offset, retrying short reads; returns the bytes
// delivered, fewer only where the file ends.
std::size_t ReadAt(NativeFile file, void* buffer, std::size_t count, std::uint64_t offset, const std::string& fileName);

// Writes all Length bytes at Offset, retrying short writes.
void WriteAt(NativeFile file, const void* data, std::size_t length, std::uint64_t offset, const std::string& fileName);

// The size of an open file.
std::uint64_t FileSizeOf(NativeFile file, const std::string& fileName);

}  // namespace zendrel
