// One r3pak subcommand: its options on the command line and its run.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

namespace zendrel::cli {

// Register binds options to the handler's own fields, parsing fills them, and Run reads them, so
// the handler must outlive the parse and Register must come first.
class Command {
public:
    virtual ~Command() = default;
    virtual void Register(CLI::App& subcommand) = 0;
    virtual int Run(CliContext& context) = 0;
};

// Owns its handler; CommandLine::Registered holds plain pointers to the same objects.
struct CommandEntry {
    const char* Name;
    const char* Description;
    std::unique_ptr<Command> Handler;
};

std::unique_ptr<Command> MakeCheckCommand();
std::unique_ptr<Command> MakeListCommand();
std::unique_ptr<Command> MakeCatCommand();
std::unique_ptr<Command> MakeInfoCommand();
std::unique_ptr<Command> MakeCreateCommand();
std::unique_ptr<Command> MakeExtractCommand();
std::unique_ptr<Command> MakeDiffCommand();
std::unique_ptr<Command> MakeConflictsCommand();
std::unique_ptr<Command> MakeMountCommand();
// What mount does on this system.
const char* MountDescription();

}  // namespace zendrel::cli
