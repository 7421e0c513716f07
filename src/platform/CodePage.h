// Conversion between the 8-bit code page of names and comments in a volume
// and the UTF-8 of file names and terminals (Windows' wide names are UTF-8
// inside the program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zendrel {

// The code page of the volumes the game ships where the system has none to
// say: windows-1252 on Linux; on Windows, the system's ANSI code page.
const char* DefaultCodePage();

// Not safe for concurrent use: each conversion reuses one descriptor of the system.
class CodePage {
public:
    // Throws std::invalid_argument for a code page iconv does not know.
    explicit CodePage(std::string name = DefaultCodePage());
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    const std::string& Name() const { return name_; }

    // Empty when some byte has no meaning in the code page.
    std::optional<std::string> ToUtf8(std::string_view bytes) const;
    // Undecodable bytes become U+FFFD; for display only.
    std::string ToUtf8Lossy(std::string_view bytes) const;
    // Empty when some character has no place in the code page.
    std::optional<std::string> FromUtf8(std::string_view text) const;

private:
    std::string name_;
    // The system's converters, or what names them.
    std::uintptr_t toUtf8_ = 0;
    std::uintptr_t fromUtf8_ = 0;
    bool asciiCompatible_ = false;
};

}  // namespace zendrel
