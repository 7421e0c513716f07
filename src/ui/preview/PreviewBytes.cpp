/*
 * Judges from a file's bytes whether they read as text or UTF-8, and lays bytes out as one
 * fixed-width hex line.
 */
#include "ui/preview/PreviewBytes.h"

#include <algorithm>

#include <fmt/format.h>

#include "volume/TextFile.h"

namespace zendrel::ui {

namespace {

// Looking further gives no better answer than the start of the file.
constexpr std::size_t kPreviewTextSample = 8192;

}  // namespace

bool LooksLikeText(std::string_view bytes) {
    return HasByteOrderMark(bytes) || HasFewControls(bytes.substr(0, kPreviewTextSample));
}

std::string HexLine(std::string_view bytes, std::uint64_t offset) {
    std::string line = fmt::format("{:08X} ", offset);
    const std::size_t count = std::min(bytes.size(), kHexLineBytes);
    for (std::size_t i = 0; i < kHexLineBytes; ++i) {
        // The gap falls before index 8. With 3 bytes, the other 13 cells become three spaces each,
        // so the character column still lines up.
        if (i == kHexLineBytes / 2) line += ' ';
        line += i < count ? fmt::format(" {:02X}", static_cast<unsigned char>(bytes[i])) : "   ";
    }
    line += "  ";
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        line += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    return line;
}

bool LooksLikeUtf8(std::string_view bytes, bool complete) {
    bool beyondAscii = false;
    // The order matters: IsUtf8 sets beyondAscii before the right side reads it.
    return IsUtf8(bytes, !complete, &beyondAscii) && beyondAscii;
}

}  // namespace zendrel::ui
