/*
 * Finds the output width for a descriptor: 80 when it is no terminal, otherwise the window size,
 * then ColumnsFromEnvironment, and 80 again when neither gives one.
 */
#include "cli/TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zendrel::cli {

namespace {

constexpr std::size_t kUsualWidth = 80;

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

std::size_t TerminalWidth(int fd) {
    if (!IsTerminal(fd)) return kUsualWidth;
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const std::size_t columns = ColumnsFromEnvironment();
    return columns > 0 ? columns : kUsualWidth;
}

}  // namespace zendrel::cli
