#include "cli/ManualPage.h"

#include <cctype>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "Version.h"
#include "cli/HelpFooter.h"
#include "cli/OptionFacts.h"

namespace zendrel::cli {

namespace {

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; }

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// "-i, --include PATTERN" with fonts; an operand: "VOLUME ..."
std::string Term(const OptionFacts& option) {
    if (option.Operand) return fmt::format("\\fI{}\\fR{}", option.Value, option.Repeats ? " ..." : "");
    std::string term;
    for (const std::string& name : option.Names) term += (term.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
    if (!option.Value.empty()) term += " \\fI" + option.Value + "\\fR";
    return term;
}

std::string Definition(const OptionFacts& option) {
    std::string text = option.Description;
    if (option.Range) text += fmt::format(" ({} to {})", option.Range->first, option.Range->second);
    if (!option.Default.empty()) text += fmt::format("; default {}", option.Default);
    return Roff(text);
}

std::string OptionList(const std::vector<OptionFacts>& options) {
    std::string text;
    for (const OptionFacts& option : options) text += ".TP\n" + Term(option) + "\n" + Definition(option) + "\n";
    return text;
}

// "r3pak cat VOLUME [NAME ...] [OPTION ...]"
std::string SynopsisOf(const std::string& command, const std::vector<OptionFacts>& options) {
    std::string text = ".B r3pak " + command + "\n";
    for (const OptionFacts& option : options) {
        if (option.Operand) text += (option.Required ? Term(option) : "[" + Term(option) + "]") + "\n";
    }
    return text + "[\\fIOPTION\\fR ...]\n.br\n";
}

}  // namespace

std::string Roff(std::string_view text) {
    std::string out;
    bool inOption = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool wordStart = at == 0 || !IsWordCharacter(text[at - 1]);
        if (c == '-' && wordStart) inOption = true;
        if (!IsWordCharacter(c)) inOption = false;
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && inOption) {
            out += "\\-";
        } else if ((c == '.' || c == '\'') && (at == 0 || text[at - 1] == '\n')) {
            out += "\\&";
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string RoffFromHelp(std::string_view text) {
    std::string out;
    bool inProse = false;
    for (const std::string& line : Lines(text)) {
        if (Trimmed(line).empty()) {
            inProse = false;
            continue;
        }
        const std::size_t gap = line.find("  ", 2);
        if (line.starts_with("  ") && gap != std::string::npos) {
            out += ".TP\n.B " + Roff(Trimmed(line.substr(0, gap))) + "\n" + Roff(Trimmed(line.substr(gap))) + "\n";
            inProse = false;
        } else {
            if (!inProse) out += ".PP\n";
            out += Roff(Trimmed(line)) + "\n";
            inProse = true;
        }
    }
    return out;
}

std::map<std::string, std::string> ManualPageParts(const CommandLine& line) {
    std::map<std::string, std::string> parts;
    const std::string shared = line.SharedFooter();
    for (const auto& [subcommand, handler] : line.Registered) {
        const std::string name = subcommand->get_name();
        const std::vector<OptionFacts> options = OptionsOf(*subcommand);
        parts["SYNOPSIS"] += SynopsisOf(name, options);
        std::string footer = subcommand->get_footer();
        if (footer.ends_with(shared)) footer.resize(footer.size() - shared.size());
        parts["COMMANDS"] += ".SS " + name + "\n" + Roff(subcommand->get_description()) + ".\n" + OptionList(options) +
                             RoffFromHelp(footer);
    }
    parts["COMMON_OPTIONS"] = OptionList(OptionsOf(line.App));
    std::string exitStatus = ExitStatusHelp();
    parts["EXIT_STATUS"] = RoffFromHelp(exitStatus.substr(exitStatus.find('\n') + 1));
    for (const Example& example : Examples()) {
        std::string what = example.What;
        what.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(what.front())));
        parts["EXAMPLES"] += ".PP\n" + Roff(what) + ":\n.PP\n.RS\n.EX\n" + Roff(example.CommandLine) + "\n.EE\n.RE\n";
    }
    parts["VERSION"] = kVersion;
    return parts;
}

}  // namespace zendrel::cli
