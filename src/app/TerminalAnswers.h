// zendrel --help and --version, answered on the terminal before any window
// exists, so that they work without a display.
#pragma once

#include <cstdio>
#include <optional>

namespace zendrel::app {

// The exit status when the first argument asks for help or the version and
// the answer went to Out; nothing when the window should start.
std::optional<int> AnswerOnTerminal(int argc, const char* const* argv, std::FILE* out);

}  // namespace zendrel::app
