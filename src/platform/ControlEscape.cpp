#include "platform/ControlEscape.h"

#include <algorithm>

#include <fmt/format.h>

namespace zendrel {

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string EscapeControls(std::string_view text) {
    // Nearly every name has none: copied whole up to the first.
    const auto first = std::find_if(text.begin(), text.end(), IsControl);
    std::string shown(text.begin(), first);
    if (first == text.end()) return shown;
    shown.reserve(text.size() + 8);
    for (const char c : text.substr(static_cast<std::size_t>(first - text.begin()))) {
        if (!IsControl(c)) {
            shown += c;
            continue;
        }
        switch (c) {
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            case '\a': shown += "\\a"; break;
            case '\b': shown += "\\b"; break;
            case '\f': shown += "\\f"; break;
            case '\v': shown += "\\v"; break;
            case '\0': shown += "\\0"; break;
            default: shown += fmt::format("\\x{:02x}", static_cast<unsigned char>(c)); break;
        }
    }
    return shown;
}

}  // namespace zendrel
