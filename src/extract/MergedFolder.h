// The tree a writable mount shows: the chain's FolderView with an Overlay's
// changes over it. Every change goes to the overlay at once, never into a
// volume; a change that no patch could express (a folder of the chain
// turned into a file, or a file into a folder) is refused. Operations give
// errno values, 0 for success; a refusal is also told to Refused.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/FolderView.h"
#include "extract/KeptReaders.h"
#include "extract/Overlay.h"
#include "platform/FileHandle.h"

namespace zendrel {

class MergedFolder {
public:
    using Node = std::uint32_t;
    static constexpr Node kRoot = 0;

    struct Item {
        bool Directory = false;
        bool Upper = false;                     // stands in the overlay, which then gives its content and attributes
        bool Gone = false;                      // removed or replaced; kept while the kernel may still name it
        std::optional<FolderView::Node> Chain;  // the chain's item that gives it, unless Upper
        Node Parent = kRoot;
        std::string Name;
        std::map<std::string, Node, std::less<>> Children;
        FileHandle File;  // the overlay's file, open while Opens > 0
        unsigned Opens = 0;
    };

    using ChainItemStat = std::function<struct stat(const FolderView::Item&)>;

    // What the tree tells as it goes: "PATH: why" of each refusal; a file of
    // the chain that could not be read (EIO to the operation), with why.
    struct Telling {
        std::function<void(const std::string& refusal)> Refused;
        std::function<void(FolderView::Node file, const std::exception& error)> Unreadable;
    };

    // Reads the overlay's changes over View; both must outlive the tree.
    // ChainItem gives what the mount shows of the chain's items, which a copy
    // into the overlay keeps. Throws IoError when the overlay cannot be read.
    MergedFolder(FolderView& view, Overlay& overlay, ChainItemStat chainItem, Telling telling);

    const Item& At(Node node) const { return items_[node]; }
    std::optional<Node> Child(Node folder, std::string_view name) const;
    // "scripts/ai/boss.lua"; "" is the root.
    std::string PathOf(Node node) const;
    // The attributes as an extraction of the chain with the changes would
    // leave them; every field but the inode.
    int Describe(Node node, struct stat& info) const;

    int MakeFile(Node folder, const std::string& name, mode_t mode, Node& made);
    int MakeFolder(Node folder, const std::string& name, mode_t mode, Node& made);
    int RemoveFile(Node folder, const std::string& name);
    int RemoveFolder(Node folder, const std::string& name);
    // A folder moves with everything below it.
    int Rename(Node folder, const std::string& name, Node toFolder, const std::string& toName, bool noReplace);

    // Writing copies a file of the chain into the overlay first, whole.
    int Open(Node file, bool writing);
    void Release(Node file);
    int Read(Node file, std::uint64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got);
    int Write(Node file, std::uint64_t offset, const char* data, std::size_t length);
    int Sync(Node file);
    // What setattr may change: the size, the read-only bit, the times (the
    // rest of a mode is not kept by a volume). Null leaves it.
    int SetAttributes(Node node, const off_t* size, const bool* readOnly, const struct timespec* times);

    // The chain's files still shown as the chain gives them, for the patch.
    std::vector<const TR3PakEntry*> ChainFilesShown() const;

private:
    Node Add(Node folder, const std::string& name, bool directory);
    void Detach(Node node);
    void CloseUnlessOpen(Node file);
    // Whether the chain has a folder (or a file) at Path, hidden or not.
    std::optional<bool> ChainKind(const std::string& path) const;
    int Refuse(const std::string& path, const std::string& why);
    int MakeUpperFolders(Node folder);
    int CopyUp(Node file);
    int CopyInto(Node file, const std::string& target, FileHandle& copy);
    int OpenUpper(Node file);
    void LoadUpper();

    FolderView& view_;
    Overlay& overlay_;
    KeptReaders readers_;
    ChainItemStat chainItem_;
    Telling telling_;
    std::vector<Item> items_;
};

}  // namespace zendrel
