// The terminal's width as a pseudo-terminal gives it: POSIX only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/TerminalWidth.h"

namespace zendrel::cli {
namespace {

// A terminal's columns; COLUMNS when it does not tell them; 80 on a pipe,
// whatever COLUMNS says.
TEST(HelpTest, TheWidthIsTheTerminalsOr80) {
    ::setenv("COLUMNS", "90", 1);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(TerminalWidth(pipeEnds[1]), 80U);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    for (const unsigned short columns : {132, 0}) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
        EXPECT_EQ(TerminalWidth(terminal), columns != 0 ? columns : 90U);
    }
    ::unsetenv("COLUMNS");
    ::close(terminal);
    ::close(master);
}

}  // namespace
}  // namespace zendrel::cli
