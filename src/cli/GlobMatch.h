// Whether a whole UTF-8 name matches a shell pattern: "*" any run of
// characters, "/" included, "?" one character, "[...]" one of a set, with
// "!" or "^" first for any other, ranges and classes ("[[:digit:]]"); a
// backslash is an ordinary character. Letter case is folded beyond ASCII
// unless CaseSensitive.
#pragma once

#include <string>

namespace zendrel::cli {

bool GlobMatches(const std::string& pattern, const std::string& name, bool caseSensitive);

}  // namespace zendrel::cli
