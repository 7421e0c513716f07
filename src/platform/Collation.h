// The order of names in a built volume: case-insensitive and deterministic.
#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// Negative, zero or positive as A sorts before, with or after B. ASCII
// follows the Windows word sort: punctuation before digits before letters,
// letter case ignored, hyphen and apostrophe ignored unless the names are
// otherwise equal. Bytes above ASCII sort after letters by value. Names that
// differ only in letter case are ordered by their bytes, so the order never
// depends on the order of a folder listing.
int CompareNames(std::string_view a, std::string_view b);

// The name as the game tells names apart: ASCII letters in lower case, so
// two names with the same fold are one file to it.
//   "Data/Boss.lua" -> "data/boss.lua"
std::string FoldCase(std::string_view name);

}  // namespace zendrel
