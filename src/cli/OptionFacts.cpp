/*
 * Turns CLI11's record of the command line into OptionFacts. OptionsOf walks the app's options,
 * passes over the help flags and hands the rest to FactsOf, which reads names, repetition and
 * value; RangeIn and KindOf then interpret the type name. That name is the one source of an
 * option's range and kind, so the words given to type_name elsewhere have to match those tested in
 * KindOf.
 */
#include "cli/OptionFacts.h"

#include <charconv>

namespace zendrel::cli {

namespace {

// The listed words win over a range. Any other type is a Number only when it has one, so a plain
// "INT" without bounds is Text.
ValueKind KindOf(const std::string& type, bool ranged) {
    if (type == "VOLUME" || type == "BASE") return ValueKind::Volume;
    if (type == "FOLDER" || type == "DIR") return ValueKind::Folder;
    if (type == "NAME" || type == "PATTERN") return ValueKind::EntryName;
    if (type == "CODEPAGE") return ValueKind::CodePage;
    return ranged ? ValueKind::Number : ValueKind::Text;
}

// "N:INT in [0 - 9]" -> 0, 9
std::optional<std::pair<long, long>> RangeIn(const std::string& fullType) {
    // A failed search passes npos on as the next one's start, which then fails too, so the three
    // results can be tested together afterwards.
    const std::size_t open = fullType.find('[');
    const std::size_t dash = fullType.find(" - ", open);
    const std::size_t close = fullType.find(']', dash);
    if (open == std::string::npos || dash == std::string::npos || close == std::string::npos) return std::nullopt;
    long low = 0;
    long high = 0;
    const char* first = fullType.data() + open + 1;
    const char* second = fullType.data() + dash + 3;
    const auto [lowEnd, lowError] = std::from_chars(first, fullType.data() + dash, low);
    const auto [highEnd, highError] = std::from_chars(second, fullType.data() + close, high);
    // Each number has to fill its place entirely: "[0 - 9]" gives 0 and 9, while "[0.5 - 1]" stops
    // at the dot and gives no range.
    if (lowError != std::errc() || highError != std::errc() || lowEnd != fullType.data() + dash ||
        highEnd != fullType.data() + close) {
        return std::nullopt;
    }
    return std::pair(low, high);
}

OptionFacts FactsOf(const CLI::Option& option) {
    OptionFacts facts;
    facts.Operand = !option.nonpositional();
    facts.Required = option.get_required();
    facts.Description = option.get_description();
    facts.Repeats = option.get_items_expected_max() > 1 || option.get_expected_max() > 1;
    if (facts.Operand) {
        facts.Names.push_back(option.get_name(true));
        facts.Value = facts.Names.front();
    } else {
        for (const std::string& name : option.get_snames()) facts.Names.push_back("-" + name);
        for (const std::string& name : option.get_lnames()) facts.Names.push_back("--" + name);
        // CLI11 gives a flag a type size of 0; its Value then stays empty and its Kind None.
        if (option.get_type_size() != 0) {
            const std::string fullType = option.get_type_name();
            // "N:INT in [0 - 9]" gives "N"; without a colon the whole type name is kept.
            facts.Value = fullType.substr(0, fullType.find(':'));
            facts.Range = RangeIn(fullType);
        }
    }
    // A vector's type name reads "TEXT ..."
    facts.Value = facts.Value.substr(0, facts.Value.find(' '));
    if (!facts.Value.empty()) facts.Kind = KindOf(facts.Value, facts.Range.has_value());
    return facts;
}

}  // namespace

bool NamesItsRepetition(const std::string& operandName) { return operandName.find("...") != std::string::npos; }

std::vector<OptionFacts> OptionsOf(const CLI::App& app) {
    std::vector<OptionFacts> options;
    std::vector<OptionFacts> operands;
    for (const CLI::Option* option : app.get_options()) {
        // Either pointer is null when the app has no such flag, and then equals no option.
        if (option == app.get_help_ptr() || option == app.get_help_all_ptr()) continue;
        OptionFacts facts = FactsOf(*option);
        (facts.Operand ? operands : options).push_back(std::move(facts));
    }
    operands.insert(operands.end(), options.begin(), options.end());
    return operands;
}

}  // namespace zendrel::cli
