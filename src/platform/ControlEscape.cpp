/*
 * Copies text with each control character replaced by a backslash form. Backslashes already in the
 * text are not doubled, so the result is for showing and cannot be turned back with certainty.
 */
#include "platform/ControlEscape.h"

#include <algorithm>

#include <fmt/format.h>

namespace zendrel {

namespace {

// Without the cast, bytes from 0x80 on would be negative where char is signed, and every non-ASCII
// UTF-8 name would be escaped.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

void AppendEscapedControls(std::string& out, std::string_view text) {
    // Nearly every name has none: copied whole up to the first.
    const auto first = std::find_if(text.begin(), text.end(), IsControl);
    out.append(text.begin(), first);
    for (const char c : text.substr(static_cast<std::size_t>(first - text.begin()))) {
        if (!IsControl(c)) {
            out += c;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\v': out += "\\v"; break;
            case '\0': out += "\\0"; break;
            // Controls without a short form, such as ESC, which becomes \x1b; two digits are
            // enough for all of them.
            default: out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c)); break;
        }
    }
}

std::string EscapeControls(std::string_view text) {
    std::string shown;
    AppendEscapedControls(shown, text);
    return shown;
}

}  // namespace zendrel
