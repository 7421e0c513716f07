/*
 * Opens several volumes in order and lays their trees over one another, so that a later volume's
 * entry wins over an earlier one of the same path. Merge gathers the entries of a path, in volume
 * order, as the Sources of one node. MakeTree turns the nodes into a tree of copies when Root is
 * first asked for it, and nodeOf_ leads from a copy back to its node. A chain of one volume skips
 * all this and shows that volume's own tree, which is why the queries treat it apart. Nodes point
 * at entries owned by the volumes, so both live until Close.
 */
#include "volume/VolumeChain.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "volume/TargetPath.h"
#include "platform/Collation.h"
#include "volume/EntryWalk.h"

namespace zendrel {

std::optional<std::string> ChainPath(const std::string& name) {
    TargetName target = NormalTargetName(name);
    // Names with other faults keep their path, so entries that cannot be written on this system
    // still meet across volumes.
    if (target.Fate == NameFate::Outside) return std::nullopt;
    return std::move(target.Path);
}

void VolumeChain::Open(const std::vector<std::string>& paths) {
    Close();
    for (const std::string& path : paths) {
        if (OnOpening) OnOpening(volumes_.size());
        auto volume = std::make_unique<TR3PakVolume>();
        bool whole = true;
        volume->OnMessage = [this, &whole](TR3PakMessageKind kind, const std::string& text) {
            if (kind == TR3PakMessageKind::mkError) whole = false;
            if (OnMessage) OnMessage(kind, text);
        };
        volume->Open(path);
        // The handler refers to the local whole, which ends with this round, while the volume
        // lives on.
        volume->OnMessage = nullptr;
        if (!volume->IsOpen()) {
            // The volume is kept apart with its reason for failing, and later paths are not tried.
            // Those opened before it are still merged.
            unopened_ = std::move(volume);
            break;
        }
        paths_.push_back(path);
        volumes_.push_back(std::move(volume));
        // Runs parallel to volumes_ and paths_: the same index means the same volume in the three.
        readWhole_.push_back(whole);
    }
    Merge();
}

void VolumeChain::Close() {
    root_.Clear();
    treeMade_ = false;
    nodeOf_.clear();
    sharedFiles_.clear();
    nodes_.clear();
    volumes_.clear();
    readWhole_.clear();
    unopened_.reset();
    paths_.clear();
}

// Walks the volumes in order and gives every path one node, found again by
// its ChainPath.
void VolumeChain::Merge() {
    // nodes_ stays empty for a single volume, and Root relies on that volume's own tree instead.
    if (volumes_.size() < 2) return;
    std::size_t entries = 0;
    for (const auto& volume : volumes_) {
        const EntryTotals totals = CountEntries(volume->Root());
        entries += static_cast<std::size_t>(totals.Files) + static_cast<std::size_t>(totals.Directories);
    }
    // Most names are their own ChainPath; the others are kept here for the keys.
    std::deque<std::string> otherPaths;
    // The keys are views into entry names or into otherPaths. A deque leaves its strings in place
    // as it grows at the end, so the views hold until Merge returns.
    std::unordered_map<std::string_view, Node*> directories;
    std::unordered_map<std::string_view, Node*> files;
    directories.reserve(entries);
    files.reserve(entries);
    // The maps, Children and pending keep node addresses while nodes_ grows, so its container must
    // not move its elements.
    Node& top = nodes_.emplace_back();
    for (std::size_t volume = 0; volume < volumes_.size(); ++volume) {
        // A null parent marks a volume's root, and these roots all share the top node whatever
        // their names.
        std::vector<std::pair<const TR3PakEntry*, Node*>> pending{{&volumes_[volume]->Root(), nullptr}};
        while (!pending.empty()) {
            const auto [entry, parent] = pending.back();
            pending.pop_back();
            Node* node = parent == nullptr ? &top : nullptr;
            std::optional<std::string_view> path;
            // Separate maps keep a file and a directory of the same path from sharing a node.
            auto& byPath = entry->IsDirectory() ? directories : files;
            if (node == nullptr) {
                if (IsPlainTargetName(entry->Name)) {
                    path = entry->Name;
                    if (path->ends_with('/')) path->remove_suffix(1);
                } else if (std::optional<std::string> normal = ChainPath(entry->Name)) {
                    path = otherPaths.emplace_back(std::move(*normal));
                }
            }
            // A name that leads outside has no path and gets a node of its own, so it never
            // replaces another entry.
            if (path) {
                const auto found = byPath.find(*path);
                // The key is the path alone, not the parent, so two entries of one path within a
                // single volume share a node too.
                if (found != byPath.end()) node = found->second;
            }
            if (node == nullptr) {
                node = &nodes_.emplace_back();
                node->FirstVolume = volume;
                parent->Children.push_back(node);
                // The parent came from an earlier volume and now gains a child from a later one,
                // so its children may no longer be in order and MakeTree has to sort them.
                if (volume > parent->FirstVolume) parent->Grown = true;
                if (path) byPath.emplace(*path, node);
            }
            node->Sources.push_back({volume, entry});
            // Pushed last to first, so that the stack hands them out in their order in the volume.
            for (std::int32_t i = entry->Count() - 1; i >= 0; --i) pending.emplace_back(&entry->Items(i), node);
        }
    }

    for (const Node& node : nodes_) {
        // Looking at the last source is enough, because below the top a node holds only files or
        // only directories.
        if (node.Sources.size() > 1 && !node.Sources.back().Entry->IsDirectory()) sharedFiles_.push_back(node.Sources);
    }
}

const TR3PakEntry& VolumeChain::Root() const {
    if (volumes_.size() == 1) return volumes_.front()->Root();
    // With no volume open nodes_ is empty, and the empty root_ is returned.
    if (!treeMade_ && !nodes_.empty()) MakeTree();
    return root_;
}

// Copies each node's last entry into the merged tree.
void VolumeChain::MakeTree() const {
    treeMade_ = true;
    nodeOf_.reserve(nodes_.size());
    const auto copy = [this](const Node& node, TR3PakEntry& merged) {
        const TR3PakEntry& last = *node.Sources.back().Entry;
        merged.CreationTime = last.CreationTime;
        merged.LastWriteTime = last.LastWriteTime;
        merged.LastAccessTime = last.LastAccessTime;
        merged.Unknown0 = last.Unknown0;
        merged.Attributes = last.Attributes;
        merged.Name = last.Name;
        merged.Comment = last.Comment;
        merged.Offset = last.Offset;
        merged.StoredSize = last.StoredSize;
        merged.Size = last.Size;
        // Keyed by the address of the copy, so a merged entry must not move once it has been
        // copied to.
        nodeOf_.emplace(&merged, &node);
    };
    // Directories before files, each by name, as the builder orders them.
    const auto buildOrder = [](const Node* a, const Node* b) {
        const TR3PakEntry& first = *a->Sources.back().Entry;
        const TR3PakEntry& second = *b->Sources.back().Entry;
        if (first.IsDirectory() != second.IsDirectory()) return first.IsDirectory();
        return CompareNames(first.Name, second.Name) < 0;
    };
    copy(nodes_.front(), root_);
    std::vector<std::pair<const Node*, TR3PakEntry*>> pending{{&nodes_.front(), &root_}};
    while (!pending.empty()) {
        auto [node, merged] = pending.back();
        pending.pop_back();
        std::vector<Node*> children = node->Children;
        // A directory that did not grow keeps the order of its volume. The stable sort leaves
        // children with equal names in the order they were merged.
        if (node->Grown) std::stable_sort(children.begin(), children.end(), buildOrder);
        // The room made first keeps the addresses that nodeOf_ records.
        merged->Reserve(children.size());
        for (const Node* child : children) {
            TR3PakEntry& added = merged->Items(merged->Add(TR3PakEntry{}));
            copy(*child, added);
            pending.emplace_back(child, &added);
        }
    }
}

std::size_t VolumeChain::VolumeOf(const TR3PakEntry& merged) const {
    // The last source is the one whose fields the merged entry shows. With several volumes the
    // entry must come from Root(), since at() throws std::out_of_range for an address it does not
    // know.
    return volumes_.size() == 1 ? 0 : nodeOf_.at(&merged)->Sources.back().Volume;
}

std::vector<const TR3PakEntry*> VolumeChain::CounterpartsIn(std::size_t volume, const TR3PakEntry& merged) const {
    if (volumes_.size() == 1) return {&merged};
    std::vector<const TR3PakEntry*> counterparts;
    for (const ChainEntry& source : nodeOf_.at(&merged)->Sources) {
        // Gives several entries when that volume holds the path more than once, and none when it
        // lacks it.
        if (source.Volume == volume) counterparts.push_back(source.Entry);
    }
    return counterparts;
}

}  // namespace zendrel
