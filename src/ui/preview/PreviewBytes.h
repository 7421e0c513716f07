// How a preview reads the first bytes of a file: as text or as hex lines.
// No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zendrel::ui {

// No NUL byte and hardly any control characters besides tab, line and page
// breaks and escape; a byte order mark makes text of anything.
bool LooksLikeText(std::string_view bytes);

// Valid UTF-8 with at least one byte beyond ASCII, which text in an 8-bit
// code page hardly ever is. Complete false: the bytes are a file's head,
// whose last character may be cut.
//   "caf\xC3\xA9" -> true;  "caf\xE9" -> false;  "cafe" -> false
bool LooksLikeUtf8(std::string_view bytes, bool complete = true);

// One line of a hex view: the offset, up to 16 bytes in two groups and
// their printable ASCII characters, a short line padded to the full width.
//   "00000000  30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 0A  0123456789ABCDE."
std::string HexLine(std::string_view bytes, std::uint64_t offset);

inline constexpr std::size_t kHexLineBytes = 16;

}  // namespace zendrel::ui
