#include "cli/OptionFacts.h"

#include <regex>

namespace zendrel::cli {

namespace {

ValueKind KindOf(const std::string& type, bool ranged) {
    if (type == "VOLUME" || type == "BASE") return ValueKind::Volume;
    if (type == "FOLDER" || type == "DIR") return ValueKind::Folder;
    if (type == "NAME" || type == "PATTERN") return ValueKind::EntryName;
    if (type == "CODEPAGE") return ValueKind::CodePage;
    return ranged ? ValueKind::Number : ValueKind::Text;
}

// "N:INT in [0 - 9]" -> 0, 9
std::optional<std::pair<long, long>> RangeIn(const std::string& fullType) {
    static const std::regex range(R"(\[(-?[0-9]+) - (-?[0-9]+)\])");
    std::smatch match;
    if (!std::regex_search(fullType, match, range)) return std::nullopt;
    return std::pair(std::stol(match[1].str()), std::stol(match[2].str()));
}

OptionFacts FactsOf(const CLI::Option& option) {
    OptionFacts facts;
    facts.Operand = !option.nonpositional();
    facts.Required = option.get_required();
    facts.Description = option.get_description();
    facts.Default = option.get_default_str();
    facts.Repeats = option.get_items_expected_max() > 1 || option.get_expected_max() > 1;
    if (facts.Operand) {
        facts.Names.push_back(option.get_name(true));
        facts.Value = facts.Names.front();
    } else {
        for (const std::string& name : option.get_snames()) facts.Names.push_back("-" + name);
        for (const std::string& name : option.get_lnames()) facts.Names.push_back("--" + name);
        if (option.get_type_size() != 0) {
            const std::string fullType = option.get_type_name();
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

std::vector<OptionFacts> OptionsOf(const CLI::App& app) {
    std::vector<OptionFacts> options;
    std::vector<OptionFacts> operands;
    for (const CLI::Option* option : app.get_options()) {
        if (option == app.get_help_ptr() || option == app.get_help_all_ptr()) continue;
        OptionFacts facts = FactsOf(*option);
        (facts.Operand ? operands : options).push_back(std::move(facts));
    }
    operands.insert(operands.end(), options.begin(), options.end());
    return operands;
}

}  // namespace zendrel::cli
