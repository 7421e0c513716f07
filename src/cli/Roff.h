// Manual pages and completions made at build time: roff from help text, and
// a template's @PART@ places filled with parts made from a program.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zendrel::cli {

// Text as roff: backslashes and a leading dot kept literal, the dashes of
// options minus signs so that they can be copied.
std::string Roff(std::string_view text);
// Help text as roff: prose as filled paragraphs, "  term   what" lines as a
// tagged list.
std::string RoffFromHelp(std::string_view text);
// An example: what it does, then the command line set apart.
std::string RoffExample(std::string_view what, std::string_view commandLine);

// Writes Template to Output with each @NAME@ replaced by Parts' NAME; a
// place without a part is an error. Throws std::runtime_error.
void FillTemplate(const std::filesystem::path& templatePath, const std::filesystem::path& output,
                  const std::map<std::string, std::string>& parts);

}  // namespace zendrel::cli
