// Names inside the program are UTF-8; the system's are UTF-16.
#pragma once

#include <optional>
#include <string>

namespace zendrel {

// Nothing when Text is not UTF-8.
std::optional<std::wstring> WideOf(const std::string& text);
std::string Utf8Of(const std::wstring& text);

// A path as the wide calls take it: "/" and "\" both separate, a relative
// path is resolved against the current folder, and a long one gets the
// "\\?\" prefix that lifts the limit of 260 characters. Nothing when it is
// not UTF-8.
std::optional<std::wstring> SystemPath(const std::string& path);

}  // namespace zendrel
