/*
 * Opens files for reading and does positioned reads and writes on native handles. The two open
 * functions share OpenToRead and differ in what they let others do with the file meanwhile. ReadAt
 * and WriteAt pass an explicit offset with each request and loop until the whole range is done, so
 * they do not depend on where the handle's file pointer stands. Failures to open, read or write
 * are thrown as IoError with the file's name.
 */
#include "platform/FileHandle.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/IoError.h"
#include "platform/windows/OpenAt.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

namespace zendrel {

// The member is set to kNoFile after closing, so a second Reset cannot close a handle value that
// the system has since given to something else.
void FileHandle::Reset() {
    if (IsValid()) {
        ::CloseHandle(file_);
        file_ = kNoFile;
    }
}

namespace {

HANDLE OpenToRead(const std::string& path, DWORD share) {
    // A path that cannot be converted leaves an error code just as a failed CreateFileW does, so
    // callers handle both alike.
    const std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) {
        ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return INVALID_HANDLE_VALUE;
    }
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, which is how OpenSharedRead can
    // report EISDIR for it.
    return ::CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
}

[[noreturn]] void ThrowOpenError(const std::string& path) {
    // Reads the error of the last system call, so nothing that could change it may run between the
    // failed open and this function.
    const int error = LastErrno();
    if (error == EAGAIN) throw IoError(path, "cannot open", EAGAIN, "file is in use");
    throw IoError(path, "cannot open", error);
}

}  // namespace

// Sharing with readers only: while it is open, nobody can write it, rename
// it, delete it or put another file in its place.
FileHandle OpenSharedRead(const std::string& path) {
    FileHandle handle(OpenToRead(path, FILE_SHARE_READ));
    if (!handle.IsValid()) ThrowOpenError(path);
    // Pipes and devices are turned away before the file's information is asked for.
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK) throw IoError(path, "cannot open", ESPIPE, "not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) throw IoError(path, "cannot open", LastErrno());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw IoError(path, "cannot open", EISDIR);
    return handle;
}

// A listed file may be in use by anyone; it is only read.
FileHandle OpenListedFile(const std::string& path) {
    FileHandle handle(OpenToRead(path, kShareAll));
    if (!handle.IsValid()) ThrowOpenError(path);
    return handle;
}

// Opening it once more for deletion fails while another handle keeps it
// without sharing deletion, as a reader or writer of this program does;
// the handle asked about must share it itself.
bool IsLockedElsewhere(NativeFile file) {
    const HANDLE again = ::ReOpenFile(file, DELETE, kShareAll, 0);
    // Only a sharing violation counts as locked; any other failure to reopen answers false.
    if (again == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(again);
    return false;
}

// Returns the number of bytes read, which is less than count only when the file ends first.
std::size_t ReadAt(NativeFile file, void* buffer, std::size_t count, std::uint64_t offset, const std::string& fileName) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        // The offset travels in two halves: 0x100000010 becomes OffsetHigh 1 and Offset 0x10.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        // A request's length is a DWORD, so each is capped at 1 GiB; 2.5 GiB takes at least three
        // rounds.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, out + done, chunk, &got, &where)) {
            // Reading at or past the end with an explicit offset can fail with this code; it is
            // the normal end, not an error.
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            throw IoError(fileName, "cannot read", LastErrno());
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void WriteAt(NativeFile file, const void* data, std::size_t length, std::uint64_t offset, const std::string& fileName) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes + done, chunk, &wrote, &where)) throw IoError(fileName, "cannot write", LastErrno());
        // A write that succeeds with 0 bytes would repeat forever, so it is reported as a full
        // disk.
        if (wrote == 0) throw IoError(fileName, "cannot write", ENOSPC);
        done += wrote;
    }
}

std::uint64_t FileSizeOf(NativeFile file, const std::string& fileName) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) throw IoError(fileName, "cannot read", LastErrno());
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace zendrel
