// CLI11 reads a word in brackets, "[x,y]" or "[1]", as a list and takes the
// brackets off; entry names and paths may look so. Such words are marked
// before parsing, so that CLI11 takes them as any word, and every option
// gives them back as typed.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

// The arguments after the program's name, bracketed words marked, in the
// reverse order that CLI::App::parse takes.
std::vector<std::string> MarkBracketedWords(int argc, char** argv);
// Every option of App and of its subcommands takes the mark off again.
void UnmarkBracketedWords(CLI::App& app);

}  // namespace zendrel::cli
