// The whole r3pak command line: the common options and one subcommand per
// command of the table. main() parses with it; the manual page and the shell
// completions are written from it, so they name what --help names.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace zendrel::cli {

struct CommandLine {
    CLI::App App{"r3pak - archive volumes of Ravnor III (.pak, .p00-.p99)", "r3pak"};
    CommonOptions Common;
    std::vector<CommandEntry> Commands;
    // Each command's subcommand, in the order of Commands.
    std::vector<std::pair<CLI::App*, Command*>> Registered;

    bool Knows(const std::string& name) const;
    // "check, list, ..."
    std::string Names() const;
};

std::unique_ptr<CommandLine> MakeCommandLine();

}  // namespace zendrel::cli
