/*
 * Holds the fixed help texts and the table of examples. Examples() owns the table; ExamplesHelp()
 * lays it out for the terminal, while the manual page reads the table directly and sets it in its
 * own markup.
 */
#include "cli/HelpFooter.h"

namespace zendrel::cli {

// The first line is a heading that ManualPageParts cuts off at the first newline, so the heading
// has to stay one line of its own.
std::string ExitStatusHelp() {
    return "Exit status:\n"
           "  0    nothing to report\n"
           "  1    warnings only (also: a pattern that matched nothing)\n"
           "  2    an error: a damaged volume, a file that cannot be read or written\n"
           "  3    a usage error\n"
           "  130  stopped by a signal (Ctrl+C)\n"
           "diff and conflicts exit as diff(1) does: 0 nothing found, 1 differences or\n"
           "conflicts, 2 an error.\n";
}

std::string PatternHelp() {
    return "Patterns are shell patterns (* ? [...]) on the entry's whole name, such as\n"
           "\"scripts/*.lua\"; a pattern naming a folder (\"scripts\" or \"scripts/\") takes\n"
           "everything below it. Case is ignored unless --case-sensitive. A pattern that\n"
           "matches nothing is reported in a warning. Each -i and -x takes one pattern\n"
           "and may be given again.\n";
}

std::span<const Example> Examples() {
    // Static, since the returned span only points at the array and is used after this function has
    // returned.
    static constexpr Example kExamples[] = {
        {"r3pak extract Data/templates.pak Data/templates.p00 -C ~/mod/templates",
         "a base and its patch into one folder, the patch's files over the base's"},
        {"r3pak cat Data/scripts.pak scripts/ai/boss.lua | less", "read one file without extracting anything"},
        {"r3pak create ~/mod/templates --patch-of Data/templates.pak",
         "what changed in the folder, as the next patch beside the base"},
    };
    return kExamples;
}

std::string ExamplesHelp() {
    std::string text = "Examples:\n";
    // The command line is indented by two spaces, its explanation by six on the next line.
    for (const Example& example : Examples())
        text += std::string("  ") + example.CommandLine + "\n      " + example.What + "\n";
    return text;
}

}  // namespace zendrel::cli
