/*
 * Builds the tree of entries shown while changes are staged: what the merged folder now holds,
 * along with entries deleted by the changes or by the chain. Built gathers the chain's deleted
 * files first, then Make goes down the merged folder, creating entries and writing one record to
 * Order for each, parents before children. The constructor walks the finished tree in the same
 * order and ties each entry's address to its record, which Of looks up. Both walks must agree step
 * for step, since nothing else links an entry to its record.
 */
#include "ui/staging/StagedTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "platform/Collation.h"
#include "platform/FileTime.h"

namespace zendrel::ui {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Path is Top or lies below it.
bool Within(const std::string& path, const std::string& top) {
    // The slash test keeps siblings apart: "scripts/ai" lies within "scripts", but "scripts2" does
    // not.
    return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/');
}

}  // namespace

// The entries in the order of a walk, root first, with what is staged of
// each: the tree's children move as it grows, so pointers come last.
struct StagedTree::Built {
    // A child still to be built: the name it sorts by and the step that builds it. Putting the
    // step off lets the siblings be sorted before any of them writes to Order.
    struct Child {
        std::string Name;
        std::function<void()> Add;
    };

    const StagedChanges& Changes;
    const VolumeChain& Chain;
    const CodePage& Codes;
    std::vector<Staged> Order;
    // The files the chain marks as deleted, by the path of their folder.
    std::map<std::string, std::vector<std::pair<std::string, const TR3PakEntry*>>> ChainDeleted;

    void FindChainDeleted() {
        std::vector<const TR3PakEntry*> open{&Chain.Root()};
        while (!open.empty()) {
            const TR3PakEntry& entry = *open.back();
            open.pop_back();
            for (std::int32_t i = 0; i < entry.Count(); ++i) open.push_back(&entry.Items(i));
            const std::optional<std::string> path = ChainPath(entry.Name);
            if (!entry.IsDeleted() || entry.IsDirectory() || !path) continue;
            const std::string decoded = Codes.ToUtf8Lossy(*path);
            const std::size_t slash = decoded.rfind('/');
            // "scripts/ai/boss.lua" is filed under "scripts/ai", and a file at the root under the
            // empty path, which are the paths AddDeleted asks with.
            ChainDeleted[slash == std::string::npos ? std::string() : decoded.substr(0, slash)].emplace_back(decoded,
                                                                                                             &entry);
        }
    }

    // Whether the chain's Path went, by renames one after another, where the tree still has it.
    bool RenamedAway(const std::string& path) const {
        // Follows the path through the changes in their order. With "a" renamed to "c" and then
        // "c/x.lua" to "c/y.lua", "a/x.lua" becomes "c/x.lua" and ends as "c/y.lua". If that was
        // deleted later, Find fails and the entry is shown as deleted at its old path.
        std::string now = path;
        for (const StagedChanges::Change& change : Changes.Changes()) {
            if (change.What == StagedChanges::Change::Kind::Rename && Within(now, change.Path)) {
                now = change.To + now.substr(change.Path.size());
            }
        }
        return now != path && Find(now).has_value();
    }
    bool RenamedHere(const std::string& path) const {
        for (const StagedChanges::Change& change : Changes.Changes()) {
            if (change.What == StagedChanges::Change::Kind::Rename && Within(path, change.To)) return true;
        }
        return false;
    }
    std::string PatchGiving(const std::string& path) const {
        const std::optional<FolderView::Node> node = Changes.ChainView().Find(path);
        if (!node) return {};
        const FolderView::Item& item = Changes.ChainView().At(*node);
        // A file from volume 0 is not counted as a patch's, so it yields no name.
        if (item.Directory || item.Volume == 0) return {};
        return std::filesystem::path(Chain.PathOf(item.Volume)).filename().string();
    }
    std::string Encoded(const std::string& path, bool directory) const {
        // A name the code page can't hold stays in UTF-8 rather than being lost. The root's empty
        // name gets no slash.
        const std::string name = Codes.FromUtf8(path).value_or(path);
        return directory && !name.empty() ? name + "/" : name;
    }

