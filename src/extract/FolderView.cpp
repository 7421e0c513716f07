/*
 * Presents the merged tree of a volume chain as folders and files that are found by path and read
 * at any offset. The constructor walks the chain once and gives each entry that can land a node,
 * an index shared by the item, parent and name tables. Lookups go down through the children, and
 * paths are rebuilt upwards through the parents. A Reader then serves a file's bytes either
 * straight from its volume or from inflated content in a shared cache. Items point at the chain's
 * entries, so the chain must outlive the view.
 */
#include "extract/FolderView.h"

#include <sys/types.h>

#include <algorithm>
#include <limits>

#include "platform/IoError.h"
#include "volume/EntryWalk.h"
#include "volume/TargetPath.h"

namespace zendrel {

namespace {

// "a/b/c" -> "a", "b", "c".
std::vector<std::string> PathParts(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // Added even without a slash, so there is at least one part: "a" gives "a", and "a/" gives "a"
    // and "".
    parts.emplace_back(path.substr(start));
    return parts;
}

}  // namespace

FolderView::FolderView(const VolumeChain& chain, const CodePage& codes, std::uint64_t cacheBytes,
                       const TR3PakMessageEvent& message)
    : chain_(chain), cache_(cacheBytes) {
    // Opened in chain order, so that the volume number kept in an item also indexes its handle.
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) volumes_.push_back(OpenSharedRead(chain.PathOf(volume)));
    // The root takes the first slot of all three tables and is its own parent; an empty chain
    // leaves just this node.
    items_.emplace_back().Directory = true;
    parents_.push_back(kRoot);
    names_.emplace_back();
    if (chain.Count() == 0) return;
    const auto leaveOut = [&](const std::string& warning) {
        if (message) message(TR3PakMessageKind::mkWarning, warning);
    };
    WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) {
        if (&entry == &chain.Root() || (entry.IsDeleted() && !entry.IsDirectory())) return;
        const TargetName target = DecodedTargetName(entry.Name, codes);
        if (target.Fate != NameFate::Lands) {
            // A folder appears with the files below it, which speak for themselves, as in an extraction.
            if (!entry.IsDirectory()) leaveOut(LeftOutWarning(target.Fate, entry.Name, codes));
            return;
        }
        // Offsets in a file are of type off_t, so a larger size could not be expressed.
        if (!entry.IsDirectory() && entry.Size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            return leaveOut("Entry is larger than a file can be, entry skipped. (" + entry.Name + ")");
        }
        if (!Place(PathParts(target.Path), entry, chain.VolumeOf(entry))) {
            leaveOut("Entry and another are a file and a folder of the same name, entry skipped. (" + entry.Name + ")");
        }
    });
}

// Folders a path implies are made as it needs them; an entry of the same
// path later in the tree takes the place, as it would in an extraction.
std::optional<FolderView::Node> FolderView::Place(const std::vector<std::string>& parts, const TR3PakEntry& entry,
                                                  std::size_t volume) {
    Node folder = kRoot;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const bool directory = !last || entry.IsDirectory();
        const auto found = items_[folder].Children.find(parts[i]);
        Node node = 0;
        if (found != items_[folder].Children.end()) {
            node = found->second;
            // A clash leaves the tree as it was: a folder made in this call has no children, so a
            // clash can only come before the first new node.
            if (items_[node].Directory != directory) return std::nullopt;
        } else {
            node = static_cast<Node>(items_.size());
            items_.emplace_back().Directory = directory;
            parents_.push_back(folder);
            names_.push_back(parts[i]);
            // The folder is looked up again by index, because growing items_ may have moved its
            // elements.
            items_[folder].Children.emplace(parts[i], node);
        }
        if (last) {
            items_[node].Entry = &entry;
            items_[node].Volume = volume;
        }
        folder = node;
    }
    return folder;
}

std::optional<FolderView::Node> FolderView::Find(std::string_view path) const {
    Node node = kRoot;
    while (!path.empty()) {
        const std::size_t slash = std::min(path.find('/'), path.size());
        // Empty parts are passed over, so "/a//b/" finds the same node as "a/b", and an empty path
        // finds the root.
        if (slash > 0) {
            const auto& children = items_[node].Children;
            const auto found = children.find(path.substr(0, slash));
            if (found == children.end()) return std::nullopt;
            node = found->second;
        }
        path.remove_prefix(std::min(slash + 1, path.size()));
    }
    return node;
}

std::string FolderView::PathOf(Node node) const {
    std::string path;
    // Built from the end: for b in folder a, path is "b", then "a/b". The root itself gives an
    // empty path.
    for (; node != kRoot; node = parents_[node]) path = names_[node] + (path.empty() ? "" : "/") + path;
    return path;
}

bool FolderView::FirstFault(Node node) {
    std::lock_guard<std::mutex> lock(faultMutex_);
    // True for the first call with this node only; the lock keeps that so when threads report the
    // same file at once.
    return faulted_.insert(node).second;
}

// The node must be a file's, as its entry is used unchecked; a folder that is merely implied by a
// path has none. The cursor is for content stored uncompressed, or too big for the cache's whole
// budget.
FolderView::Reader::Reader(FolderView& view, Node file) : view_(view), file_(file) {
    const Item& item = view.items_[file];
    const TR3PakEntry& entry = *item.Entry;
    if (!entry.IsCompressed() || entry.Size > view.cache_.Budget()) {
        cursor_.emplace(view.volumes_[item.Volume].Get(), view.chain_.PathOf(item.Volume), entry);
    }
}

std::size_t FolderView::Reader::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
    if (cursor_) return cursor_->Read(offset, buffer, length);
    const Item& item = view_.items_[file_];
    const TR3PakEntry& entry = *item.Entry;
    // Must come before the subtraction below, which is unsigned and would wrap for an offset past
    // the end.
    if (offset >= entry.Size) return 0;
    // Inflates the entry whole, whatever range was asked for, so that later reads at other offsets
    // can be served from the cache.
    const ContentCache::Content content = view_.cache_.Get(file_, [&] {
        std::vector<unsigned char> inflated;
        inflated.reserve(static_cast<std::size_t>(entry.Size));
        const ContentReaders::Lease data = view_.readers_.Take(view_.chain_, item.Volume);
        data->ReadContent(entry, [&inflated](const unsigned char* piece, std::size_t size) {
            inflated.insert(inflated.end(), piece, piece + size);
        });
        return inflated;
    });
    // Cut at the end of the content: with 10 bytes, offset 8 and length 4, it copies 2.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(length, content->size() - offset));
    std::copy_n(content->data() + offset, count, buffer);
    return count;
}

}  // namespace zendrel
