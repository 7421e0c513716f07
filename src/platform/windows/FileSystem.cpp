/*
 * Looks up, opens, lists, deletes and changes files and folders, either by path or by a name
 * inside an open folder. Paths go through OpenPath and names through OpenAt; most of the work is
 * then done on the resulting handle, so that it concerns one file even if the name is given to
 * another meanwhile. Errors are reported in three ways: in the Error of a status, by an empty or
 * false result, or as an IoError from the functions that set times, permissions and attributes.
 */
#include "platform/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/IoError.h"
#include "platform/windows/OpenAt.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

namespace zendrel {

namespace {

// SystemFileTime is the inverse and splits the number into its halves again.
FILETIME FileTimeOf(const ::FILETIME& time) {
    return (static_cast<FILETIME>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

::FILETIME SystemFileTime(FILETIME time) {
    return {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
}

// The reparse bit is tested first because a link to a folder carries the directory bit as well.
FileKind KindOfAttributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Directory;
    return FileKind::Regular;
}

// Windows keeps no owners in the POSIX sense, and one bit of permission.
FileStatus StatusOfHandle(HANDLE file) {
    FileStatus status;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        status.Error = LastErrno();
        return status;
    }
    // The attributes say something about files on disk only; pipes and consoles are Other.
    status.Kind = ::GetFileType(file) == FILE_TYPE_DISK ? KindOfAttributes(info.dwFileAttributes) : FileKind::Other;
    status.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.Device = info.dwVolumeSerialNumber;
    // The index is unique only within its volume, so a file is identified by Device and Inode
    // together.
    status.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.Links = info.nNumberOfLinks;
    status.LastWriteTime = FileTimeOf(info.ftLastWriteTime);
    status.LastWriteFiner = false;
    status.Permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    status.OwnedByProcess = true;
    return status;
}

// Links are followed unless flags holds FILE_FLAG_OPEN_REPARSE_POINT. An unconvertible path leaves
// an error code, as a failed CreateFileW would.
HANDLE OpenPath(const std::string& path, DWORD access, DWORD flags) {
    const std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) {
        ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(wide->c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                         nullptr);
}

// The result points into storage, which must therefore live until the time is set. A null result
// makes SetFileTime leave that time alone.
const ::FILETIME* TimeOf(NewTime time, ::FILETIME& storage) {
    switch (time.What) {
        case NewTime::Kind::Now: ::GetSystemTimeAsFileTime(&storage); return &storage;
        case NewTime::Kind::At: storage = SystemFileTime(time.Time); return &storage;
        default: return nullptr;
    }
}

// Changes the attribute bits of Mask to those of Bits, the times untouched
// (a time of 0 in the record leaves it as it is).
bool ChangeAttributes(HANDLE file, DWORD mask, DWORD bits) {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
    // With attributes 0x21 (read-only and archive), a mask of 0x01 and bits of 0, this gives 0x20:
    // only the masked bit changes.
    const DWORD wanted = (basic.FileAttributes & ~mask) | (bits & mask);
    // With nothing to change the call succeeds without writing, even on a handle that has no right
    // to write attributes.
    if (wanted == basic.FileAttributes) return true;
    FILE_BASIC_INFO change{};
    // No attributes at all is asked for as "normal".
    change.FileAttributes = wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change) != 0;
}

std::optional<std::vector<ListedName>> ListWide(const std::wstring& folder) {
    std::wstring pattern = folder;
    // The search needs a pattern, not a folder: "C:\a" becomes "C:\a\*", and "C:\" becomes "C:\*"
    // without a doubled backslash.
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW item{};
    const HANDLE listing = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr, 0);
    std::vector<ListedName> names;
    if (listing == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." to list.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
        LastErrno();
        return std::nullopt;
    }
    do {
        const std::wstring name = item.cFileName;
        // The kind comes from the listing itself, so no entry has to be opened for it.
        if (name != L"." && name != L"..") names.push_back({Utf8Of(name), KindOfAttributes(item.dwFileAttributes)});
    } while (::FindNextFileW(listing, &item));
    // FindNextFileW returns 0 both at the end and on failure, and only this code tells them apart.
    // It is saved before FindClose can replace it. After a failure the names gathered so far are
    // dropped.
    const DWORD ended = ::GetLastError();
    ::FindClose(listing);
    if (ended != ERROR_NO_MORE_FILES) {
        errno = ErrnoOfWin32(ended);
        return std::nullopt;
    }
    return names;
}

// The path of an open file or folder, "\\?\" and all.
std::optional<std::wstring> PathOfHandle(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // On success the length excludes the closing null; if the buffer is too small, it is the
        // size needed with the null. A path of 300 characters first returns 301 against a buffer
        // of 260, then 300 against one of 302. The loop also copes with a path that grows between
        // two calls.
        const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            LastErrno();
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

}  // namespace

FileStatus StatusAt(NativeFile folder, const std::string& name) {
    const OpenedAt opened = OpenAt(folder, name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN);
    if (opened.Handle == INVALID_HANDLE_VALUE) {
        FileStatus status;
        status.Error = opened.Error;
        return status;
    }
    const FileHandle file(opened.Handle);
    FileStatus status = StatusOfHandle(file.Get());
    // The handle's attributes may show no reparse point where the folder's entry for the name
    // does, so the folder is asked as well before the kind is settled.
    if (status.Kind != FileKind::Missing && status.Kind != FileKind::Link && IsReparsePointAt(folder, name)) {
        status.Kind = FileKind::Link;
    }
    return status;
}

FileStatus StatusOf(NativeFile file) { return StatusOfHandle(file); }

FileStatus StatusOfPath(const std::string& path, Links links) {
    // With DoNotFollow the link itself is opened and described, otherwise its target.
    const FileHandle file(
        OpenPath(path, FILE_READ_ATTRIBUTES, links == Links::DoNotFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0));
    if (!file.IsValid()) {
        FileStatus status;
        status.Error = LastErrno();
        return status;
    }
    return StatusOfHandle(file.Get());
}

// With the right to change its attributes and times where it is given, so
// that a file found unchanged can take the entry's.
FileHandle OpenExistingAt(NativeFile folder, const std::string& name) {
    OpenedAt opened = OpenAt(folder, name, FILE_GENERIC_READ | FILE_WRITE_ATTRIBUTES, kShareAll, FILE_OPEN);
    if (opened.Error == EACCES) opened = OpenAt(folder, name, FILE_GENERIC_READ, kShareAll, FILE_OPEN);
    FileHandle file(opened.Handle);
    // OpenAt opens a link itself, not its target, so reading from this handle would not give the
    // target's contents; an invalid handle is returned instead.
    if (file.IsValid() && StatusOfHandle(file.Get()).Kind == FileKind::Link) return FileHandle();
    return file;
}

// Links are followed here, unlike in OpenExistingAt, and a folder can be opened too.
FileHandle OpenExisting(const std::string& path) { return FileHandle(OpenPath(path, GENERIC_READ, 0)); }

// Deleted on its handle, so that it is the file found at the name; a
// read-only file is made writable first, as unlinking ignores the bit.
bool RemoveFileAt(NativeFile folder, const std::string& name) {
    const OpenedAt opened =
        OpenAt(folder, name, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, FILE_OPEN);
    if (opened.Handle == INVALID_HANDLE_VALUE) return false;
    const FileHandle file(opened.Handle);
    // A link to a folder has the kind Link, so it passes this test and is removed itself, its
    // target untouched.
    if (StatusOfHandle(file.Get()).Kind == FileKind::Directory) {
        errno = EISDIR;
        return false;
    }
    // This has to come before the deletion, which Windows refuses for a read-only file. The result
    // is not checked, since the deletion then fails and reports it.
    ChangeAttributes(file.Get(), FILE_ATTRIBUTE_READONLY, 0);
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    // This only marks the file; it goes when the last handle to it closes, which is the one held
    // here if nobody else has it open.
    if (!::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition)) {
        LastErrno();
        return false;
    }
    return true;
}

