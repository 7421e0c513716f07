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

// Whether the environment gives Qt a place for windows: a platform that needs
// no display (offscreen, for tests), or the display the platform named in
// QT_QPA_PLATFORM, or by default X11 or Wayland, needs. Qt itself aborts
// without one.
//   QT_QPA_PLATFORM=offscreen -> true;  nothing but DISPLAY=:0 -> true;  QT_QPA_PLATFORM=xcb alone -> false
bool DisplayAvailable();

// What --help lists, kept once for --help and zendrel(1).
struct HelpEntry {
    const char* Term;
    const char* What;
};
std::span<const HelpEntry> HelpOptions();
std::span<const HelpEntry> HelpExamples();
std::string HelpText();

}  // namespace zendrel::app
