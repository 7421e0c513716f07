// Names from a volume shown as text: Windows names never hold control
// characters, so one that does is hostile and must not forge lines or send
// escape sequences to a terminal.
//   "evil\nError: fake" -> "evil\\nError: fake";  "\x1b]0;t\a" -> "\\x1b]0;t\\a"
#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// Every C0 control character and DEL in a visible form; other bytes as they are.
std::string EscapeControls(std::string_view text);
// The same, added to the end of Out.
void AppendEscapedControls(std::string& out, std::string_view text);

}  // namespace zendrel
