// A volume, or a base with its patches, as the read-only tree of folders and
// files an extraction of it would write: each path once, as the last volume
// gives it, without the files a patch deletes; names decoded; the content of
// each file at any offset, for many readers at once. What a mount shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "volume/ContentCache.h"
#include "volume/ContentCursor.h"
#include "volume/ContentReaders.h"
#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "volume/VolumeChain.h"

namespace zendrel {

class FolderView {
public:
    using Node = std::uint32_t;
    static constexpr Node kRoot = 0;

    struct Item {
        bool Directory = false;
        const TR3PakEntry* Entry = nullptr;  // none for the root and for folders only implied by a path
        std::size_t Volume = 0;
        std::map<std::string, Node, std::less<>> Children;  // by decoded name
    };

    // Reads the merged tree of Chain, which must outlive the view. Each entry
    // stands at the path NormalTargetName gives its decoded name. A file
    // whose name lands nowhere, that is too large for an off_t, or that would
    // need a file to be a folder is left out with a warning to Message, in the
    // code page of the names as the reader's own messages are; a name that
    // lands nowhere has extraction's warning. Compressed files up to
    // CacheBytes are inflated once into a cache of that size shared by every
    // reader. Throws IoError when a volume cannot be opened for reading.
    FolderView(const VolumeChain& chain, const CodePage& codes, std::uint64_t cacheBytes,
               const TR3PakMessageEvent& message);

    const Item& At(Node node) const { return items_[node]; }
    // Nodes are numbered from the root, 0, to Count() - 1.
    std::size_t Count() const { return items_.size(); }
    // The folder that holds Node; the root's is the root.
    Node ParentOf(Node node) const { return parents_[node]; }
    // Node's own name in its folder: "boss.lua"; "" for the root.
    const std::string& NameOf(Node node) const { return names_[node]; }
    // "scripts/ai/boss.lua"; "" is the root. Nothing where no item is.
    std::optional<Node> Find(std::string_view path) const;
    // The item's path in the volume, for messages: "scripts/ai/boss.lua".
    std::string PathOf(Node node) const;

    // Reads one file for one reader, which keeps it as long as the file is open.
    class Reader {
    public:
        Reader(FolderView& view, Node file);
        // Up to Length bytes from Offset on, as extraction writes them; fewer
        // only at the end of the file. Throws DataError for a damaged block
        // and IoError when the volume cannot be read.
        std::size_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);

    private:
        FolderView& view_;
        Node file_;
        std::optional<ContentCursor> cursor_;  // stored blocks and those too large for the cache
    };

    // True the first time a fault of Node is reported: each entry is named once.
    bool FirstFault(Node node);

private:
    std::optional<Node> Place(const std::vector<std::string>& parts, const TR3PakEntry& entry, std::size_t volume);

    const VolumeChain& chain_;
    std::vector<Item> items_;
    std::vector<Node> parents_;
    std::vector<std::string> names_;
    std::vector<FileHandle> volumes_;
    ContentReaders readers_;
    ContentCache cache_;
    std::mutex faultMutex_;
    std::unordered_set<Node> faulted_;
};

}  // namespace zendrel
