// zendrel --help and --version, answered on the terminal before any window
// exists, so that they work without a display.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace zendrel::app {

// The exit status when the first argument asks for help or the version and
// the answer went to Out; nothing when the window should start.
std::optional<int> AnswerOnTerminal(int argc, const char* const* argv, std::FILE* out);

// What --help lists, kept once for --help and zendrel(1).
struct HelpEntry {
    const char* Term;
    const char* What;
};
std::span<const HelpEntry> HelpOptions();
std::span<const HelpEntry> HelpExamples();
std::string HelpText();

}  // namespace zendrel::app
