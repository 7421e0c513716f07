/*
 * Sums up a subtree in one pre-order walk, counting directories and files apart and adding only
 * file sizes.
 */
#include "volume/EntryWalk.h"

namespace zendrel {

EntryTotals CountEntries(const TR3PakEntry& entry) {
    EntryTotals totals;
    WalkPreOrder(entry, [&totals](const TR3PakEntry& each) {
        if (each.IsDirectory()) {
            ++totals.Directories;
        } else {
            ++totals.Files;
            totals.Bytes += each.Size;
        }
    });
    return totals;
}

}  // namespace zendrel
