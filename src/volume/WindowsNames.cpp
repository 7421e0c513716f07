/*
 * Finds the first reason why Windows would not take a path, or one part of it, as the file name it
 * spells, and words that reason for a warning. WindowsPathFault cuts the path into parts and hands
 * them to WindowsNameFaultOf, whose checks run in a fixed order, so a part with several faults
 * reports the earliest check it fails. It all works on the bytes of UTF-8 text, without system
 * calls or locale.
 */
#include "volume/WindowsNames.h"

#include <algorithm>
#include <array>

namespace zendrel {

namespace {

// Only ASCII letters change, so the bytes of longer UTF-8 characters pass through as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper must already be in capitals, as only Text is folded. The size check keeps std::equal
// within Upper.
bool EqualsUpper(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return Upper(a) == b; });
}

// COM and LPT take a digit 1 to 9, or the superscripts ¹ ² ³ that Windows
// reads as digits there.
bool IsDeviceNumber(std::string_view rest) {
    if (rest.size() == 1) return rest[0] >= '1' && rest[0] <= '9';
    return rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3";
}

// The name before its first dot, less the spaces at its end, is what names the device.
bool IsDeviceName(std::string_view part) {
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(kPlain.begin(), kPlain.end(), [base](std::string_view name) { return EqualsUpper(base, name); })) {
        return true;
    }
    if (base.size() < 4) return false;
    const std::string_view head = base.substr(0, 3);
    // "Com1 .x" is cut to "Com1", whose rest "1" matches; "COM10" leaves "10", which is no device
    // number.
    return (EqualsUpper(head, "COM") || EqualsUpper(head, "LPT")) && IsDeviceNumber(base.substr(3));
}

// A character beyond the basic plane takes two units.
std::size_t Utf16Length(std::string_view part) {
    std::size_t units = 0;
    for (char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes, 10xxxxxx, add nothing, so C3 A9 counts one unit; a lead byte from F0
        // up adds a second one.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

}  // namespace

// The order shows in "CON:", which is a Stream, and in "con.", which is a TrailingDotOrSpace;
// neither gets as far as DeviceName.
WindowsNameFault WindowsNameFaultOf(std::string_view part) {
    if (part.find(':') != std::string_view::npos) return WindowsNameFault::Stream;
    const bool forbidden = std::any_of(part.begin(), part.end(), [](char c) {
        return (c >= 1 && c <= 31) || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
    });
    if (forbidden) return WindowsNameFault::ForbiddenCharacter;
    if (!part.empty() && (part.back() == '.' || part.back() == ' ')) return WindowsNameFault::TrailingDotOrSpace;
    if (IsDeviceName(part)) return WindowsNameFault::DeviceName;
    if (Utf16Length(part) > kWindowsNameMax) return WindowsNameFault::TooLong;
    return WindowsNameFault::None;
}

WindowsNameFault WindowsPathFault(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            const WindowsNameFault fault = WindowsNameFaultOf(part);
            if (fault != WindowsNameFault::None) return fault;
        }
        // For the last part end is path.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return WindowsNameFault::None;
}

std::string WindowsNameFaultWords(WindowsNameFault fault) {
    switch (fault) {
        case WindowsNameFault::None: return {};
        case WindowsNameFault::DeviceName: return "Entry name has a part that Windows reserves for a device";
        case WindowsNameFault::Stream: return "Entry name has a \":\", which Windows takes for a data stream";
        case WindowsNameFault::TrailingDotOrSpace:
            return "Entry name has a part ending in a dot or space, which Windows drops";
        case WindowsNameFault::ForbiddenCharacter:
            return "Entry name has a character that Windows file names cannot hold";
        case WindowsNameFault::TooLong:
            return "Entry name has a part longer than " + std::to_string(kWindowsNameMax) + " UTF-16 units";
    }
    return {};
}

}  // namespace zendrel
