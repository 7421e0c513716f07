/*
 * Generates shell text from the options that OptionsOf reports for the app and for each registered
 * subcommand. For bash it builds functions whose case branches answer by command and option; for
 * zsh it builds arrays of argument specifications. BashKind and ZshAction turn an option's Kind
 * into what is completed, and both use OffersNumbers to decide whether a number's range is spelled
 * out.
 */
#include "cli/ShellCompletion.h"

#include <cctype>

#include <fmt/format.h>

#include "cli/OptionFacts.h"

namespace zendrel::cli {

namespace {

// A range short enough to offer each number: --level, not --threads.
constexpr long kMostNumbersOffered = 10;

// Both ends of the range are included, and the space after the last number is cut off: 1 to 3
// gives "1 2 3".
std::string Numbers(const OptionFacts& option) {
    std::string words;
    for (long n = option.Range->first; n <= option.Range->second; ++n) words += fmt::format("{} ", n);
    return words.substr(0, words.size() - 1);
}

bool OffersNumbers(const OptionFacts& option) {
    // A difference below ten means at most ten numbers: 0 to 9 is offered, 1 to 256 is not. Range
    // is read without a test, so an option of kind Number must have one.
    return option.Kind == ValueKind::Number && option.Range->second - option.Range->first < kMostNumbersOffered;
}

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

// Bash: what the templates' functions take the word for.
std::string BashKind(const OptionFacts& option) {
    switch (option.Kind) {
        case ValueKind::Volume: return "volume";
        case ValueKind::Folder: return "folder";
        case ValueKind::EntryName: return "entry";
        case ValueKind::CodePage: return "codepage";
        default: return OffersNumbers(option) ? "words " + Numbers(option) : "text";
    }
}

// "create -o"|"create --output"; a common option: *" --codepage"
std::string BashCasePattern(const std::string& command, const OptionFacts& option) {
    std::vector<std::string> patterns;
    for (const std::string& name : option.Names) {
        // The star of a common option stands outside the quotes, so the shell treats it as a
        // wildcard and the branch matches after any command.
        patterns.push_back(command.empty() ? "*\" " + name + "\"" : "\"" + command + " " + name + "\"");
    }
    return Join(patterns, "|");
}

// For text inside a single-quoted zsh specification. A quote closes the string, adds an escaped
// quote and opens it again, so "volume's" becomes "volume'\''s"; brackets and colons get a
// backslash because they separate the parts of a specification.
std::string ZshQuoted(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '[' || c == ']' || c == ':')
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted;
}

std::string ZshAction(const OptionFacts& option) {
    switch (option.Kind) {
        case ValueKind::Volume: return "_r3pak_volumes";
        case ValueKind::Folder: return "_files -/";
        case ValueKind::EntryName: return "_r3pak_entries";
        case ValueKind::CodePage: return "_r3pak_codepages";
        // An action of a single space makes zsh show the message without offering matches.
        default: return OffersNumbers(option) ? "(" + Numbers(option) + ")" : " ";
    }
}

// '(-o --output)'{-o+,--output=}'[The volume to write]:volume:_r3pak_volumes'
std::string ZshOption(const OptionFacts& option) {
    std::string value = option.Value;
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string message = fmt::format("{}:{}", ZshQuoted(value), ZshAction(option));
    if (option.Operand) {
        // The mark before the message's colon: "*" for an operand that repeats, nothing for a
        // required one, and a second colon for an optional one. Repeats wins over Required.
        const std::string count = option.Repeats ? "*" : option.Required ? "" : ":";
        return fmt::format("'{}:{}'", count, message);
    }
    std::vector<std::string> names;
    for (const std::string& name : option.Names) {
        // "=" lets the value of a long option follow an equals sign or stand in the next word; "+"
        // lets that of a short one follow directly or stand in the next word.
        names.push_back(option.Value.empty() ? name : name + (name.starts_with("--") ? "=" : "+"));
    }
    const std::string description =
        "[" + ZshQuoted(option.Description) + "]" + (option.Value.empty() ? "" : ":" + message);
    // "*" allows the option again; otherwise the names in parentheses exclude each other, so that
    // "--output" is not offered after "-o".
    const std::string prefix = option.Repeats ? "*" : names.size() > 1 ? "(" + Join(option.Names, " ") + ")" : "";
    if (names.size() == 1) return fmt::format("'{}{}{}'", prefix, names.front(), description);
    // The braces stay outside the quotes, so that zsh expands them into one specification per
    // name.
    return fmt::format("'{}'{{{}}}'{}'", prefix, Join(names, ","), description);
}

std::string ZshOptionArray(const std::string& array, const CLI::App& app) {
    std::string text = array + "=(\n";
    for (const OptionFacts& option : OptionsOf(app)) text += "    " + ZshOption(option) + "\n";
    return text + ")\n";
}

}  // namespace

