// What every command's --help ends with: the options all commands share and
// the exit statuses.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

// The options of App itself, but --help, as its help lists them.
std::string CommonOptionsHelp(const CLI::App& app);
std::string ExitStatusHelp();
// How -i and -x patterns match, for the commands that take them.
std::string PatternHelp();

}  // namespace zendrel::cli
