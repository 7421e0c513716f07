/*
 * Lays out help as plain text fitted to a column width. make_help takes the facts of an app's
 * options, RowsOf and HelpRow turn them into rows of term and text, TermColumns finds the column
 * where the texts begin, and Section prints the rows wrapped to it. An app without a parent is the
 * program itself and gets its list of commands; a subcommand gets its usage, operands and options,
 * then its parent's options as common ones.
 */
#include "cli/HelpFormatter.h"

#include <algorithm>
#include <vector>

#include "cli/OptionFacts.h"
#include "cli/TerminalWidth.h"
#include "cli/TextWrap.h"

namespace zendrel::cli {

namespace {

constexpr std::size_t kIndent = 2;
// A term wider than this has its text begin on the next line.
constexpr std::size_t kWidestTerm = 22;
// Text narrower than this is no longer read as lines but as words.
constexpr std::size_t kNarrowestText = 24;

struct Row {
    std::string Term;
    std::string What;
};

// "-i, --include PATTERN"; an operand as named, "VOLUME ..." when it repeats.
std::string TermOf(const OptionFacts& option) {
    // An operand is shown by its first name alone; the dots are left off when NamesItsRepetition
    // says the name already tells of it.
    if (option.Operand) {
        const std::string& name = option.Names.front();
        return option.Repeats && !NamesItsRepetition(name) ? name + " ..." : name;
    }
    std::string term;
    for (const std::string& name : option.Names) term += (term.empty() ? "" : ", ") + name;
    return option.Value.empty() ? term : term + " " + option.Value;
}

std::vector<Row> RowsOf(const std::vector<OptionFacts>& options, bool operands) {
    std::vector<Row> rows;
    for (const OptionFacts& option : options) {
        if (option.Operand == operands) rows.push_back({TermOf(option), option.Description});
    }
    return rows;
}

// -h, --help: the one option OptionsOf leaves out.
Row HelpRow(const CLI::App& app) {
    // The help option is dereferenced unchecked, so an app given to this formatter must still have
    // one. CLI11 keeps the names without dashes, which are put back here.
    const CLI::Option& help = *app.get_help_ptr();
    std::string term;
    for (const std::string& name : help.get_snames()) term += (term.empty() ? "-" : ", -") + name;
    for (const std::string& name : help.get_lnames()) term += (term.empty() ? "--" : ", --") + name;
    return {term, help.get_description()};
}

// The column where texts begin: indent, widest term, two spaces. With "-h, --help" as the widest
// it is 2 + 10 + 2 = 14. Terms over kWidestTerm are passed over, so that one long term does not
// push all the texts to the right.
std::size_t TermColumns(const std::vector<std::vector<Row>>& sections) {
    std::size_t widest = 0;
    for (const std::vector<Row>& rows : sections) {
        for (const Row& row : rows) {
            if (Columns(row.Term) <= kWidestTerm) widest = std::max(widest, Columns(row.Term));
        }
    }
    return kIndent + widest + 2;
}

std::string Section(const std::string& title, const std::vector<Row>& rows, std::size_t column, std::size_t width) {
    if (rows.empty()) return {};
    // The comparison comes first because the sizes are unsigned and a column beyond the width
    // would wrap round to a huge number. Width 80 and column 14 leave 66; width 30 and column 26
    // leave 4, raised to 24, so lines may then run past the width.
    const std::size_t textWidth = std::max(width > column ? width - column : 0, kNarrowestText);
    const std::string margin(column, ' ');
    std::string text = "\n" + title + ":\n";
    for (const Row& row : rows) {
        std::string line = std::string(kIndent, ' ') + row.Term;
        const std::vector<std::string> lines = WrapWords(row.What, textWidth);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The first line of text joins the term if two spaces still fit between them: at
            // column 14 a term of 10 makes a line of 12, which just fits. A longer term stays
            // alone on its line and the text starts below it.
            if (i == 0 && Columns(line) + 2 <= column) {
                line += std::string(column - Columns(line), ' ') + lines[i];
                continue;
            }
            text += line + "\n";
            line = margin + lines[i];
        }
        // Prints the line still pending: the last of the text, or the bare term when there was no
        // text to wrap.
        text += line + "\n";
    }
    return text;
}

// "r3pak cat VOLUME [NAME ...] [OPTION ...]"
std::string Usage(const std::string& name, const std::vector<OptionFacts>& options) {
    std::string usage = "Usage: " + name;
    for (const OptionFacts& option : options) {
        if (option.Operand) usage += " " + (option.Required ? TermOf(option) : "[" + TermOf(option) + "]");
    }
    return usage + " [OPTION ...]\n";
}

std::string Footer(const CLI::App& app, std::size_t width) {
    // Line ends are taken off first, so that the footer closes with the single one added below,
    // however its text ended.
    std::string footer = app.get_footer();
    while (footer.ends_with('\n')) footer.pop_back();
    return footer.empty() ? std::string() : "\n" + WrapLines(footer, width) + "\n";
}

}  // namespace

std::string HelpFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const {
    // Measured at each call when no width was given, not when the formatter was made.
    const std::size_t width = width_ != 0 ? width_ : TerminalWidth(kStandardOutput);
    const std::vector<OptionFacts> options = OptionsOf(*app);
    const CLI::App* parent = app->get_parent();
    std::string text = WrapLines(app->get_description(), width) + "\n";
    if (parent == nullptr) {
        text += "Usage: " + name + " [OPTION ...] COMMAND ...\n";
        std::vector<Row> commands;
        // The filter that accepts everything makes CLI11 return all subcommands; without a filter
        // it returns those parsed from the command line.
        for (const CLI::App* command : app->get_subcommands([](const CLI::App*) { return true; })) {
            commands.push_back({command->get_name(), command->get_description()});
        }
        std::vector<Row> own = RowsOf(options, false);
        own.insert(own.begin(), HelpRow(*app));
        const std::size_t column = TermColumns({own});
        // Commands have a column of their own, so that long option terms do not move their
        // descriptions.
        text += Section("Commands", commands, TermColumns({commands}), width);
        text += Section("Options", own, column, width);
        return text + Footer(*app, width);
    }
    text += WrapLines(Usage(name, options), width);
    const std::vector<Row> operands = RowsOf(options, true);
    std::vector<Row> own = RowsOf(options, false);
    own.insert(own.begin(), HelpRow(*app));
    const std::vector<Row> common = RowsOf(OptionsOf(*parent), false);
    // One column for the three sections, so that their texts line up down the whole page.
    const std::size_t column = TermColumns({operands, own, common});
    text += Section("Operands", operands, column, width);
    text += Section("Options", own, column, width);
    text += Footer(*app, width);
    text += Section("Common options (before or after the command)", common, column, width);
    return text + "\nExit status: see " + parent->get_name() + " --help.\n";
}

}  // namespace zendrel::cli
