// The parts of the bash and zsh completions made from the command line: the
// commands, their options and what the word after each one names. The
// templates hold the logic that uses them.
#pragma once

#include <string>

#include "cli/CommandLine.h"

namespace zendrel::cli {

std::string BashCompletionTable(const CommandLine& line);
std::string ZshCompletionTable(const CommandLine& line);

}  // namespace zendrel::cli
