// zendrel-docs, run at build time: fills zendrel(1)'s template with the
// options and examples --help lists, so that the page says what --help says.
//   zendrel-docs TEMPLATE OUTPUT
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include <fmt/format.h>

#include "Version.h"
#include "app/TerminalAnswers.h"
#include "cli/Roff.h"

using namespace zendrel;

namespace {

// An operand (VOLUME) in italics, an option in bold.
std::string Term(const std::string& term) {
    const bool operand = std::isupper(static_cast<unsigned char>(term.front())) != 0;
    return (operand ? "\\fI" : "\\fB") + cli::Roff(term) + "\\fR";
}

std::string Options() {
    std::string text;
    for (const app::HelpEntry& option : app::HelpOptions()) {
        std::string what = option.What;
        what.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(what.front())));
        text += ".TP\n" + Term(option.Term) + "\n" + cli::Roff(what) + ".\n";
    }
    return text;
}

std::string Examples() {
    std::string text;
    for (const app::HelpEntry& example : app::HelpExamples()) text += cli::RoffExample(example.What, example.Term);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: zendrel-docs TEMPLATE OUTPUT\n");
        return 3;
    }
    try {
        cli::FillTemplate(argv[1], argv[2], {{"OPTIONS", Options()}, {"EXAMPLES", Examples()}, {"VERSION", kVersion}});
    } catch (const std::exception& error) {
        fmt::print(stderr, "zendrel-docs: {}\n", error.what());
        return 2;
    }
    return 0;
}
