/*
 * Merges a read-only view with an overlay on disk into one changeable tree. The constructor copies
 * the view's tree into items_, less what the overlay hides, and LoadUpper lays the overlay's own
 * items over it. After that, items_ says where each file is read: through readers_ from the chain,
 * or, once Upper, by system calls from the overlay. A file to be written is first copied up, its
 * parent folders made before it. A node is a position in items_, which grows but never shrinks.
 */
#include "extract/MergedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

namespace fs = std::filesystem;

// Enough for the files that a few programs read at once.
constexpr std::size_t kKeptReaders = 64;

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// What an extraction leaves: read and write for all under the umask, less
// writing for a read-only file.
mode_t FileMode(bool readOnly) { return static_cast<mode_t>(0666 & ~ProcessUmask() & ~(readOnly ? 0222 : 0)); }

}  // namespace

MergedFolder::MergedFolder(FolderView& view, Overlay& overlay, ChainItemStat chainItem, Telling telling)
    : view_(view),
      overlay_(overlay),
      readers_(view, kKeptReaders),
      chainItem_(std::move(chainItem)),
      telling_(std::move(telling)) {
    // The root must be item 0, as kRoot is, so it goes in before the first Add, which may move
    // items_ and end this reference.
    Item& root = items_.emplace_back();
    root.Directory = true;
    root.Chain = FolderView::kRoot;
    // A stack of its own: a tree may be thousands of folders deep.
    std::vector<std::pair<FolderView::Node, Node>> open{{FolderView::kRoot, kRoot}};
    while (!open.empty()) {
        const auto [chainFolder, folder] = open.back();
        open.pop_back();
        const std::string path = PathOf(folder);
        for (const auto& [name, chainNode] : view_.At(chainFolder).Children) {
            // A hidden folder's items were hidden with it.
            if (overlay_.Hidden(Join(path, name))) continue;
            const Node node = Add(folder, name, view_.At(chainNode).Directory);
            items_[node].Chain = chainNode;
            if (items_[node].Directory) open.emplace_back(chainNode, node);
        }
    }
    // Goes last, since it looks up each overlay item among the chain's to tell a replacement from
    // an addition or a clash.
    LoadUpper();
}

// What the overlay holds stands over the chain, folders made as needed.
void MergedFolder::LoadUpper() {
    const fs::path upper = overlay_.UpperPath("");
    for (auto walk = fs::recursive_directory_iterator(upper); walk != fs::recursive_directory_iterator(); ++walk) {
        // is_directory and is_regular_file follow links, so links need a test of their own; they
        // are passed over, as are sockets and devices.
        const bool directory = walk->is_directory() && !walk->is_symlink();
        if (!directory && !(walk->is_regular_file() && !walk->is_symlink())) continue;
        Node folder = kRoot;
        const fs::path relative = walk->path().lexically_relative(upper);
        // Descends from the root name by name: for "ai/boss.lua", "ai" must be a folder and
        // "boss.lua", the last, of the kind found on disk.
        for (auto name = relative.begin(); name != relative.end(); ++name) {
            const bool last = std::next(name) == relative.end();
            const bool isFolder = !last || directory;
            const std::optional<Node> found = Child(folder, name->string());
            Node node = found ? *found : Add(folder, name->string(), isFolder);
            if (items_[node].Directory != isFolder) {
                // What an operation refuses; a hand-made overlay may still hold it.
                telling_.Refused(relative.string() + ": left out of the mount: the volumes have " +
                                 (isFolder ? "a file" : "a folder") + " of that name");
                if (directory) walk.disable_recursion_pending();
                break;
            }
            if (last) {
                items_[node].Upper = true;
                // A file's content now comes from the overlay alone; a folder still shows the
                // chain's items beside the overlay's.
                if (!directory) items_[node].Chain.reset();
            }
            folder = node;
        }
    }
}

// Gives the new item the next position as its number. The vector may move as it grows, so a
// reference to an Item taken before a call is dead after it, while numbers stay good. The name
// must be free in the folder, or the older item would lose its link there.
MergedFolder::Node MergedFolder::Add(Node folder, const std::string& name, bool directory) {
    const auto node = static_cast<Node>(items_.size());
    Item& item = items_.emplace_back();
    item.Directory = directory;
    item.Parent = folder;
    item.Name = name;
    items_[folder].Children[name] = node;
    return node;
}

// Unlinks the item but leaves it in items_, since an open file may still be read by its number.
// PathOf goes on giving the old path, where something else may stand by now; hence the tests of
// Gone in CopyUp, OpenUpper and Describe.
void MergedFolder::Detach(Node node) {
    Item& item = items_[node];
    items_[item.Parent].Children.erase(item.Name);
    item.Gone = true;
}

