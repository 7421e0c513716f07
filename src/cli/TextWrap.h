// Help text fitted to a width: lines broken between words, so that a person
// reads it on any terminal without the lines folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zendrel::cli {

// Columns the UTF-8 text takes.
std::size_t Columns(std::string_view text);

// The words of Text in lines of at most Width columns; a word longer than
// that has a line of its own.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

// One line of help text that is wider than Width broken into several, each
// after the first indented as the text it continues: a "  term   what" line
// under its "what", any other under its first word.
std::string WrapLine(std::string_view line, std::size_t width);

// Help text so: lines that begin with a word make paragraphs, filled anew;
// indented ones (terms, tables, examples) are kept a line each.
std::string WrapLines(std::string_view text, std::size_t width);

}  // namespace zendrel::cli
