/*
 * Opens a single name relative to an open folder through the native NT call, and asks a folder
 * whether its entry for a name is a reparse point. Starting from the folder's handle instead of a
 * path keeps the lookup in that same folder even if it is renamed. Both functions convert the name
 * to UTF-16 and pass it as a counted string that points into a local, which must outlive the call.
 */
#include "platform/windows/OpenAt.h"

#include <winternl.h>

#include <cerrno>

#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                                               PIO_STATUS_BLOCK io, PVOID information, ULONG length,
                                               FILE_INFORMATION_CLASS kind, BOOLEAN single, PUNICODE_STRING name,
                                               BOOLEAN restart);

namespace zendrel {

OpenedAt OpenAt(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                ULONG options, ULONG attributes) {
    const std::optional<std::wstring> wide = WideOf(name);
    // One part only: no way up or across, and never the folder itself.
    if (!wide || wide->empty() || *wide == L"." || *wide == L".." || wide->find_first_of(L"\\/") != std::wstring::npos) {
        return {INVALID_HANDLE_VALUE, EINVAL};
    }
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<PWSTR>(wide->c_str());
    // Lengths are in bytes and leave out the closing null: "ab" gives 4.
    objectName.Length = static_cast<USHORT>(wide->size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES object;
    // The folder is the root from which the name is resolved.
    InitializeObjectAttributes(&object, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    // FILE_SYNCHRONOUS_IO_NONALERT requires SYNCHRONIZE, so that right is added to whatever access
    // is asked for. FILE_OPEN_REPARSE_POINT makes a link open as itself.
    const NTSTATUS status =
        NtCreateFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share, disposition,
                     options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (status < 0) {
        const int error = ErrnoOfStatus(status);
        errno = error;
        return {INVALID_HANDLE_VALUE, error};
    }
    return {handle, 0};
}

// A handle of its own, since a listing keeps its place in the handle that
// lists; a name with wildcards in it matches itself and others, and names
// no file Windows can hold anyway.
bool IsReparsePointAt(HANDLE folder, const std::string& name) {
    const std::optional<std::wstring> wide = WideOf(name);
    // The characters <, > and the quotation mark count as wildcards too in a native listing. Here,
    // as with each later failure, the answer is false.
    if (!wide || wide->empty() || wide->find_first_of(L"*?<>\"\\/") != std::wstring::npos) return false;
    const HANDLE listing = ::ReOpenFile(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll, FILE_FLAG_BACKUP_SEMANTICS);
    if (listing == INVALID_HANDLE_VALUE) return false;
    UNICODE_STRING pattern;
    pattern.Buffer = const_cast<PWSTR>(wide->c_str());
    pattern.Length = static_cast<USHORT>(wide->size() * sizeof(wchar_t));
    pattern.MaximumLength = pattern.Length;
    // Room for one entry with its name behind it, aligned for the 64-bit fields of the structure.
    alignas(8) unsigned char buffer[sizeof(FILE_DIRECTORY_INFORMATION) + 520 * sizeof(wchar_t)];
    IO_STATUS_BLOCK io{};
    // The first TRUE asks for a single entry, the second starts the listing from the beginning.
    const NTSTATUS status = NtQueryDirectoryFile(listing, nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
                                                 FileDirectoryInformation, TRUE, &pattern, TRUE);
    ::CloseHandle(listing);
    if (status < 0) return false;
    const auto* item = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer);
    return (item->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace zendrel