    // A copy of the chain's entry, or a bare folder where the chain has none.
    TR3PakEntry FromChain(const TR3PakEntry* given, bool directory, const std::string& path) const {
        // Copied field by field, without children: Make adds those the tree has, and a folder
        // deleted whole stays a single entry with nothing below it.
        TR3PakEntry entry;
        if (given != nullptr) {
            entry.CreationTime = given->CreationTime;
            entry.LastWriteTime = given->LastWriteTime;
            entry.LastAccessTime = given->LastAccessTime;
            entry.Unknown0 = given->Unknown0;
            entry.Attributes = given->Attributes;
            entry.Comment = given->Comment;
            entry.Offset = given->Offset;
            entry.StoredSize = given->StoredSize;
            entry.Size = given->Size;
        } else {
            entry.Attributes = AttrDirectory;
        }
        entry.Name = Encoded(path, directory);
        return entry;
    }

    // As a scan of the overlay's file would describe it.
    TR3PakEntry FromDisk(const std::string& path, bool directory) const {
        TR3PakEntry entry;
        entry.Name = Encoded(path, directory);
        struct stat info {};
        if (::stat((Changes.UpperFolder() + "/" + path).c_str(), &info) == 0) {
            entry.LastWriteTime = FileTimeFromTimespec(info.st_mtim);
            // stat gives no creation time, so the last write stands in for it. When stat fails,
            // times and size keep their defaults and the entry is still shown.
            entry.CreationTime = entry.LastWriteTime;
            entry.LastAccessTime = FileTimeFromTimespec(info.st_atim);
            if (!directory) entry.Size = static_cast<std::uint64_t>(info.st_size);
            if (!directory && (info.st_mode & S_IWUSR) == 0) entry.Attributes |= AttrReadOnly;
        }
        entry.Attributes |= directory ? AttrDirectory : AttrArchive;
        return entry;
    }

    // The chain is asked before the renames, so a file renamed onto a path where the chain has a
    // file counts as Replaced, not Renamed.
    StagedMark MarkOf(const MergedFolder::Item& item, const std::string& path) const {
        if (!item.Upper) return StagedMark::None;
        const std::optional<FolderView::Node> chain = Changes.ChainView().Find(path);
        if (chain && !Changes.ChainView().At(*chain).Directory && !item.Directory) return StagedMark::Replaced;
        if (chain) return StagedMark::None;  // a folder of the chain the changes reach into
        return RenamedHere(path) ? StagedMark::Renamed : StagedMark::Added;
    }

    TR3PakEntry Make(MergedFolder::Node node, const std::string& path) {
        const MergedFolder& tree = Changes.Tree();
        const MergedFolder::Item& item = tree.At(node);
        const StagedMark mark = MarkOf(item, path);
        const TR3PakEntry* given = item.Chain ? Changes.ChainView().At(*item.Chain).Entry : nullptr;
        // A folder of the chain that the overlay holds only to reach something below it keeps the
        // chain's times and attributes; files in the overlay and new folders are described from
        // disk.
        TR3PakEntry entry = item.Upper && (!item.Directory || mark != StagedMark::None)
                                ? FromDisk(path, item.Directory)
                                : FromChain(given, item.Directory, path);
        std::optional<std::size_t> volume;
        // A file in the overlay has its content there, so no volume is recorded for it.
        if (item.Chain && (!item.Upper || item.Directory)) volume = Changes.ChainView().At(*item.Chain).Volume;
        // Must come before the children are built, so that the record precedes theirs as the
        // constructor's walk expects.
        Order.push_back({mark, path, mark == StagedMark::None ? std::string() : PatchGiving(path), volume});
        if (!item.Directory) return entry;
        // Folders before files, each in the order of a build.
        for (const bool folders : {true, false}) {
            std::vector<Child> children;
            for (const auto& [name, child] : item.Children) {
                if (tree.At(child).Directory != folders) continue;
                children.push_back({name, [this, &entry, child, childPath = Join(path, name)] {
                                        entry.Add(Make(child, childPath));
                                    }});
            }
            // In one pass only, or each deleted entry would be listed twice.
            if (!folders) AddDeleted(children, entry, path);
            std::sort(children.begin(), children.end(),
                      [](const Child& a, const Child& b) { return CompareNames(a.Name, b.Name) < 0; });
            // The steps hold references to this call's entry, so they must run before it returns.
            for (const Child& child : children) child.Add();
        }
        return entry;
    }

