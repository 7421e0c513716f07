// std::filesystem paths from the UTF-8 text that names are kept in, and back:
// on Windows, libstdc++ reads a narrow path byte by byte rather than as UTF-8
// (and writes one as UTF-8), so that "café" would come back as "cafÃ©".
#pragma once

#include <filesystem>
#include <string>

namespace zendrel {

inline std::filesystem::path PathOfUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8OfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zendrel
