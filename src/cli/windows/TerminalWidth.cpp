/*
 * Finds the output width for a descriptor: 80 when it is no console, otherwise the visible
 * window's width, then ColumnsFromEnvironment, and 80 as the last resort.
 */
#include "cli/TerminalWidth.h"

#include <io.h>
#include <windows.h>

namespace zendrel::cli {

namespace {

constexpr std::size_t kUsualWidth = 80;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

// A console answers GetConsoleMode; a file, a pipe or NUL does not.
bool IsTerminal(int fd) {
    DWORD mode = 0;
    return ::GetConsoleMode(HandleOf(fd), &mode) != 0;
}

std::size_t TerminalWidth(int fd) {
    if (!IsTerminal(fd)) return kUsualWidth;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(HandleOf(fd), &info) != 0 && info.srWindow.Right > info.srWindow.Left) {
        // Both edges belong to the window: Left 0 and Right 119 make 120 columns.
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    }
    const std::size_t columns = ColumnsFromEnvironment();
    return columns > 0 ? columns : kUsualWidth;
}

}  // namespace zendrel::cli
