/*
 * Carries the patterns from the command line to the messages about them. Register binds the
 * struct's fields to options, so the struct has to outlive the parsing that fills them, and Make
 * belongs after it. ReportUnmatched is meaningful once the entries have been matched.
 */
#include "cli/PatternOptions.h"

#include "cli/HelpFooter.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

void PatternOptions::Register(CLI::App& subcommand, const std::string& includeHelp) {
    // An option bound to a vector would otherwise go on taking words: in "-i a.txt VOLUME" the
    // operand would become a second pattern.
    subcommand.add_option("-i,--include", Includes, includeHelp)->allow_extra_args(false)->type_name("PATTERN");
    subcommand.add_option("-x,--exclude", Excludes, "Leave out entries matching this pattern")
        ->allow_extra_args(false)
        ->type_name("PATTERN");
    subcommand.add_flag("--case-sensitive", CaseSensitive, "Patterns tell upper from lower case");
    // Goes before the footer set so far; a footer set after Register would replace both.
    subcommand.footer(PatternHelp() + "\n" + subcommand.get_footer());
}

void NoteNames(const TR3PakEntry& root, const CodePage& codes, EntryPatterns& patterns) {
    if (!patterns.WantsNames()) return;
    WalkPreOrder(root, [&](const TR3PakEntry& entry) { patterns.NoteName(codes.ToUtf8Lossy(entry.Name)); });
}

void ReportUnmatched(const EntryPatterns& patterns, CliContext& context, TR3PakMessageKind includeKind) {
    const auto report = [&context](TR3PakMessageKind kind, const std::string& pattern) {
        context.ReportUtf8(kind, "no entry matches \"" + pattern + "\"", stderr);
    };
    for (const std::string& pattern : patterns.UnmatchedIncludes()) report(includeKind, pattern);
    for (const std::string& pattern : patterns.UnmatchedExcludes()) report(TR3PakMessageKind::mkWarning, pattern);
}

}  // namespace zendrel::cli
