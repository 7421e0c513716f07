/*
 * Takes the program from its arguments to an exit status: refuses an unknown first word, parses
 * the rest, builds a CliContext from the common options and runs the parsed subcommand's handler
 * with it. Parsing, context and handler have separate try blocks, so that a failure gets the
 * message and status of its stage. On Windows wmain prepares the streams, console and arguments
 * before Run; elsewhere main calls it directly.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/CommandLine.h"
#include "cli/DashOperand.h"
#include "cli/LiteralWords.h"
#include "platform/ControlEscape.h"
#include "platform/HugePageHeap.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/windows/ProgramArguments.h"
#endif

using namespace zendrel::cli;

namespace {

int Run(int argc, char** argv) {
    zendrel::AdviseHugePagesForHeap();
    const std::unique_ptr<CommandLine> line = MakeCommandLine();
    CLI::App& app = line->App;

    // A mistyped command would otherwise only hear that a command is required.
    if (argc > 1 && argv[1][0] != '-' && !line->Knows(argv[1])) {
        fmt::print(stderr, "r3pak: unknown command \"{}\" (commands: {})\n", zendrel::EscapeControls(argv[1]),
                   line->Names());
        return kExitUsage;
    }

    try {
        UnmarkBracketedWords(app);
        std::vector<std::string> words = MarkBracketedWords(argc, argv);
        app.parse(words);
    } catch (const CLI::CallForHelp& help) {
        // CLI11 derives its help and version calls from ParseError, so they must be caught ahead
        // of it; they end with the status CLI11 gives them rather than as a usage error.
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const DashRefused& refusal) {
        fmt::print(stderr, "r3pak: {}\n", refusal.what());
        return kExitUsage;
    } catch (const CLI::ParseError& error) {
        // Called for the message it prints; CLI11's own error number gives way to kExitUsage.
        app.exit(error);
        return kExitUsage;
    }

    std::unique_ptr<CliContext> context;
    try {
        context = std::make_unique<CliContext>(line->Common);
    } catch (const std::invalid_argument& error) {
        fmt::print(stderr, "r3pak: {}\n", error.what());
        return kExitUsage;
    }

    try {
        for (auto& [subcommand, handler] : line->Registered) {
            if (subcommand->parsed()) return handler->Run(*context);
        }
    } catch (const UsageError& error) {
        fmt::print(stderr, "r3pak: {}\n", zendrel::EscapeControls(error.what()));
        return kExitUsage;
    } catch (const std::exception& error) {
        fmt::print(stderr, "Error: {}\n", zendrel::EscapeControls(error.what()));
        return kExitError;
    }
    // Reached when none of the registered subcommands was parsed.
    return kExitUsage;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    // Bytes as they are: cat gives a file's own bytes, and lines end in \n as on Linux.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    zendrel::PrepareConsole();
    // A named object, so that it outlives the call to Run that uses its values.
    zendrel::ProgramArguments arguments(argc, argv);
    return Run(arguments.Count(), arguments.Values());
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
