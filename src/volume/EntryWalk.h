// Walks over an entry tree without recursion, so any nesting depth is safe.
#pragma once

#include <cstdint>
#include <vector>

#include "volume/R3PakCls.h"

namespace zendrel {

// Calls Visit(entry) for Root and everything below it, depth-first and
// pre-order, children in the order of the tree.
template <typename Visit>
void WalkPreOrder(const TR3PakEntry& root, Visit&& visit) {
    std::vector<const TR3PakEntry*> pending{&root};
    while (!pending.empty()) {
        const TR3PakEntry* entry = pending.back();
        pending.pop_back();
        visit(*entry);
        for (std::int32_t index = entry->Count() - 1; index >= 0; --index) pending.push_back(&entry->Items(index));
    }
}

struct EntryTotals {
    std::int32_t Directories = 0;  // the entry itself counts when it is a directory
    std::int32_t Files = 0;        // deleted entries count too
    std::uint64_t Bytes = 0;       // sum of the files' Size
};

EntryTotals CountEntries(const TR3PakEntry& entry);

}  // namespace zendrel
