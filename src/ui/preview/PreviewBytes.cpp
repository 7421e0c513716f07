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
        if (byte == 0) return false;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1B) ++control;
    }
    return control * 100 <= sample.size();
}

std::string HexLine(std::string_view bytes, std::uint64_t offset) {
    std::string line = fmt::format("{:08X} ", offset);
    const std::size_t count = std::min(bytes.size(), kHexLineBytes);
    for (std::size_t i = 0; i < kHexLineBytes; ++i) {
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
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The continuation bytes a lead byte asks for, and the least value
        // it may stand for, so that overlong forms fail.
        std::size_t length = 0;
        std::uint32_t least = 0;
        std::uint32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 1, least = 0x80, value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2, least = 0x800, value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3, least = 0x10000, value = lead & 0x07;
        } else {
            return false;
        }
        if (at + length >= bytes.size()) {
            // A character cut at the end of a head counts for what is there of it.
            if (complete) return false;
            for (std::size_t i = at + 1; i < bytes.size(); ++i) {
                if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
            }
            return beyondAscii;
        }
        for (std::size_t i = 1; i <= length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        beyondAscii = true;
        at += length + 1;
    }
    return beyondAscii;
}

}  // namespace zendrel::ui
