// The pattern options that list, cat and extract share: -i, -x and
// --case-sensitive.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/EntryPatterns.h"

namespace zendrel::cli {

struct PatternOptions {
    std::vector<std::string> Includes;
    std::vector<std::string> Excludes;
    bool CaseSensitive = false;

    // Each -i or -x takes exactly one pattern and may be given again.
    void Register(CLI::App& subcommand, const std::string& includeHelp);
    EntryPatterns Make() const { return EntryPatterns(Includes, Excludes, CaseSensitive); }
};

// Lets each pattern that is exactly the name of an entry below Root stand
// for that entry alone (EntryPatterns::NoteName).
void NoteNames(const TR3PakEntry& root, const CodePage& codes, EntryPatterns& patterns);

// A message on stderr for each pattern that matched nothing: a warning, or
// IncludeKind for an include pattern.
void ReportUnmatched(const EntryPatterns& patterns, CliContext& context,
                     TR3PakMessageKind includeKind = TR3PakMessageKind::mkWarning);

}  // namespace zendrel::cli
