// The notes of r3pak's help, kept once for --help and the manual page: the
// exit statuses, how patterns match, the examples.
#pragma once

#include <span>
#include <string>

namespace zendrel::cli {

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