// With no opener left the descriptor goes; OpenUpper gets a new one by path when it is next
// needed.
void MergedFolder::CloseUnlessOpen(Node file) {
    if (items_[file].Opens == 0) items_[file].File.Reset();
}

std::optional<MergedFolder::Node> MergedFolder::Child(Node folder, std::string_view name) const {
    const auto& children = items_[folder].Children;
    const auto found = children.find(name);
    if (found == children.end()) return std::nullopt;
    return found->second;
}

// Climbs by Parent and puts each name in front: "boss.lua", "ai/boss.lua", "scripts/ai/boss.lua".
// Paths are not stored, so moving a folder changes those of everything below it at once.
std::string MergedFolder::PathOf(Node node) const {
    std::string path;
    for (; node != kRoot; node = items_[node].Parent)
        path = path.empty() ? items_[node].Name : items_[node].Name + "/" + path;
    return path;
}

int MergedFolder::Describe(Node node, struct stat& info) const {
    const Item& item = items_[node];
    // A removed file of the chain is listed no more once nobody holds it
    // open; of the overlay's, another may stand at its path by now.
    if (item.Gone && (item.Upper ? !item.File.IsValid() : item.Opens == 0)) return ENOENT;
    if (!item.Upper) {
        info = chainItem_(view_.At(*item.Chain));
        return 0;
    }
    const int got = item.File.IsValid() ? ::fstat(item.File.Get(), &info)
                                        : ::lstat(overlay_.UpperPath(PathOf(node)).c_str(), &info);
    if (got != 0) return errno;
    // The file system would give 0 for a removed file still open, and may give more than 1 for a
    // folder.
    info.st_nlink = 1;
    return 0;
}

// Asks the view and not items_, so hidden and replaced items count too. Where the chain has
// nothing, comparing the result with true and with false both fail.
std::optional<bool> MergedFolder::ChainKind(const std::string& path) const {
    const std::optional<FolderView::Node> found = view_.Find(path);
    if (!found) return std::nullopt;
    return view_.At(*found).Directory;
}

int MergedFolder::Refuse(const std::string& path, const std::string& why) {
    telling_.Refused(path + ": " + why);
    return EPERM;
}

// Climbs to the first folder that is Upper, whose parents then stand in the overlay too, and makes
// the missing ones from the top down, as mkdir needs the parent. With "scripts" Upper,
// "scripts/ai/old" takes two calls: "scripts/ai", then "scripts/ai/old".
int MergedFolder::MakeUpperFolders(Node folder) {
    std::vector<Node> missing;
    for (Node node = folder; node != kRoot && !items_[node].Upper; node = items_[node].Parent) missing.push_back(node);
    for (auto node = missing.rbegin(); node != missing.rend(); ++node) {
        if (::mkdir(overlay_.UpperPath(PathOf(*node)).c_str(), 0777) != 0 && errno != EEXIST) return errno;
        items_[*node].Upper = true;
    }
    return 0;
}

