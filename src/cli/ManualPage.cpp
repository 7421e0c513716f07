/*
 * Turns the registered command line into named pieces of roff. ManualPageParts asks OptionsOf for
 * each subcommand's facts, as the --help output does, and formats them through SynopsisOf and
 * OptionList. The shared texts come from HelpFooter, so that page and help say the same.
 */
#include "cli/ManualPage.h"

#include <vector>

#include <fmt/format.h>

#include "Version.h"
#include "cli/HelpFooter.h"
#include "cli/OptionFacts.h"
#include "cli/Roff.h"

namespace zendrel::cli {

namespace {

// "-i, --include PATTERN" with fonts; an operand: "VOLUME ...", "VOLUME... MOUNTPOINT"
std::string Term(const OptionFacts& option) {
    if (option.Operand) {
        const std::string& name = option.Names.front();
        const bool marked = option.Repeats && !NamesItsRepetition(name);
        // \fI switches to italics and \fR back to roman; the dots stay outside the italics.
        return fmt::format("\\fI{}\\fR{}", name, marked ? " ..." : "");
    }
    std::string term;
    // The name alone goes through Roff; the font codes are added afterwards, so that they stay
    // codes.
    for (const std::string& name : option.Names) term += (term.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
    if (!option.Value.empty()) term += " \\fI" + option.Value + "\\fR";
    return term;
}

std::string OptionList(const std::vector<OptionFacts>& options) {
    std::string text;
    // .TP takes the next line as the hanging term and what follows as its indented text, so each
    // needs its own line.
    for (const OptionFacts& option : options) text += ".TP\n" + Term(option) + "\n" + Roff(option.Description) + "\n";
    return text;
}

// "r3pak cat VOLUME [NAME ...] [OPTION ...]"
std::string SynopsisOf(const std::string& command, const std::vector<OptionFacts>& options) {
    std::string text = ".B r3pak " + command + "\n";
    for (const OptionFacts& option : options) {
        if (option.Operand) text += (option.Required ? Term(option) : "[" + Term(option) + "]") + "\n";
    }
    // .br ends the output line; without it roff would run the next command's synopsis on behind
    // this one.
    return text + "[\\fIOPTION\\fR ...]\n.br\n";
}

}  // namespace

std::map<std::string, std::string> ManualPageParts(const CommandLine& line) {
    std::map<std::string, std::string> parts;
    // Commands are appended in the order they were registered, which is thus their order on the
    // page.
    for (const auto& [subcommand, handler] : line.Registered) {
        const std::string name = subcommand->get_name();
        const std::vector<OptionFacts> options = OptionsOf(*subcommand);
        parts["SYNOPSIS"] += SynopsisOf(name, options);
        parts["COMMANDS"] += ".SS " + name + "\n" + Roff(subcommand->get_description()) + ".\n" + OptionList(options) +
                             RoffFromHelp(subcommand->get_footer());
    }
    parts["COMMON_OPTIONS"] = OptionList(OptionsOf(line.App));
    std::string exitStatus = ExitStatusHelp();
    // Drops the heading line. Without a newline, npos + 1 wraps to 0 and the text is kept whole.
    parts["EXIT_STATUS"] = RoffFromHelp(exitStatus.substr(exitStatus.find('\n') + 1));
    for (const Example& example : Examples()) parts["EXAMPLES"] += RoffExample(example.What, example.CommandLine);
    parts["VERSION"] = kVersion;
    return parts;
}

}  // namespace zendrel::cli