void SetFileTimes(NativeFile file, NewTime access, NewTime write, const std::string& target, NewTime creation) {
    ::FILETIME times[3];
    // SetFileTime wants creation, access, write in that order, while the parameters come as
    // access, write, creation.
    if (!::SetFileTime(file, TimeOf(creation, times[0]), TimeOf(access, times[1]), TimeOf(write, times[2]))) {
        throw IoError(target, "cannot write", LastErrno());
    }
}

void SetPermissions(NativeFile file, unsigned permissions, const std::string& target) {
    // One write bit for anybody is enough to make the file writable: 0644 clears the read-only
    // bit, 0444 sets it.
    if (!ChangeAttributes(file, FILE_ATTRIBUTE_READONLY, (permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0)) {
        throw IoError(target, "cannot write", LastErrno());
    }
}

void SetSystemAttributes(NativeFile file, std::uint32_t attributes, const std::string& target) {
    // Read-only is left out of the mask because SetPermissions looks after it; other bits in
    // attributes have no effect.
    const DWORD mask = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    if (!ChangeAttributes(file, mask, attributes)) throw IoError(target, "cannot write", LastErrno());
}

// With "/" between the parts, as the program joins its own paths.
std::string RealPath(const std::string& path) {
    // Links are followed in opening, so the path found is that of the final target. An empty
    // string means failure.
    const FileHandle file(OpenPath(path, FILE_READ_ATTRIBUTES, 0));
    if (!file.IsValid()) return {};
    std::optional<std::wstring> real = PathOfHandle(file.Get());
    if (!real) return {};
    // Tested first, as the shorter prefix matches these paths too. "\\?\UNC\srv\share" ends as
    // "//srv/share", and "\\?\C:\a" as "C:/a".
    if (real->starts_with(L"\\\\?\\UNC\\")) {
        real = L"\\\\" + real->substr(8);
    } else if (real->starts_with(L"\\\\?\\")) {
        real = real->substr(4);
    }
    std::string narrow = Utf8Of(*real);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

std::optional<std::vector<ListedName>> ListFolder(const std::string& path) {
    // An empty path means the current folder, as it does in OpenFolder.
    const std::optional<std::wstring> wide = SystemPath(path.empty() ? "." : path);
    if (!wide) {
        errno = EINVAL;
        return std::nullopt;
    }
    return ListWide(*wide);
}

// By the folder's own path as the system knows it now; only names come of it.
std::optional<std::vector<ListedName>> ListFolderAt(NativeFile folder) {
    const std::optional<std::wstring> path = PathOfHandle(folder);
    if (!path) return std::nullopt;
    return ListWide(*path);
}

FileHandle OpenFolder(const std::string& path) {
    FileHandle folder(OpenPath(path.empty() ? "." : path,
                               FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0));
    if (!folder.IsValid()) {
        LastErrno();
        return folder;
    }
    // OpenPath opens plain files as well, so the kind must be checked before the handle is passed
    // on as a folder.
    if (StatusOfHandle(folder.Get()).Kind != FileKind::Directory) {
        errno = ENOTDIR;
        return FileHandle();
    }
    return folder;
}

std::optional<std::uint64_t> OpenFileLimit() { return std::nullopt; }

ProcessId CurrentProcessId() { return ::GetCurrentProcessId(); }

// A process that cannot be opened for another reason than not being there
// (another user's, say) is not known to have ended.
bool ProcessHasEnded(ProcessId process) {
    // A larger number would lose its upper half in the cast and ask about another process:
    // 0x100000004 would become 4.
    if (process == 0 || process > 0xFFFFFFFFu) return false;
    const HANDLE handle =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    // OpenProcess gives this code for an id that belongs to no process.
    if (handle == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    // An ended process can still be opened while somebody holds a handle to it, so opening alone
    // proves nothing. Its handle is signalled once it has ended, and a timeout of 0 asks without
    // waiting.
    const bool ended = ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    ::CloseHandle(handle);
    return ended;
}

// Copies nothing and returns nullopt for every call.
std::optional<std::uint64_t> CopyInsideSystem(NativeFile, std::uint64_t, NativeFile, std::uint64_t,
                                              const std::string&) {
    return std::nullopt;
}

}  // namespace zendrel
