// Files of a scanned folder that the game takes for one: it ignores letter
// case, so of "Data/Boss.lua" and "data/boss.lua" it finds only one.
#pragma once

#include "builder/R3PakDirEntry.h"

namespace zendrel {

// One warning for each group of files below Root whose names differ only in
// letter case, naming every member; they are all packed all the same.
//   "Data/Boss.lua", "data/boss.lua", "x.txt" -> one warning for the first two
void WarnOfNamesSeenAsOne(const TR3PakDirEntry& root, const CodePage& codes, OperationSink& sink);

}  // namespace zendrel