std::string BashCompletionTable(const CommandLine& line) {
    std::vector<std::string> commands;
    std::string kinds;
    std::string options;
    std::string operands;
    std::vector<std::string> common;
    // The branches of common options come first in the case statement, so they win over a
    // subcommand's option of the same name.
    for (const OptionFacts& option : OptionsOf(line.App)) {
        common.insert(common.end(), option.Names.begin(), option.Names.end());
        if (!option.Value.empty())
            kinds += fmt::format("        {}) echo {} ;;\n", BashCasePattern("", option), BashKind(option));
    }
    for (const auto& [subcommand, handler] : line.Registered) {
        const std::string name = subcommand->get_name();
        commands.push_back(name);
        std::vector<std::string> names;
        std::vector<std::string> operandKinds;
        for (const OptionFacts& option : OptionsOf(*subcommand)) {
            // Operands have no name to match, so their kinds are listed in order of position, for
            // example "volume entry...".
            if (option.Operand) {
                operandKinds.push_back(BashKind(option) + (option.Repeats ? "..." : ""));
                continue;
            }
            names.insert(names.end(), option.Names.begin(), option.Names.end());
            // A flag is listed among the names but gets no branch here, so asking for its value
            // kind falls through to "return 1".
            if (!option.Value.empty()) {
                kinds += fmt::format("        {}) echo \"{}\" ;;\n", BashCasePattern(name, option), BashKind(option));
            }
        }
        options += fmt::format("        {}) echo \"{}\" ;;\n", name, Join(names, " "));
        operands += fmt::format("        {}) echo \"{}\" ;;\n", name, Join(operandKinds, " "));
    }
    // Doubled braces come out as the single braces of the shell functions.
    return fmt::format(
        "_r3pak_commands=\"{}\"\n"
        "_r3pak_common_options=\"{} --help -h\"\n\n"
        "# What the word after option $2 of command $1 names: volume, folder, entry,\n"
        "# codepage, text, or \"words\" and the words to offer; false for a flag.\n"
        "_r3pak_value_kind() {{\n    case \"$1 $2\" in\n{}        *) return 1 ;;\n    esac\n}}\n\n"
        "_r3pak_command_options() {{\n    case $1 in\n{}    esac\n}}\n\n"
        "# What each operand of command $1 names; the last repeats when it ends in \"...\".\n"
        "_r3pak_operand_kinds() {{\n    case $1 in\n{}    esac\n}}\n",
        Join(commands, " "), Join(common, " "), kinds, options, operands);
}

std::string ZshCompletionTable(const CommandLine& line) {
    std::string text = "_r3pak_commands=(\n";
    for (const auto& [subcommand, handler] : line.Registered) {
        // The colon between name and description is a separator, so those inside the description
        // must be escaped.
        text += fmt::format("    '{}:{}'\n", subcommand->get_name(), ZshQuoted(subcommand->get_description()));
    }
    text += ")\n" + ZshOptionArray("_r3pak_common_arguments", line.App);
    for (const auto& [subcommand, handler] : line.Registered) {
        // Operands stay in the same array as the options here, since ZshOption writes both forms.
        text += ZshOptionArray("_r3pak_arguments_" + subcommand->get_name(), *subcommand);
    }
    return text;
}

}  // namespace zendrel::cli
