/*
 * Writes chosen files of a volume or chain to standard output in the order they were asked for.
 * The NAMEs and then the -i patterns become one list of includes, and the whole entry tree is
 * walked once for each of them, which gives the output its order. A problem with one name is
 * reported and the walk goes on. What was reported raises the status held in the context, and that
 * status is returned once the output is flushed.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/ChainOperands.h"
#include "cli/Command.h"
#include "cli/ContentWriter.h"
#include "cli/PatternOptions.h"
#include "platform/ControlEscape.h"
#include "platform/Utf8Path.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class CatCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "A volume, or a chain (a.pak+a.p00)", false);
        subcommand.add_option("NAME", names_, "Files to write, in this order (a folder or pattern: its files)");
        patterns_.Register(subcommand, "Also the files matching this pattern, after the NAMEs");
        // The footer set so far is read before this call replaces it, so it follows the added
        // text.
        subcommand.footer(
            "Unlike the other commands, a NAME or -i pattern that matches no file is an error\n"
            "here (exit status 2), not a warning; the other files are still written. Of a chain,\n"
            "each file is written as the chain gives it; one that a patch deletes is an error\n"
            "naming that patch.\n\n" +
            subcommand.get_footer());
    }

    int Run(CliContext& context) override {
        std::vector<std::string> wanted = names_;
        wanted.insert(wanted.end(), patterns_.Includes.begin(), patterns_.Includes.end());
        // Tested before the chain is opened, so a command line without names touches no volume.
        if (wanted.empty()) {
            fmt::print(stderr, "r3pak cat: name at least one file (NAME or -i PATTERN)\n");
            return kExitUsage;
        }
        const std::unique_ptr<VolumeChain> chain = OpenChain(volumes_.Volumes(), context);
        if (!chain) return context.Status();

        EntryPatterns patterns(wanted, patterns_.Excludes, patterns_.CaseSensitive);
        NoteNames(chain->Root(), context.Codes(), patterns);
        ContentWriter writer(*chain, context);
        // The outer loop runs over the includes, not the entries: for b.txt a.txt the first walk
        // writes b.txt and the second a.txt, whatever their order in the tree.
        for (std::size_t index = 0; index < patterns.IncludeCount(); ++index) {
            WalkPreOrder(chain->Root(), [&](const TR3PakEntry& entry) {
                if (entry.IsDirectory()) return;
                const std::string name = context.Codes().ToUtf8Lossy(entry.Name);
                // A deleted entry is an error here only when the include spells its name exactly:
                // a.txt reports a deleted a.txt, while *.txt passes over it.
                if (!entry.IsDeleted()) {
                    if (patterns.SelectsFor(index, name)) writer.Write(entry);
                } else if (patterns.Include(index) == name && patterns.SelectsFor(index, name)) {
                    writer.ReportError(EscapeControls(name) + ": deleted by " +
                                       EscapeControls(chain->PathOf(chain->VolumeOf(entry))));
                }
            });
        }
        writer.Finish();
        ReportUnmatched(patterns, context, TR3PakMessageKind::mkError);
        // "cat a.pak a.p00 NAME" meant a chain.
        for (const std::string& name : patterns.UnmatchedIncludes()) {
            // This overload does not throw: a name that cannot be looked up counts as no file and
            // gets no hint.
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(PathOfUtf8(name), ignored)) continue;
            // With a.pak as the volume and a.p00 unmatched, this proposes a.pak+a.p00. A hint
            // leaves the exit status as it is.
            context.ReportUtf8(TR3PakMessageKind::mkHint,
                               EscapeControls(name) + " is a file here: cat names a chain as " +
                                   EscapeControls(volumes_.Operands.front()) + "+" + EscapeControls(name),
                               stderr);
        }
        return context.FinishOutput();
    }

private:
    ChainOperands volumes_;
    std::vector<std::string> names_;
    PatternOptions patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeCatCommand() { return std::make_unique<CatCommand>(); }

}  // namespace zendrel::cli
