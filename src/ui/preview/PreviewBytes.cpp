/*
 * Judges whether bytes read as text from a sample of their start, and formats single hex lines
 * whose columns stay aligned.
 */
#include "ui/preview/PreviewBytes.h"

#include <algorithm>

#include <fmt/format.h>

namespace zendrel::ui {

namespace {

// Looking further gives no better answer than the start of the file.
constexpr std::size_t kTextSample = 8192;

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

bool LooksLikeText(std::string_view bytes) {
    if (HasByteOrderMark(bytes)) return true;
    const std::string_view sample = bytes.substr(0, kTextSample);
    std::size_t control = 0;
    for (const char c : sample) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-16 text without a byte order mark usually fails here, since its ASCII characters
        // carry a zero byte.
        if (byte == 0) return false;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1B) ++control;
    }
    // At most one percent may be control characters: 81 pass in a full sample of 8192 bytes, 82 do
    // not. Empty input counts as text.
    return control * 100 <= sample.size();
}

std::string HexLine(std::string_view bytes, std::uint64_t offset) {
    std::string line = fmt::format("{:08X} ", offset);
    const std::size_t count = std::min(bytes.size(), kHexLineBytes);
    for (std::size_t i = 0; i < kHexLineBytes; ++i) {
        if (i == kHexLineBytes / 2) line += ' ';
        // A missing byte takes three spaces, as wide as a printed one, which keeps the ASCII
        // column in place.
        line += i < count ? fmt::format(" {:02X}", static_cast<unsigned char>(bytes[i])) : "   ";
    }
    line += "  ";
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        line += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    return line;
}

}  // namespace zendrel::ui
