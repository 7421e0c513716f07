// A base volume and the patches over it, seen as one volume: each path once,
// as the last volume that has it gives it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "volume/R3PakCls.h"

namespace zendrel {

class VolumeChain {
public:
    struct ChainEntry {
        std::size_t Volume;
        const TR3PakEntry* Entry;
    };

    VolumeChain() = default;
    VolumeChain(const VolumeChain&) = delete;
    VolumeChain& operator=(const VolumeChain&) = delete;

    // Receives the reader messages of every volume,
    TR3PakMessageEvent OnMessage;
    // each volume's after this has been told which one is opened next.
    std::function<void(std::size_t volume)> OnOpening;

    // Opens the volumes in the order given (a base, then its patches) and
    // merges them. The chain ends before the first volume that cannot be
    // opened, as extracting them one after another stops there.
    void Open(const std::vector<std::string>& paths);
    void Close();

    std::size_t Count() const { return volumes_.size(); }
    const std::string& PathOf(std::size_t volume) const { return paths_[volume]; }
    const TR3PakEntry& RootOf(std::size_t volume) const { return volumes_[volume]->Root(); }
    const TR3PakVolume& VolumeAt(std::size_t volume) const { return *volumes_[volume]; }
    // False when the volume's reader reported an error: its tree may lack entries.
    bool ReadWhole(std::size_t volume) const { return readWhole_[volume]; }
    // The volume that could not be opened and so ended the chain, if any.
    const TR3PakVolume* Unopened() const { return unopened_.get(); }

    // The merged tree: copies of the entries the chain gives, each where the
    // first volume that has its path puts it. A path whose last entry marks
    // it as deleted stays, marked. A directory that later volumes add to
    // lists its entries in the order a build gives them. One volume is its
    // own merged tree, as it is. Made when first asked for.
    const TR3PakEntry& Root() const;
    // The volume that gives an entry of the merged tree.
    std::size_t VolumeOf(const TR3PakEntry& merged) const;
    // The entries of Volume with the merged entry's path, in tree order.
    std::vector<const TR3PakEntry*> CounterpartsIn(std::size_t volume, const TR3PakEntry& merged) const;
    // The file paths that more than one entry gives, each with those entries
    // in chain order: volume, then tree order.
    const std::vector<std::vector<ChainEntry>>& SharedFiles() const { return sharedFiles_; }
    // Calls Visit(entries) for each file path of a chain of two or more
    // volumes with the entries that give it, one or more, in chain order.
    template <typename Visit>
    void EachFile(Visit&& visit) const {
        for (const Node& node : nodes_) {
            if (!node.Sources.empty() && !node.Sources.back().Entry->IsDirectory()) visit(node.Sources);
        }
    }

private:
    struct Node {
        std::vector<ChainEntry> Sources;  // chain order: volume, then tree order
        std::vector<Node*> Children;
        std::size_t FirstVolume = 0;
        bool Grown = false;  // a later volume than its own first added a child
    };

    void Merge();
    void MakeTree() const;

    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<TR3PakVolume>> volumes_;
    std::vector<bool> readWhole_;
    std::unique_ptr<TR3PakVolume> unopened_;
    std::deque<Node> nodes_;  // the first is the root's
    mutable TR3PakEntry root_;
    mutable bool treeMade_ = false;
    mutable std::unordered_map<const TR3PakEntry*, const Node*> nodeOf_;  // merged entry -> its node
    std::vector<std::vector<ChainEntry>> sharedFiles_;
};

// Where a name lands below the root folder of an extraction, without the
// root, as NormalTargetName gives it in the volume's bytes: two names are the
// same path of a chain exactly when they land on the same file. Letter case
// counts, as it does for files on Linux. A name that lands nowhere still has
// its path, "" for the root, unless it leads outside: then it meets no other.
//   "Data\a.tga" -> "Data/a.tga";  "/Data//./a.tga" -> "Data/a.tga";  "d/" -> "d";  "../x" -> none
std::optional<std::string> ChainPath(const std::string& name);

}  // namespace zendrel
