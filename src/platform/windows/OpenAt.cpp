#include "platform/windows/OpenAt.h"

#include <winternl.h>

#include <cerrno>

#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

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
    objectName.Length = static_cast<USHORT>(wide->size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = INVALID_HANDLE_VALUE;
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

}  // namespace zendrel
