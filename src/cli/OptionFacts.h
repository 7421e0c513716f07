// What the help, the manual page and the shell completions need to know of
// one option of the command line, read from CLI11's own description of it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

// What the word after an option, or an operand, names; from its type name.
enum class ValueKind { None, Volume, Folder, EntryName, CodePage, Number, Text };

struct OptionFacts {
    std::vector<std::string> Names;  // "-i", "--include"; an operand: "VOLUME"
    std::string Value;               // "PATTERN", "N"; empty for a flag
    ValueKind Kind = ValueKind::None;
    std::optional<std::pair<long, long>> Range;  // --level: 0 to 9
    std::string Description;
    bool Repeats = false;
    bool Operand = false;
    bool Required = false;
};

// An operand named for what repeats in it, "VOLUME... MOUNTPOINT" (the
// volumes, then one mount point): shown as named, not marked as repeating.
bool NamesItsRepetition(const std::string& operandName);

// The operands and then the options of App, in the order they were added,
// without --help.
std::vector<OptionFacts> OptionsOf(const CLI::App& app);

}  // namespace zendrel::cli
