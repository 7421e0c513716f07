// Conversion between the 8-bit code page of names and comments in a volume
// and the UTF-8 of Linux file names and terminals.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace zendrel {

inline constexpr const char* kDefaultCodePage = "windows-1252";

// Not safe for concurrent use: each conversion reuses one iconv descriptor.
class CodePage {
public:
    // Throws std::invalid_argument for a code page iconv does not know.
    explicit CodePage(std::string name = kDefaultCodePage);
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
    iconv_t toUtf8_;
    iconv_t fromUtf8_;
    bool asciiCompatible_ = false;
};

}  // namespace zendrel
