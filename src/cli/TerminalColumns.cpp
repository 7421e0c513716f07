/*
 * Reads a width from COLUMNS, where 0 stands for unset, for text that is not wholly a number and
 * for one too large.
 */
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "cli/TerminalWidth.h"

namespace zendrel::cli {

std::size_t ColumnsFromEnvironment() {
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr) return 0;
    std::size_t width = 0;
    const char* end = columns + std::strlen(columns);
    const auto [stop, error] = std::from_chars(columns, end, width);
    return error == std::errc() && stop == end ? width : 0;
}

}  // namespace zendrel::cli