// Made whole in the work folder, with the attributes the mount showed, and
// only then moved to Target: a process killed on the way leaves nothing half made.
int MergedFolder::CopyInto(Node file, const std::string& target, FileHandle& copy) {
    const FolderView::Node chainNode = *items_[file].Chain;
    const struct stat shown = chainItem_(view_.At(chainNode));
    const std::string work = overlay_.WorkName();
    FileHandle made(::open(work.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!made.IsValid()) return errno;
    // The error comes in by value, so errno is read before unlink can change it.
    const auto fail = [&work](int error) {
        ::unlink(work.c_str());
        return error;
    };
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t offset = 0;
    // Goes by blocks of 1 MiB: a file of 2.5 MiB comes as 1048576, 1048576 and 524288 bytes, then
    // 0 ends the loop. An empty file ends it at once.
    for (;;) {
        std::size_t got = 0;
        try {
            got = readers_.Read(chainNode, offset, buffer.data(), buffer.size());
        } catch (const std::exception& error) {
            telling_.Unreadable(chainNode, error);
            return fail(EIO);
        }
        if (got == 0) break;
        // The overlay's own failure, a full disk say, is its errno, not a fault of the chain.
        try {
            WriteAt(made.Get(), buffer.data(), got, offset, work);
        } catch (const IoError& error) {
            return fail(error.Error() != 0 ? error.Error() : EIO);
        }
        offset += got;
    }
    // The times are set after the last write, which would change them; the rename leaves them
    // alone and replaces a file at target in one step.
    const struct timespec times[2] = {shown.st_atim, shown.st_mtim};
    if (::fchmod(made.Get(), shown.st_mode & 0777) != 0 || ::futimens(made.Get(), times) != 0 ||
        ::rename(work.c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    copy = std::move(made);
    return 0;
}

// Turns a chain file into an overlay file under the same number, so those who have it open go on
// with the copy. The item changes after CopyInto succeeds; a failed copy leaves it reading from
// the chain.
int MergedFolder::CopyUp(Node file) {
    if (items_[file].Upper) return 0;
    // Its path may be another file's by now.
    if (items_[file].Gone) return ENOENT;
    if (const int error = MakeUpperFolders(items_[file].Parent)) return error;
    FileHandle copy;
    if (const int error = CopyInto(file, overlay_.UpperPath(PathOf(file)), copy)) return error;
    Item& item = items_[file];
    item.Upper = true;
    item.Chain.reset();
    item.File = std::move(copy);
    return 0;
}

// Without touching the access time, which the patch takes from the file;
// a read-only file is read only.
int MergedFolder::OpenUpper(Node file) {
    Item& item = items_[file];
    if (item.File.IsValid()) return 0;
    if (item.Gone) return ENOENT;
    const std::string path = overlay_.UpperPath(PathOf(file));
    // O_NOATIME fails with EPERM for an ordinary user who does not own the file, O_RDWR with
    // EACCES where the mode forbids writing. That user's own file of mode 0444 fails the first try
    // and opens with the second; another's readable file takes the third.
    for (const int how : {O_RDWR | O_NOATIME, O_RDONLY | O_NOATIME, O_RDONLY}) {
        item.File = FileHandle(::open(path.c_str(), how | O_CLOEXEC));
        if (item.File.IsValid()) return 0;
        if (errno != EACCES && errno != EPERM) return errno;
    }
    return errno;
}

// The new file counts as open once and takes a Release to match. Of mode, the owner's write bit
// alone matters: under umask 022, 0600 gives 0644 and 0400 gives 0444.
int MergedFolder::MakeFile(Node folder, const std::string& name, mode_t mode, Node& made) {
    if (Child(folder, name)) return EEXIST;
    const std::string path = Join(PathOf(folder), name);
    if (ChainKind(path) == true) {
        return Refuse(path,
                      "cannot be a file: the volumes have a folder of that name, and a patch cannot remove a folder");
    }
    if (const int error = MakeUpperFolders(folder)) return error;
    FileHandle file(::open(overlay_.UpperPath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                           FileMode((mode & S_IWUSR) == 0)));
    if (!file.IsValid()) return errno;
    made = Add(folder, name, false);
    Item& item = items_[made];
    item.Upper = true;
    item.File = std::move(file);
    item.Opens = 1;
    return 0;
}

// The mode is ignored. Where a removed folder of the chain is made anew, its path stays hidden, so
// the chain's contents do not come back at the next load.
int MergedFolder::MakeFolder(Node folder, const std::string& name, mode_t, Node& made) {
    if (Child(folder, name)) return EEXIST;
    const std::string path = Join(PathOf(folder), name);
    if (ChainKind(path) == false) {
        return Refuse(
            path,
            "cannot be a folder: the volumes have a file of that name, and a patch cannot turn a file into a folder");
    }
    if (const int error = MakeUpperFolders(folder)) return error;
    if (::mkdir(overlay_.UpperPath(path).c_str(), 0777) != 0) return errno;
    made = Add(folder, name, true);
    items_[made].Upper = true;
    return 0;
}

// The chain's file is hidden before the overlay's goes, which till then
// stands over it: a process killed between the two has the file removed
// or not, never the chain's back.
int MergedFolder::RemoveFile(Node folder, const std::string& name) {
    const std::optional<Node> file = Child(folder, name);
    if (!file) return ENOENT;
    if (items_[*file].Directory) return EISDIR;
    const std::string path = PathOf(*file);
    // The chain's file needs hiding even when the item is Upper, as it lies beneath the overlay's
    // and would show again at the next load.
    if (ChainKind(path) == false) overlay_.Hide({path});
    if (items_[*file].Upper && ::unlink(overlay_.UpperPath(path).c_str()) != 0 && errno != ENOENT) return errno;
    Detach(*file);
    return 0;
}

int MergedFolder::RemoveFolder(Node folder, const std::string& name) {
    const std::optional<Node> removed = Child(folder, name);
    if (!removed) return ENOENT;
    if (!items_[*removed].Directory) return ENOTDIR;
    if (!items_[*removed].Children.empty()) return ENOTEMPTY;
    const std::string path = PathOf(*removed);
    if (ChainKind(path) == true) overlay_.Hide({path});
    if (items_[*removed].Upper && ::rmdir(overlay_.UpperPath(path).c_str()) != 0 && errno != ENOENT) return errno;
    Detach(*removed);
    return 0;
}

int MergedFolder::Rename(Node folder, const std::string& name, Node toFolder, const std::string& toName,
                         bool noReplace) {
    const std::optional<Node> moved = Child(folder, name);
    if (!moved) return ENOENT;
    const std::optional<Node> replaced = Child(toFolder, toName);
    const bool directory = items_[*moved].Directory;
    if (replaced) {
        if (*replaced == *moved) return 0;
        if (noReplace) return EEXIST;
        if (directory && !items_[*replaced].Directory) return ENOTDIR;
        if (!directory && items_[*replaced].Directory) return EISDIR;
        if (!items_[*replaced].Children.empty()) return ENOTEMPTY;
    }
    // A folder cannot go below itself: for "scripts" to "scripts/ai/old", the climb from "ai"
    // meets "scripts" and gives EINVAL.
    for (Node node = toFolder; node != kRoot; node = items_[node].Parent) {
        if (node == *moved) return EINVAL;
    }
    const std::string from = PathOf(*moved);
    const std::string to = Join(PathOf(toFolder), toName);

    // Everything below keeps its place under the new name; none may land
    // where the chain has the other kind.
    std::vector<std::pair<Node, std::string>> below{{*moved, ""}};
    // The list grows while it is walked, hence the index and the copy of the pair, as emplace_back
    // may move the vector. For "scripts" to "data", the child "ai" has relative "/ai" and is
    // checked as "data/ai".
    for (std::size_t i = 0; i < below.size(); ++i) {
        const auto [node, relative] = below[i];
        const std::string target = to + relative;
        const std::optional<bool> kind = ChainKind(target);
        if (kind && *kind != items_[node].Directory) {
            return items_[node].Directory
                       ? Refuse(target,
                                "cannot be a folder: the volumes have a file of that name, and a patch "
                                "cannot turn a file into a folder")
                       : Refuse(target,
                                "cannot be a file: the volumes have a folder of that name, and a patch "
                                "cannot remove a folder");
        }
        for (const auto& [childName, child] : items_[node].Children)
            below.emplace_back(child, relative + "/" + childName);
    }

    // The overlay first holds all that moves, then the chain's paths are
    // hidden, then it moves: a process killed on the way leaves every file
    // at one of the two places.
    if (const int error = MakeUpperFolders(toFolder)) return error;
    if (directory) {
        // The single rename below carries just what the overlay holds. Each copy is closed unless
        // someone has it open, or a big folder could use up the descriptors.
        for (const auto& [node, relative] : below) {
            const int error = items_[node].Directory ? MakeUpperFolders(node) : CopyUp(node);
            if (error != 0) return error;
            if (!items_[node].Directory) CloseUnlessOpen(node);
        }
        std::vector<std::string> hidden;
        // The list is taken from the view, so it includes chain files already removed or replaced;
        // Hide skips those it has recorded.
        if (const std::optional<FolderView::Node> chainFolder = view_.Find(from)) {
            std::vector<std::pair<FolderView::Node, std::string>> open{{*chainFolder, from}};
            while (!open.empty()) {
                auto [node, path] = open.back();
                open.pop_back();
                hidden.push_back(path);
                for (const auto& [childName, child] : view_.At(node).Children)
                    open.emplace_back(child, path + "/" + childName);
            }
        }
        overlay_.Hide(hidden);
        if (::rename(overlay_.UpperPath(from).c_str(), overlay_.UpperPath(to).c_str()) != 0) return errno;
    } else if (items_[*moved].Upper) {
        // A file made new in the overlay leaves nothing of the chain at its old path, and so
        // nothing to hide.
        if (ChainKind(from) == false) overlay_.Hide({from});
        if (::rename(overlay_.UpperPath(from).c_str(), overlay_.UpperPath(to).c_str()) != 0) return errno;
    } else {
        FileHandle copy;
        // Copies straight to the new place and hides the old one after: for a moment the file is
        // at both, never at neither.
        if (const int error = CopyInto(*moved, overlay_.UpperPath(to), copy)) return error;
        overlay_.Hide({from});
        Item& item = items_[*moved];
        item.Upper = true;
        item.Chain.reset();
        if (item.Opens > 0) item.File = std::move(copy);
    }
    // Must come before the new link is set: Detach erases by name and would take out the moved
    // item.
    if (replaced) Detach(*replaced);
    items_[folder].Children.erase(name);
    Item& item = items_[*moved];
    item.Parent = toFolder;
    item.Name = toName;
    items_[toFolder].Children[toName] = *moved;
    return 0;
}

// The count goes up after the copy, so a failed open needs no Release. Opening to read touches no
// file; Read gets the handle.
int MergedFolder::Open(Node file, bool writing) {
    if (writing) {
        if (const int error = CopyUp(file)) return error;
    }
    ++items_[file].Opens;
    return 0;
}

void MergedFolder::Release(Node file) {
    if (items_[file].Opens > 0) --items_[file].Opens;
    CloseUnlessOpen(file);
}

int MergedFolder::Read(Node file, std::uint64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    got = 0;
    // Tested at each call, so a file opened for reading turns to the copy as soon as a writer has
    // made one.
    if (!items_[file].Upper) {
        const FolderView::Node chainNode = *items_[file].Chain;
        try {
            while (got < length) {
                const std::size_t piece = readers_.Read(chainNode, offset + got, buffer + got, length - got);
                if (piece == 0) break;
                got += piece;
            }
        } catch (const std::exception& error) {
            telling_.Unreadable(chainNode, error);
            return EIO;
        }
        return 0;
    }
    if (const int error = OpenUpper(file)) return error;
    // pread may give less than asked, so the loop goes on to length or to the end of the file. A
    // read past the end succeeds with got at 0.
    while (got < length) {
        const ssize_t piece =
            ::pread(items_[file].File.Get(), buffer + got, length - got, static_cast<off_t>(offset + got));
        if (piece < 0 && errno == EINTR) continue;
        if (piece < 0) return errno;
        if (piece == 0) break;
        got += static_cast<std::size_t>(piece);
    }
    return 0;
}

int MergedFolder::Write(Node file, std::uint64_t offset, const char* data, std::size_t length) {
    if (const int error = CopyUp(file)) return error;
    if (const int error = OpenUpper(file)) return error;
    for (std::size_t done = 0; done < length;) {
        const ssize_t piece =
            ::pwrite(items_[file].File.Get(), data + done, length - done, static_cast<off_t>(offset + done));
        if (piece < 0 && errno == EINTR) continue;
        // OpenUpper may have got a handle for reading alone; pwrite then gives EBADF, told as
        // EACCES since the permission is the cause.
        if (piece < 0) return errno == EBADF ? EACCES : errno;
        done += static_cast<std::size_t>(piece);
    }
    return 0;
}

int MergedFolder::Sync(Node file) {
    if (!items_[file].Upper || !items_[file].File.IsValid()) return 0;
    return ::fsync(items_[file].File.Get()) == 0 ? 0 : errno;
}

int MergedFolder::SetAttributes(Node node, const off_t* size, const bool* readOnly, const struct timespec* times) {
    // An owner, say, is nothing a volume keeps: no copy for it.
    if (size == nullptr && readOnly == nullptr && times == nullptr) return 0;
    if (items_[node].Directory) {
        if (size != nullptr) return EISDIR;
        // The root's times go into no patch: it gets the moment of the build.
        if (times == nullptr || node == kRoot) return 0;
        if (const int error = MakeUpperFolders(node)) return error;
        return ::utimensat(AT_FDCWD, overlay_.UpperPath(PathOf(node)).c_str(), times, 0) == 0 ? 0 : errno;
    }
    if (const int error = CopyUp(node)) return error;
    if (const int error = OpenUpper(node)) return error;
    const int fd = items_[node].File.Get();
    int error = 0;
    // The order counts: cutting the file changes its modification time, so the times go last. On a
    // handle not open for writing, ftruncate gives EBADF or EINVAL.
    if (size != nullptr && ::ftruncate(fd, *size) != 0) error = errno == EBADF || errno == EINVAL ? EACCES : errno;
    if (error == 0 && readOnly != nullptr && ::fchmod(fd, FileMode(*readOnly)) != 0) error = errno;
    if (error == 0 && times != nullptr && ::futimens(fd, times) != 0) error = errno;
    CloseUnlessOpen(node);
    return error;
}

// Walks from the root, so removed items, which no folder links any more, are not met. The order is
// that of the stack, not of the paths.
std::vector<const TR3PakEntry*> MergedFolder::ChainFilesShown() const {
    std::vector<const TR3PakEntry*> files;
    std::vector<Node> open{kRoot};
    while (!open.empty()) {
        const Item& item = items_[open.back()];
        open.pop_back();
        if (!item.Directory && !item.Upper) files.push_back(view_.At(*item.Chain).Entry);
        for (const auto& [name, child] : item.Children) open.push_back(child);
    }
    return files;
}

}  // namespace zendrel
