// The terminal the program writes to, if any: whether there is one, and the
// width help is written for.
#pragma once

#include <cstddef>

namespace zendrel::cli {

// The descriptors of stdout and stderr, the same on every system.
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Whether Fd is a terminal (a console on Windows), where progress may be drawn.
bool IsTerminal(int fd);

// Of a terminal on Fd, its columns (COLUMNS when the terminal does not
// say); otherwise, as for a file or a pipe, 80.
std::size_t TerminalWidth(int fd);

// Columns from COLUMNS, when it holds a positive number.
std::size_t ColumnsFromEnvironment();

}  // namespace zendrel::cli
