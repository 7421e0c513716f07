/*
 * Reads a file's kind, times, attributes, size and identity through one handle opened for
 * attributes only. Nothing is thrown for a failure: its errno value goes into Error and the record
 * is returned without the rest.
 */
#include "builder/FileInfo.h"

#include <windows.h>

#include "platform/windows/OpenAt.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

namespace zendrel {

namespace {

// Joins the two halves into one number: high 1 and low 2 give 4294967298. The unqualified FILETIME
// is the program's own type, ::FILETIME the Windows structure.
FILETIME FileTimeOf(const ::FILETIME& time) {
    return (static_cast<FILETIME>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

// The attributes and the three times as Windows keeps them for the file
// itself; Name plays no part, since hidden is a bit of its own here.
FileInfo QueryFileInfo(const std::string& path, const std::string&) {
    FileInfo info;
    const std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) {
        info.Error = EINVAL;
        return info;
    }
    // Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so the record describes its target.
    // The backup flag is needed to open folders.
    const HANDLE file = ::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        info.Error = LastErrno();
        return info;
    }
    BY_HANDLE_FILE_INFORMATION status{};
    const bool known = ::GetFileInformationByHandle(file, &status) != 0;
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    // Taken before CloseHandle, which may replace the last error.
    if (!known) info.Error = LastErrno();
    ::CloseHandle(file);
    if (!known) return info;
    if (!disk) {
        info.Kind = FileKind::Other;
    } else if ((status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        info.Kind = FileKind::Directory;
    } else {
        info.Kind = FileKind::Regular;
    }
    info.CreationTime = FileTimeOf(status.ftCreationTime);
    info.LastAccessTime = FileTimeOf(status.ftLastAccessTime);
    info.LastWriteTime = FileTimeOf(status.ftLastWriteTime);
    // Other bits that Windows sets, such as the one for directories, are dropped.
    info.Attributes = status.dwFileAttributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive);
    info.Size = (static_cast<std::uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
    info.Device = status.dwVolumeSerialNumber;
    info.Inode = (static_cast<std::uint64_t>(status.nFileIndexHigh) << 32) | status.nFileIndexLow;
    return info;
}

}  // namespace zendrel
