// r3pak-docs, run at build time: fills a template's @PART@ places with parts
// made from r3pak's command line, so that the manual page and the shell
// completions follow the commands and options as they are.
//   r3pak-docs man|bash|zsh TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "cli/CommandLine.h"
#include "cli/ManualPage.h"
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
        const std::map<std::string, std::string> parts = PartsFor(argv[1], *MakeCommandLine());
        std::ifstream in(argv[2]);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) throw std::runtime_error(fmt::format("cannot read {}", argv[2]));

        std::string filled;
        const std::regex place("@([A-Z_]+)@");
        const std::string source = text.str();
        auto last = source.cbegin();
        for (std::sregex_iterator at(source.begin(), source.end(), place), end; at != end; ++at) {
            const auto part = parts.find((*at)[1].str());
            if (part == parts.end()) throw std::runtime_error(fmt::format("{}: no part {}", argv[2], at->str()));
            filled.append(last, (*at)[0].first).append(part->second);
            last = (*at)[0].second;
        }
        filled.append(last, source.cend());

        std::ofstream out(argv[3]);
        out << filled;
        if (!out.flush()) throw std::runtime_error(fmt::format("cannot write {}", argv[3]));
    } catch (const std::exception& error) {
        fmt::print(stderr, "r3pak-docs: {}\n", error.what());
        return 2;
    }
    return 0;
}