    // The chain's entries the changes removed from Folder, as they were,
    // and those the chain itself deletes there, as the chain shows them.
    void AddDeleted(std::vector<Child>& children, TR3PakEntry& folder, const std::string& path) {
        // Make calls this only for folders it reached in the tree, so Find has a result.
        const MergedFolder::Node here = *Find(path);
        for (const auto& [childPath, deleted] : ChainDeleted[path]) {
            const std::string name = childPath.substr(childPath.rfind('/') + 1);
            // A name the tree has again is already shown as a live entry.
            if (Changes.Tree().Child(here, name)) continue;
            children.push_back({name, [this, &folder, childPath, deleted] {
                                    folder.Add(FromChain(deleted, false, childPath));
                                    // Each Add is paired with exactly one record; a missing or
                                    // extra one would shift the records of all entries after it.
                                    // The mark is None because the chain, not a staged change,
                                    // deleted this file.
                                    Order.push_back({StagedMark::None, childPath, {}, Chain.VolumeOf(*deleted)});
                                }});
        }
        const FolderView& view = Changes.ChainView();
        const std::optional<FolderView::Node> chainFolder = view.Find(path);
        if (!chainFolder || !view.At(*chainFolder).Directory) return;
        for (const auto& [name, child] : view.At(*chainFolder).Children) {
            const std::string childPath = Join(path, name);
            // A renamed entry is shown at its new path, so it isn't also listed as deleted at the
            // old one.
            if (Changes.Tree().Child(here, name) || RenamedAway(childPath)) continue;
            const FolderView::Item& item = view.At(child);
            children.push_back({name, [this, &folder, &item, childPath] {
                                    folder.Add(FromChain(item.Entry, item.Directory, childPath));
                                    Order.push_back(
                                        {StagedMark::Deleted, childPath, PatchGiving(childPath), item.Volume});
                                }});
        }
    }

    // Goes down one name at a time: "scripts/ai" looks up "scripts", then "ai" below it. The empty
    // path gives the root.
    std::optional<MergedFolder::Node> Find(const std::string& path) const {
        MergedFolder::Node node = MergedFolder::kRoot;
        for (std::size_t start = 0; start < path.size();) {
            const std::size_t slash = std::min(path.find('/', start), path.size());
            const std::optional<MergedFolder::Node> child = Changes.Tree().Child(node, path.substr(start, slash - start));
            if (!child) return std::nullopt;
            node = *child;
            start = slash + 1;
        }
        return node;
    }
};

StagedTree::StagedTree(const StagedChanges& changes, const VolumeChain& chain, const CodePage& codes) {
    Built built{changes, chain, codes, {}, {}};
    // Has to run before Make, which reads ChainDeleted through AddDeleted.
    built.FindChainDeleted();
    root_ = built.Make(MergedFolder::kRoot, "");
    root_.Name = chain.Root().Name;
    std::size_t next = 0;
    // The walk of Make: an entry, then each child's subtree in turn.
    std::vector<std::pair<const TR3PakEntry*, std::int32_t>> stack{{&root_, 0}};
    // From here root_ must not change, as the keys are addresses of entries inside it.
    staged_[&root_] = built.Order[next++];
    while (!stack.empty()) {
        auto& [entry, child] = stack.back();
        if (child == entry->Count()) {
            stack.pop_back();
            continue;
        }
        const TR3PakEntry& item = entry->Items(child++);
        // For a root holding folder F with file x, then file y, Order runs root, F, x, y. F is
        // pushed once it has its record, so x comes next, and y only after F is popped.
        staged_[&item] = built.Order[next++];
        if (item.Count() > 0) stack.emplace_back(&item, 0);
    }
}

// Found by address, so a copy of an entry, or an entry of another tree, gives null.
const StagedTree::Staged* StagedTree::Of(const TR3PakEntry& entry) const {
    const auto found = staged_.find(&entry);
    return found == staged_.end() ? nullptr : &found->second;
}

}  // namespace zendrel::ui
