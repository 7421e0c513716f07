/*
 * Asks the terminal for its width first, then COLUMNS, and settles for 80.
 */
#include "cli/TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zendrel::cli {

namespace {

constexpr std::size_t kUsualWidth = 80;

}  // namespace

std::size_t TerminalWidth(int fd) {
    // Tested before COLUMNS, so text written to a file does not vary with the environment.
    if (::isatty(fd) != 1) return kUsualWidth;
    winsize size{};
    // The call can succeed and still report 0 columns, as on some serial lines.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        std::size_t width = 0;
        const char* end = columns + std::strlen(columns);
        const auto [stop, error] = std::from_chars(columns, end, width);
        if (error == std::errc() && stop == end && width > 0) return width;
    }
    return kUsualWidth;
}

}  // namespace zendrel::cli
