// The width help is written for.
#pragma once

#include <cstddef>

namespace zendrel::cli {

// Of a terminal on Fd, its columns (COLUMNS when the terminal does not
// say); otherwise, as for a file or a pipe, 80.
std::size_t TerminalWidth(int fd);

}  // namespace zendrel::cli
