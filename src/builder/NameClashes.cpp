/*
 * Groups the files of a scanned tree by their case-folded names and sends one warning for each
 * group of two or more. The groups hold plain pointers into the tree, which must stay unchanged
 * until the warnings are out.
 */
#include "builder/NameClashes.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Collation.h"

namespace zendrel {

namespace {

void CollectFiles(const TR3PakDirEntry& root, std::map<std::string, std::vector<const TR3PakDirEntry*>>& byFold) {
    WalkFoldersPostOrder(root, [&byFold](const TR3PakDirEntry& folder) {
        for (const auto& file : folder.Files) byFold[FoldCase(file->Name)].push_back(file.get());
    });
}

// Strictly less, as std::sort requires: equal names must not each come before the other.
bool ByName(const TR3PakDirEntry* a, const TR3PakDirEntry* b) { return CompareNames(a->Name, b->Name) < 0; }

// Each group, its members and the groups ordered by name.
std::vector<std::vector<const TR3PakDirEntry*>> NamesSeenAsOne(const TR3PakDirEntry& root) {
    std::map<std::string, std::vector<const TR3PakDirEntry*>> byFold;
    CollectFiles(root, byFold);
    std::vector<std::vector<const TR3PakDirEntry*>> groups;
    for (auto& [fold, members] : byFold) {
        if (members.size() < 2) continue;
        std::sort(members.begin(), members.end(), ByName);
        groups.push_back(std::move(members));
    }
    // Members are already sorted and no group is empty, so the front is each group's first name
    // and the warnings come in a repeatable order.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return ByName(a.front(), b.front()); });
    return groups;
}

}  // namespace

void WarnOfNamesSeenAsOne(const TR3PakDirEntry& root, const CodePage& codes, OperationSink& sink) {
    for (const auto& group : NamesSeenAsOne(root)) {
        std::string text = "the game takes these for one file, as it ignores letter case:";
        for (const TR3PakDirEntry* file : group) text += " \"" + codes.ToUtf8Lossy(file->Name) + "\"";
        sink.Message(TR3PakMessageKind::mkWarning, text);
    }
}

}  // namespace zendrel
