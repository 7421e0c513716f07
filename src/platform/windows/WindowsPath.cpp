/*
 * Converts between UTF-8 and UTF-16 by measuring first and filling a buffer of that size second,
 * and builds on this to prepare paths for the wide calls.
 */
#include "platform/windows/WindowsPath.h"

#include <windows.h>

#include <algorithm>

namespace zendrel {

std::optional<std::wstring> WideOf(const std::string& text) {
    // The system call rejects a length of 0, which would make empty text look like invalid UTF-8.
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Of(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Only a path whose full form has 248 characters or more comes back resolved and prefixed; a
// shorter one keeps its relative form, with "/" turned into "\".
std::optional<std::wstring> SystemPath(const std::string& path) {
    std::optional<std::wstring> wide = WideOf(path);
    if (!wide || wide->empty()) return wide;
    std::replace(wide->begin(), wide->end(), L'/', L'\\');
    if (wide->starts_with(L"\\\\?\\")) return wide;
    // This size counts the terminating null, the second call's result does not: "C:\a" needs 5 and
    // then gives 4. A second result of 5 or more means the path no longer fits.
    const DWORD needed = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    // Short paths stay as they are, so that messages and the system's own
    // handling of them (device names, trailing dots) are the usual ones.
    if (full.size() < MAX_PATH - 12) return wide;
    // "\\server\share\a" becomes "\\?\UNC\server\share\a".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace zendrel
