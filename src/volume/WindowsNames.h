// Why a part of a path cannot be the name of a file on Windows, whatever the
// volume holds: the system would open a device, a data stream of another
// file, or a name other than the one asked for. Judged on every system, so
// that it can be tested everywhere; only extraction on Windows applies it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrel {

enum class WindowsNameFault {
    None,
    DeviceName,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, any case, trailing spaces
    Stream,              // a ":", as in "a.txt:s"
    TrailingDotOrSpace,  // which Windows strips, so that "a." is "a"
    ForbiddenCharacter,  // < > " | ? * and the controls 1 to 31
    TooLong,             // more than 255 UTF-16 units
};

// The longest part Windows takes, in UTF-16 units.
inline constexpr std::size_t kWindowsNameMax = 255;

// One part of a path, UTF-8, without separators.
//   "CON", "nul.txt", "Com1 .x" -> DeviceName;  "a.txt:s" -> Stream;  "a." -> TrailingDotOrSpace;  "CONSOLE" -> None
WindowsNameFault WindowsNameFaultOf(std::string_view part);

// The first fault among the parts of Path; "/" and "\" separate, and empty
// and "." parts are none.
WindowsNameFault WindowsPathFault(std::string_view path);

// Why, as a warning begins: "Entry name has a part that Windows reserves for a device".
std::string WindowsNameFaultWords(WindowsNameFault fault);

}  // namespace zendrel
