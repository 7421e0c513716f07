/*
 * Builds the parser from a table of commands, so that parsing, help and the list of names share
 * one source. Each table entry owns its handler, which adds its own options to the subcommand made
 * for it. The order of the steps matters, since a CLI11 subcommand copies settings from its parent
 * when it is created.
 */
#include "cli/CommandLine.h"

#include "Version.h"
#include "cli/HelpFooter.h"
#include "cli/HelpFormatter.h"

namespace zendrel::cli {

bool CommandLine::Knows(const std::string& name) const {
    for (const CommandEntry& command : Commands) {
        if (command.Name == name) return true;
    }
    return false;
}

std::string CommandLine::Names() const {
    std::string names;
    for (const CommandEntry& command : Commands) names += (names.empty() ? std::string() : ", ") + command.Name;
    return names;
}

std::unique_ptr<CommandLine> MakeCommandLine() {
    // Kept on the heap because the parser's options refer to Common and to members of the
    // handlers; the CommandLine must stay in place as long as App is used.
    auto line = std::make_unique<CommandLine>();
    std::vector<CommandEntry>& commands = line->Commands;
    commands.push_back({"check", "Check a volume and print every fault found", MakeCheckCommand()});
    commands.push_back({"list", "List a volume's entries, or a base and its patches as one", MakeListCommand()});
    commands.push_back({"cat", "Write files of a volume to standard output", MakeCatCommand()});
    commands.push_back({"extract", "Extract volumes into a root folder", MakeExtractCommand()});
    commands.push_back({"create", "Build a volume, or a patch against volumes, from a folder", MakeCreateCommand()});
    commands.push_back({"diff", "Show what changed between two versions: volumes, chains or folders",
                        MakeDiffCommand()});
    commands.push_back({"conflicts", "List the files that two or more patches of a chain give or delete",
                        MakeConflictsCommand()});
    commands.push_back({"mount", MountDescription(), MakeMountCommand()});
    commands.push_back({"info", "Print the header fields of a volume", MakeInfoCommand()});

    CLI::App& app = line->App;
    CommonOptions& common = line->Common;
    // Before the subcommands, which take the formatter the app has.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string("r3pak ") + zendrel::kVersion);
    app.require_subcommand(1, 1);
    // Set before the subcommands so they inherit it: an option they do not know goes up to the
    // app, and r3pak check -q a.pak works like r3pak -q check a.pak.
    app.fallthrough();
    app.add_option("--codepage", common.CodePageName,
                   std::string("Code page of names and comments; ") + DefaultCodePage() + " unless given")
        ->type_name("CODEPAGE");
    app.add_flag("-q,--quiet", common.Quiet, "No progress and no entry names");
    app.add_option("--threads", common.Threads,
                   "Worker threads, 1 to 256; 0 or not given: one for each CPU r3pak may use")
        ->type_name("N")
        ->check(CLI::Range(0, 256));

    for (CommandEntry& command : commands) {
        CLI::App* subcommand = app.add_subcommand(command.Name, command.Description);
        command.Handler->Register(*subcommand);
        // Neither pointer owns anything: the app keeps the subcommand and Commands keeps the
        // handler.
        line->Registered.emplace_back(subcommand, command.Handler.get());
    }
    // Set after the loop, so the subcommands made above do not inherit this footer.
    app.footer(ExitStatusHelp() + "\n" + ExamplesHelp());
    return line;
}

}  // namespace zendrel::cli
