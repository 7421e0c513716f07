/*
 * Checks the help of each command and the wrapping of long lines. The help test takes the command
 * names from a CommandLine it builds, runs the real binary with --help for each, then formats the
 * same commands in process at several widths. ExpectFits judges both outputs and asks ParserTextIn
 * for leftovers of CLI11. WrapLines is tested on its own, with a table of texts, widths and
 * expected results.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cli/CommandLine.h"
#include "cli/HelpFormatter.h"
#include "cli/TerminalWidth.h"
#include "cli/TextWrap.h"

namespace zendrel::cli {
namespace {

// What CLI11 writes of its own when help is left to it: words, and marks
// found anywhere.
constexpr const char* kParserWords[] = {"TEXT",     "INT",   "UINT",        "FLOAT",      "REQUIRED",
                                        "Excludes", "Needs", "Positionals", "SUBCOMMAND", "OPTIONS"};
constexpr const char* kParserMarks[] = {"in [", "=windows-1252", "[Option Group"};

// The cast matters for bytes above 127: isalnum is undefined for a negative value other than EOF.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The first of them in Help, if any.
std::string ParserTextIn(const std::string& help) {
    for (const std::string word : kParserWords) {
        // A hit counts only as a whole word. "TEXT" inside "CONTEXT" is passed over because of the
        // N before it, and the search goes on one character later.
        for (std::size_t at = help.find(word); at != std::string::npos; at = help.find(word, at + 1)) {
            const bool before = at > 0 && IsWordCharacter(help[at - 1]);
            const bool after = at + word.size() < help.size() && IsWordCharacter(help[at + word.size()]);
            if (!before && !after) return word;
        }
    }
    for (const char* mark : kParserMarks) {
        if (help.find(mark) != std::string::npos) return mark;
    }
    return {};
}

void ExpectFits(const std::string& help, std::size_t width, const std::string& what) {
    std::size_t start = 0;
    for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
        const std::string line = help.substr(start, end - start);
        EXPECT_LE(Columns(line), width) << what << ": " << line;
        EXPECT_NE(line.back(), ' ') << what << ": " << line;
        start = end + 1;
    }
    // start stands just past the last newline, so it equals the size only when nothing follows:
    // "ab\ncd" would leave 3 against 5.
    EXPECT_EQ(start, help.size()) << what << ": no newline at the end";
    EXPECT_EQ(ParserTextIn(help), "") << what;
}

// Of every command, and of r3pak itself: lines within the width, none of
// the parser's words; on a pipe, at 80 columns.
TEST(HelpTest, EveryHelpFitsItsWidthInAPersonsWords) {
    const std::unique_ptr<CommandLine> line = MakeCommandLine();
    // The empty name stands for r3pak itself, which has no subcommand to look up.
    std::vector<std::string> commands = {""};
    for (const CommandEntry& command : line->Commands) commands.push_back(command.Name);
    for (const std::string& command : commands) {
        std::vector<std::string> arguments = {R3PAK_BINARY};
        if (!command.empty()) arguments.push_back(command);
        arguments.push_back("--help");
        const test::RunResult piped = test::Run(arguments);
        EXPECT_EQ(piped.Status, 0) << command;
        ExpectFits(piped.Out, 80, "r3pak " + command + " --help");
        for (const std::size_t width : {80U, 60U, 50U}) {
            const HelpFormatter formatter(width);
            const CLI::App* app = command.empty() ? &line->App : line->App.get_subcommand(command);
            const std::string name = command.empty() ? "r3pak" : "r3pak " + command;
            const std::string help = formatter.make_help(app, name, CLI::AppFormatMode::Normal);
            ExpectFits(help, width, name + " at " + std::to_string(width));
            // The piped run is held to 80 columns, so only at this width must binary and formatter
            // agree exactly.
            if (width == 80) {
                EXPECT_EQ(help, piped.Out) << name;
            }
        }
    }
}

// "several lines filled" takes exactly 20 columns and stays on one line, so the width itself is
// still allowed. In the "term" case the text starts after 8 columns, and its continuation gets 8
// spaces. The extract line has no double gap and continues at its own indent of 2.
TEST(HelpTest, LinesBreakBetweenWordsUnderWhatTheyContinue) {
    struct Case {
        const char* Text;
        std::size_t Width;
        const char* Wrapped;
    };
    for (const Case& c : std::vector<Case>{
             {"short enough", 20, "short enough"},
             {"a paragraph of\nseveral lines filled anew", 20, "a paragraph of\nseveral lines filled\nanew"},
             {"one\n\ntwo", 20, "one\n\ntwo"},
             {"  kept  as it is", 20, "  kept  as it is"},
             {"  term  what goes on past the width of the terminal", 30,
              "  term  what goes on past the\n        width of the terminal"},
             {"  a long term of a table  whose text has no room beside it", 40,
              "  a long term of a table whose text\n      has no room beside it"},
             {"  r3pak extract Data/templates.pak -C somewhere/else", 30,
              "  r3pak extract\n  Data/templates.pak -C\n  somewhere/else"},
             {"a-word-longer-than-the-width stays whole", 10, "a-word-longer-than-the-width\nstays\nwhole"},
             {"trailing newline\n", 40, "trailing newline\n"},
         }) {
        EXPECT_EQ(WrapLines(c.Text, c.Width), c.Wrapped) << c.Text;
    }
}

}  // namespace
}  // namespace zendrel::cli
