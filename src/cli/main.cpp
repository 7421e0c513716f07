/*
 * Sets up the command line, parses it and runs the handler of the subcommand that was given. Each
 * command in the table registers its own options, while the common ones belong to the app and end
 * up in the context handed to the handler. Wrong usage and rejected common options return
 * kExitUsage, an exception while running returns kExitError, and otherwise the handler's result is
 * the exit status.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "Version.h"
#include "cli/Command.h"
#include "cli/HelpFooter.h"
#include "platform/ControlEscape.h"
#include "platform/HugePageHeap.h"

using namespace zendrel::cli;

int main(int argc, char** argv) {
    zendrel::AdviseHugePagesForHeap();
    std::vector<CommandEntry> commands;
    commands.push_back({"check", "Check a volume and print every fault found", MakeCheckCommand()});
    commands.push_back({"list", "List a volume's entries, or a base and its patches as one", MakeListCommand()});
    commands.push_back({"cat", "Write files of a volume to standard output", MakeCatCommand()});
    commands.push_back({"extract", "Extract volumes into a root folder", MakeExtractCommand()});
    commands.push_back({"create", "Build a volume, or a patch against volumes, from a folder", MakeCreateCommand()});
    commands.push_back({"diff", "Show what changed between two versions: volumes, chains or folders",
                        MakeDiffCommand()});
    commands.push_back({"mount", "Show a volume, or a base and its patches, as a read-only folder (FUSE)",
                        MakeMountCommand()});
    commands.push_back({"info", "Print the header fields of a volume", MakeInfoCommand()});

    // A mistyped command would otherwise only hear that a command is required.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string given = argv[1];
        std::string names;
        bool known = false;
        for (const CommandEntry& command : commands) {
            known = known || command.Name == given;
            names += (names.empty() ? std::string() : ", ") + command.Name;
        }
        if (!known) {
            fmt::print(stderr, "r3pak: unknown command \"{}\" (commands: {})\n", zendrel::EscapeControls(given), names);
            return kExitUsage;
        }
    }

    CLI::App app{"r3pak - archive volumes of Ravnor III (.pak, .p00-.p99)", "r3pak"};
    app.set_version_flag("--version", std::string("r3pak ") + zendrel::kVersion);
    app.require_subcommand(1, 1);
    // Lets common options stand after the command too, as in "r3pak list --threads 4". Subcommands
    // inherit this setting when they are added, so it must come before them.
    app.fallthrough();
    // The options below are bound to these fields and parse writes into them, so this must outlive
    // the parsing.
    CommonOptions common;
    app.add_option("--codepage", common.CodePageName, "Code page of names and comments")->capture_default_str();
    app.add_flag("-q,--quiet", common.Quiet, "No progress and no entry names");
    app.add_option("--threads", common.Threads, "Worker threads (default: every core)")->check(CLI::Range(1, 256));

    // Subcommands take the footer the app has when they are added.
    app.footer(CommonOptionsHelp(app) + "\n" + ExitStatusHelp());
    // Holds plain pointers: the app owns the subcommands and the commands table owns the handlers,
    // so both must outlive it.
    std::vector<std::pair<CLI::App*, Command*>> registered;
    for (auto& command : commands) {
        CLI::App* subcommand = app.add_subcommand(command.Name, command.Description);
        command.Handler->Register(*subcommand);
        registered.emplace_back(subcommand, command.Handler.get());
    }
    // Changes only the app's own help, as the subcommands have already copied the longer footer.
    app.footer(ExitStatusHelp());

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // Called for the message it prints; its return value is dropped in favour of the program's
        // own code.
        app.exit(error);
        return kExitUsage;
    }

    std::unique_ptr<CliContext> context;
    try {
        // Made only after parsing, when the common options hold their final values.
        context = std::make_unique<CliContext>(common);
    } catch (const std::invalid_argument& error) {
        fmt::print(stderr, "r3pak: {}\n", error.what());
        return kExitUsage;
    }

    try {
        for (auto& [subcommand, handler] : registered) {
            // Exactly one subcommand is required, so the first one found parsed is the one to run.
            if (subcommand->parsed()) return handler->Run(*context);
        }
    } catch (const std::exception& error) {
        fmt::print(stderr, "Error: {}\n", zendrel::EscapeControls(error.what()));
        return kExitError;
    }
    return kExitUsage;
}
