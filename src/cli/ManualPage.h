// The parts of r3pak(1) made from the command line, in roff, for the page's
// template: the synopsis, each command with its options, the common options,
// the exit statuses and the examples.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"

namespace zendrel::cli {

// Text as roff: backslashes and a leading dot kept literal, the dashes of
// options minus signs so that they can be copied.
std::string Roff(std::string_view text);
// Help text as roff: prose as filled paragraphs, "  term   what" lines as a
// tagged list.
std::string RoffFromHelp(std::string_view text);

// SYNOPSIS, COMMANDS, COMMON_OPTIONS, EXIT_STATUS, EXAMPLES, VERSION.
std::map<std::string, std::string> ManualPageParts(const CommandLine& line);

}  // namespace zendrel::cli
