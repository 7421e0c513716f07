// The parts of r3pak(1) made from the command line, in roff, for the page's
// template: the synopsis, each command with its options, the common options,
// the exit statuses and the examples.
#pragma once

#include <map>
#include <string>

#include "cli/CommandLine.h"

namespace zendrel::cli {

// SYNOPSIS, COMMANDS, COMMON_OPTIONS, EXIT_STATUS, EXAMPLES, VERSION.
std::map<std::string, std::string> ManualPageParts(const CommandLine& line);

}  // namespace zendrel::cli
