#include "volume/PatchConflicts.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/Collation.h"
#include "platform/IoError.h"
#include "volume/ContentReaders.h"
#include "volume/EntryWalk.h"
#include "volume/TargetPath.h"
#include "volume/TextFile.h"

namespace zendrel {

namespace {

// One path as the game sees it, with what the patches do to it.
struct Touched {
    std::vector<VolumeChain::ChainEntry> Touches;
    std::vector<std::string> Spellings;
    bool InBase = false;
};

// Calls Visit(entry, path) for each file entry of the volume, deletion
// marks included, whose name has a ChainPath.
template <typename Visit>
void EachFile(const VolumeChain& chain, std::size_t volume, Visit&& visit) {
    WalkPreOrder(chain.RootOf(volume), [&](const TR3PakEntry& entry) {
        if (entry.IsDirectory()) return;
        if (IsPlainTargetName(entry.Name)) {
            visit(entry, entry.Name);
        } else if (const std::optional<std::string> path = ChainPath(entry.Name)) {
            visit(entry, *path);
        }
    });
}

}  // namespace

std::vector<PatchConflict> FindPatchConflicts(const VolumeChain& chain, bool overBase) {
    std::unordered_map<std::string, Touched> byFold;
    for (std::size_t volume = 1; volume < chain.Count(); ++volume) {
        EachFile(chain, volume, [&](const TR3PakEntry& entry, const std::string& path) {
            Touched& touched = byFold[FoldCase(path)];
            if (!touched.Touches.empty() && touched.Touches.back().Volume == volume) {
                touched.Touches.back().Entry = &entry;
            } else {
                touched.Touches.push_back({volume, &entry});
            }
            if (std::find(touched.Spellings.begin(), touched.Spellings.end(), path) == touched.Spellings.end()) {
                touched.Spellings.push_back(path);
            }
        });
    }
    if (overBase && chain.Count() > 1) {
        EachFile(chain, 0, [&](const TR3PakEntry&, const std::string& path) {
            const auto found = byFold.find(FoldCase(path));
            if (found != byFold.end()) found->second.InBase = true;
        });
    }

    std::vector<PatchConflict> conflicts;
    for (auto& [folded, touched] : byFold) {
        const bool listed = touched.Touches.size() > 1 || (touched.InBase && touched.Touches.size() == 1);
        if (!listed) continue;
        PatchConflict& conflict = conflicts.emplace_back();
        conflict.Name = ChainPath(touched.Touches.back().Entry->Name).value();
        std::sort(touched.Spellings.begin(), touched.Spellings.end());
        conflict.Spellings = std::move(touched.Spellings);
        conflict.Touches = std::move(touched.Touches);
    }
    std::sort(conflicts.begin(), conflicts.end(),
              [](const PatchConflict& a, const PatchConflict& b) { return a.Name < b.Name; });
    return conflicts;
}

void MarkTextConflicts(std::vector<PatchConflict>& conflicts, const VolumeChain& chain, const CodePage& codes,
                       OperationSink& sink) {
    ContentReaders readers;
    for (PatchConflict& conflict : conflicts) {
        const VolumeChain::ChainEntry* last = nullptr;
        std::size_t changes = 0;
        for (const VolumeChain::ChainEntry& touch : conflict.Touches) {
            if (touch.Entry->IsDeleted()) continue;
            ++changes;
            last = &touch;
        }
        if (changes < 2) continue;
        try {
            conflict.MergeByHand = IsTextFile(*readers.Take(chain, last->Volume), *last->Entry, codes);
        } catch (const DataError& damaged) {
            sink.Message(TR3PakMessageKind::mkError,
                         chain.PathOf(last->Volume) + ": cannot read \"" + codes.ToUtf8Lossy(last->Entry->Name) +
                             "\": " + damaged.what() + "; its name's ending tells whether it is text");
            conflict.MergeByHand = HasTextExtension(last->Entry->Name);
        }
    }
}

}  // namespace zendrel
