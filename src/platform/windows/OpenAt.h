// Opening a name inside an open folder: the name is looked up in that
// folder object, whatever has become of the path it was opened by, and a
// reparse point (symbolic link, junction) at the name is opened itself,
// never followed.
#pragma once

#include <windows.h>

#include <string>

namespace zendrel {

struct OpenedAt {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    int Error = 0;  // errno when Handle is not valid
};

// Name is one part of a path, UTF-8. Disposition and Options are those of
// NtCreateFile (FILE_OPEN, FILE_CREATE; FILE_DIRECTORY_FILE...); the handle
// is always synchronous.
OpenedAt OpenAt(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                ULONG options = 0, ULONG attributes = FILE_ATTRIBUTE_NORMAL);

// Whether the name Name of Folder is a reparse point, as the folder lists
// it: Wine opens a symbolic link's target even when asked for the link, so
// that the handle alone cannot tell.
bool IsReparsePointAt(HANDLE folder, const std::string& name);

// Everyone may go on reading, writing, renaming and deleting it.
inline constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace zendrel
