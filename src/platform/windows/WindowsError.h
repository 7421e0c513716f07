// The system's error codes in errno terms, so that messages read as they do
// on Linux: "No such file or directory", "Permission denied".
#pragma once

#include <string>

namespace zendrel {

// A Win32 error code (GetLastError) as errno.
int ErrnoOfWin32(unsigned long error);
// An NTSTATUS of the native calls as errno.
int ErrnoOfStatus(long status);
// GetLastError as errno, set in errno too, for callers that read errno.
int LastErrno();

// The text glibc gives for an errno, where the C runtime's differs.
std::string ErrnoText(int error);

}  // namespace zendrel
