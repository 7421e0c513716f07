/*
 * Gives the tests their Windows means to read and set file times, identify and write files, and
 * find a live process. Times pass through Join and Split between the 64-bit FILETIME of this
 * namespace and the two-part ::FILETIME of Windows. Lookups and time changes throw on failure,
 * while opening and writing leave the result for the caller to check.
 */
#include <windows.h>
#include <tlhelp32.h>
#include <wchar.h>

#include <stdexcept>

#include "TestSupport.h"

namespace zendrel::test {

namespace {

// The high half is widened before the shift, or its bits would be lost: high 1 and low 2 give
// 0x100000002.
FILETIME Join(const ::FILETIME& time) {
    return (static_cast<FILETIME>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

::FILETIME Split(FILETIME time) {
    return {static_cast<DWORD>(time & 0xFFFFFFFFu), static_cast<DWORD>(time >> 32)};
}

// Folders open only with backup semantics; Flags may add not following a link.
HANDLE OpenForAttributes(const std::filesystem::path& path, DWORD access, DWORD flags) {
    const HANDLE file = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8OfPath(path));
    return file;
}

}  // namespace

FileTimes FileTimesOf(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        throw std::runtime_error("cannot read the times of " + Utf8OfPath(path));
    }
    return {Join(data.ftLastAccessTime), Join(data.ftLastWriteTime), 0, 0};
}

void SetFileTimes(const std::filesystem::path& path, const FileTimes& times) {
    SetFileTimes(path, times.Access, times.Write);
}

void SetFileTimes(const std::filesystem::path& path, std::optional<FILETIME> access, std::optional<FILETIME> write) {
    const HANDLE file = OpenForAttributes(path, FILE_WRITE_ATTRIBUTES, 0);
    const ::FILETIME accessTime = Split(access.value_or(0));
    const ::FILETIME writeTime = Split(write.value_or(0));
    // A null pointer leaves that time as it is, so the 0 from value_or never reaches the file; the
    // creation time is never changed.
    const BOOL set = ::SetFileTime(file, nullptr, access ? &accessTime : nullptr, write ? &writeTime : nullptr);
    ::CloseHandle(file);
    // Checked only after the handle is closed, so the throw leaks nothing.
    if (!set) throw std::runtime_error("cannot set the times of " + Utf8OfPath(path));
}

FileIdentity FileIdentityOf(const std::filesystem::path& path) {
    // A link is described itself here, not its target, whereas SetFileTimes follows it.
    const HANDLE file = OpenForAttributes(path, FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL read = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!read) throw std::runtime_error("cannot read what " + Utf8OfPath(path) + " is");
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            info.dwFileAttributes};
}

// Creates nothing and returns false, so callers must manage without one.
bool MakeFifo(const std::filesystem::path&) { return false; }

bool MakeNullDevice(const std::filesystem::path&) { return false; }

// Does not throw: a failed open puts INVALID_HANDLE_VALUE in the returned FileHandle.
FileHandle OpenToReadAndWrite(const std::filesystem::path& path) {
    return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(NativeFile file, const std::string& bytes) {
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Any other process of the session: Wine's services.exe runs as long as it does.
ProcessId RunningProcessId() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot list the processes");
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set first.
    entry.dwSize = sizeof entry;
    ProcessId found = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == 0 || entry.th32ProcessID == ::GetCurrentProcessId()) continue;
        // The first other process is only a fallback that services.exe replaces: with ids 40
        // (a.exe) and 52 (services.exe), found goes from 0 to 40 to 52. Since id 0 is skipped
        // above, 0 can mean that nothing was found.
        if (found == 0 || _wcsicmp(entry.szExeFile, L"services.exe") == 0) found = entry.th32ProcessID;
    }
    ::CloseHandle(snapshot);
    if (found == 0) throw std::runtime_error("no other process runs");
    return found;
}

}  // namespace zendrel::test
