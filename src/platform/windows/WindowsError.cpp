/*
 * Brings two kinds of system error down to one set of errno values, and turns those into text. A
 * native status is first translated to a Win32 code, so a single switch decides what both kinds
 * mean. The file code branches on the results, for instance to create what is missing or to report
 * a target in use, so moving a code to another group changes behaviour and not just the message.
 */
#include "platform/windows/WindowsError.h"

#include <windows.h>
#include <winternl.h>

#include <cerrno>
#include <cstring>

namespace zendrel {

// Many codes share one errno, so the way back is lost: a bad drive and a missing file both come
// out as ENOENT.
int ErrnoOfWin32(unsigned long error) {
    switch (error) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        // A file waiting for its last handle to close counts as gone already.
        case ERROR_DELETE_PENDING: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_ACCESS:
        case ERROR_CANNOT_MAKE:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
        // ReplacingFile takes EAGAIN to mean that someone holds the target open, and words its
        // error accordingly.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return EAGAIN;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES: return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
        case ERROR_NO_UNICODE_TRANSLATION: return EINVAL;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
        case ERROR_CALL_NOT_IMPLEMENTED: return EOPNOTSUPP;
        case ERROR_NEGATIVE_SEEK:
        case ERROR_SEEK: return ESPIPE;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_BUSY:
        case ERROR_PATH_BUSY: return EBUSY;
        // Codes without a case above become EIO, so callers never see a raw Win32 number.
        default: return EIO;
    }
}

// STATUS_OBJECT_NAME_NOT_FOUND, for example, becomes ERROR_FILE_NOT_FOUND and then ENOENT.
int ErrnoOfStatus(long status) { return ErrnoOfWin32(RtlNtStatusToDosError(static_cast<NTSTATUS>(status))); }

// Call it straight after the failed call, before another system call can overwrite the thread's
// last error.
int LastErrno() {
    const int error = ErrnoOfWin32(::GetLastError());
    errno = error;
    return error;
}

// The C runtime of Windows words several of these otherwise ("Filename too
// long", "Improper link"), and knows none of the numbers beyond 42.
std::string ErrnoText(int error) {
    switch (error) {
        case EPERM: return "Operation not permitted";
        case ENOENT: return "No such file or directory";
        case EIO: return "Input/output error";
        case EBADF: return "Bad file descriptor";
        case EAGAIN: return "Resource temporarily unavailable";
        case ENOMEM: return "Cannot allocate memory";
        case EACCES: return "Permission denied";
        case EBUSY: return "Device or resource busy";
        case EEXIST: return "File exists";
        case EXDEV: return "Invalid cross-device link";
        case ENOTDIR: return "Not a directory";
        case EISDIR: return "Is a directory";
        case EINVAL: return "Invalid argument";
        case ENFILE: return "Too many open files in system";
        case EMFILE: return "Too many open files";
        case EFBIG: return "File too large";
        case ENOSPC: return "No space left on device";
        case ESPIPE: return "Illegal seek";
        case EROFS: return "Read-only file system";
        case EPIPE: return "Broken pipe";
        case ENAMETOOLONG: return "File name too long";
        case ENOTEMPTY: return "Directory not empty";
        case EILSEQ: return "Invalid or incomplete multibyte or wide character";
        case ELOOP: return "Too many levels of symbolic links";
        case EOPNOTSUPP: return "Operation not supported";
        // The remaining numbers get the C runtime's own words, copied into the returned string.
        default: return std::strerror(error);
    }
}

}  // namespace zendrel
