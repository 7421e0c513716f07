// r3pak-docs, run at build time: fills a template's @PART@ places with parts
// made from r3pak's command line, so that the manual page and the shell
// completions follow the commands and options as they are.
//   r3pak-docs man|bash|zsh TEMPLATE OUTPUT
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "cli/CommandLine.h"
#include "cli/ManualPage.h"
#include "cli/Roff.h"
#include "cli/ShellCompletion.h"

using namespace zendrel::cli;

namespace {

std::map<std::string, std::string> PartsFor(const std::string& kind, const CommandLine& line) {
    if (kind == "man") return ManualPageParts(line);
    if (kind == "bash") return {{"TABLE", BashCompletionTable(line)}};
    if (kind == "zsh") return {{"TABLE", ZshCompletionTable(line)}};
    throw std::invalid_argument("unknown kind " + kind);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fmt::print(stderr, "usage: r3pak-docs man|bash|zsh TEMPLATE OUTPUT\n");
        return 3;
    }
    try {
        FillTemplate(argv[2], argv[3], PartsFor(argv[1], *MakeCommandLine()));
    } catch (const std::exception& error) {
        fmt::print(stderr, "r3pak-docs: {}\n", error.what());
        return 2;
    }
    return 0;
}
