// What every command's --help ends with: the options all commands share and
// the exit statuses; and the examples r3pak --help ends with.
#pragma once

#include <span>
#include <string>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

// The options of App itself, but --help, as its help lists them.
std::string CommonOptionsHelp(const CLI::App& app);
std::string ExitStatusHelp();
// How -i and -x patterns match, for the commands that take them.
std::string PatternHelp();

struct Example {
    const char* CommandLine;
    const char* What;
};
// Kept here once for --help and the manual page.
std::span<const Example> Examples();
std::string ExamplesHelp();

}  // namespace zendrel::cli
