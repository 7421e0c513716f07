/*
 * Answers the kernel's FUSE requests from a MergedFolder. ServeWritableFolder puts the handlers in
 * a table and passes it with the folder to ServeSession. A handler typically gets the folder back
 * through Of, turns inode numbers into nodes, calls the folder and replies with the result or an
 * errno. Files stay open from Open or Create until Release; a Listing lives from OpenDir until
 * ReleaseDir.
 */
#include "cli/WritableFuseFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/FuseSession.h"

namespace zendrel::cli {

namespace {

// The user data has to be the MergedFolder that ServeWritableFolder passes on: the cast from void*
// checks nothing.
MergedFolder& Of(fuse_req_t request) { return *static_cast<MergedFolder*>(fuse_req_userdata(request)); }

// FUSE keeps inode 0 for "no entry" and 1 for the root, so nodes are shifted by one: node 0 is
// inode 1, node 41 is inode 42.
fuse_ino_t InodeOf(MergedFolder::Node node) { return node + FUSE_ROOT_ID; }
MergedFolder::Node NodeOf(fuse_ino_t inode) { return static_cast<MergedFolder::Node>(inode - FUSE_ROOT_ID); }

// Every change reaches the tree through the kernel, which keeps its names
// and attributes up to date by itself: they are kept for a while, as a
// disk file system's are, instead of being asked for at every step.
constexpr double kKeptSeconds = 1.0;

void ReplyEntry(fuse_req_t request, MergedFolder::Node node) {
    fuse_entry_param entry{};
    entry.entry_timeout = kKeptSeconds;
    entry.attr_timeout = kKeptSeconds;
    entry.ino = InodeOf(node);
    if (const int error = Of(request).Describe(node, entry.attr)) return void(fuse_reply_err(request, error));
    // Set after Describe, so that both inode numbers in the reply agree whatever Describe left
    // there.
    entry.attr.st_ino = entry.ino;
    fuse_reply_entry(request, &entry);
}

void ReplyAttributes(fuse_req_t request, MergedFolder::Node node) {
    struct stat info {};
    if (const int error = Of(request).Describe(node, info)) return void(fuse_reply_err(request, error));
    info.st_ino = InodeOf(node);
    fuse_reply_attr(request, &info, kKeptSeconds);
}

void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
    const std::optional<MergedFolder::Node> found = Of(request).Child(NodeOf(parent), name);
    if (!found) {
        // Kept as absent too, until the kernel itself makes it.
        fuse_entry_param absent{};
        // The inode left at 0 tells the kernel that the name does not exist and lets it keep that
        // answer; a plain ENOENT would not be kept.
        absent.entry_timeout = kKeptSeconds;
        return void(fuse_reply_entry(request, &absent));
    }
    ReplyEntry(request, *found);
}

void GetAttr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) { ReplyAttributes(request, NodeOf(inode)); }

// The bits of changed say which attributes are meant. The rest reach SetAttributes as null or, for
// one of the two times, as UTIME_OMIT, and the reply describes the node as it is afterwards.
void SetAttr(fuse_req_t request, fuse_ino_t inode, struct stat* attributes, int changed, fuse_file_info*) {
    const off_t size = attributes->st_size;
    // Of the mode only the owner's write bit counts: 0444 is read-only, while 0644 and 0755 come
    // to the same.
    const bool readOnly = (attributes->st_mode & S_IWUSR) == 0;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if ((changed & FUSE_SET_ATTR_ATIME) != 0) times[0] = attributes->st_atim;
    if ((changed & FUSE_SET_ATTR_MTIME) != 0) times[1] = attributes->st_mtim;
    // Tested after the plain time bits, because the kernel may set both for one time and the
    // present moment then has to win.
    if ((changed & FUSE_SET_ATTR_ATIME_NOW) != 0) times[0] = {0, UTIME_NOW};
    if ((changed & FUSE_SET_ATTR_MTIME_NOW) != 0) times[1] = {0, UTIME_NOW};
    const bool timed =
        (changed & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME | FUSE_SET_ATTR_ATIME_NOW | FUSE_SET_ATTR_MTIME_NOW)) !=
        0;
    const int error =
        Of(request).SetAttributes(NodeOf(inode), (changed & FUSE_SET_ATTR_SIZE) != 0 ? &size : nullptr,
                                  (changed & FUSE_SET_ATTR_MODE) != 0 ? &readOnly : nullptr, timed ? times : nullptr);
    if (error != 0) return void(fuse_reply_err(request, error));
    ReplyAttributes(request, NodeOf(inode));
}

void MakeFolder(fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode) {
    MergedFolder::Node made = 0;
    if (const int error = Of(request).MakeFolder(NodeOf(parent), name, mode, made)) {
        return void(fuse_reply_err(request, error));
    }
    ReplyEntry(request, made);
}

// Only regular files: a volume holds nothing else.
void MakeNode(fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode, dev_t) {
    // A mode without file type bits is refused as well, since S_ISREG looks at those bits alone.
    if (!S_ISREG(mode)) return void(fuse_reply_err(request, EPERM));
    MergedFolder& folder = Of(request);
    MergedFolder::Node made = 0;
    if (const int error = folder.MakeFile(NodeOf(parent), name, mode, made))
        return void(fuse_reply_err(request, error));
    // MakeFile leaves the new file held open, as Create needs. Here nothing is opened and no
    // Release request will follow, so the hold is given back at once.
    folder.Release(made);
    ReplyEntry(request, made);
}

// Makes and opens the file in one request. The hold from MakeFile is therefore kept on success,
// and the kernel's later Release request ends it.
void Create(fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* file) {
    MergedFolder& folder = Of(request);
    MergedFolder::Node made = 0;
    if (const int error = folder.MakeFile(NodeOf(parent), name, mode, made))
        return void(fuse_reply_err(request, error));
    fuse_entry_param entry{};
    entry.entry_timeout = kKeptSeconds;
    entry.attr_timeout = kKeptSeconds;
    entry.ino = InodeOf(made);
    folder.Describe(made, entry.attr);
    entry.attr.st_ino = entry.ino;
    fuse_reply_create(request, &entry, file);
}

void Unlink(fuse_req_t request, fuse_ino_t parent, const char* name) {
    // An error of 0 is how FUSE is told of success when there is nothing else to return.
    fuse_reply_err(request, Of(request).RemoveFile(NodeOf(parent), name));
}

void RemoveFolder(fuse_req_t request, fuse_ino_t parent, const char* name) {
    fuse_reply_err(request, Of(request).RemoveFolder(NodeOf(parent), name));
}

void Rename(fuse_req_t request, fuse_ino_t parent, const char* name, fuse_ino_t newParent, const char* newName,
            unsigned int flags) {
    // Other flags, such as RENAME_EXCHANGE, are refused rather than ignored, or the caller would
    // take a plain rename for an exchange.
    if ((flags & ~RENAME_NOREPLACE) != 0) return void(fuse_reply_err(request, EINVAL));
    fuse_reply_err(
        request, Of(request).Rename(NodeOf(parent), name, NodeOf(newParent), newName, (flags & RENAME_NOREPLACE) != 0));
}

// A volume holds no links.
void Refused(fuse_req_t request) { fuse_reply_err(request, EPERM); }
void Link(fuse_req_t request, fuse_ino_t, fuse_ino_t, const char*) { Refused(request); }
void SymLink(fuse_req_t request, const char*, fuse_ino_t, const char*) { Refused(request); }

// The kernel may leave O_TRUNC to the open rather than truncate after it.
void Open(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file) {
    MergedFolder& folder = Of(request);
    const bool truncate = (file->flags & O_TRUNC) != 0;
    // Truncating changes the file whatever the access mode, so O_RDONLY with O_TRUNC also opens it
    // for writing.
    const bool writing = (file->flags & O_ACCMODE) != O_RDONLY || truncate;
    if (const int error = folder.Open(NodeOf(inode), writing)) return void(fuse_reply_err(request, error));
    const off_t empty = 0;
    if (const int error = truncate ? folder.SetAttributes(NodeOf(inode), &empty, nullptr, nullptr) : 0) {
        // The kernel sends no Release for an open that was answered with an error, so the hold
        // just taken has to be given back here.
        folder.Release(NodeOf(inode));
        return void(fuse_reply_err(request, error));
    }
    fuse_reply_open(request, file);
}

// Comes once for each successful Open or Create, after the last descriptor sharing that open is
// closed, and so balances the hold taken there.
void Release(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
    Of(request).Release(NodeOf(inode));
    fuse_reply_err(request, 0);
}


// The unnamed int asks for the data alone to be synced; both cases get the same Sync.
void Sync(fuse_req_t request, fuse_ino_t inode, int, fuse_file_info*) {
    fuse_reply_err(request, Of(request).Sync(NodeOf(inode)));
}

void Read(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    // Kept for each thread, so that reads need no new allocation each time and do not share bytes
    // across threads. The reply has been sent when fuse_reply_buf returns, so the next read may
    // overwrite it.
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(size);
    std::size_t got = 0;
    const int error = Of(request).Read(NodeOf(inode), static_cast<std::uint64_t>(offset), buffer.data(), size, got);
    if (error != 0) return void(fuse_reply_err(request, error));
    // Only the bytes got are sent, which may be fewer than asked for; 0 tells the reader that the
    // file has ended.
    fuse_reply_buf(request, reinterpret_cast<const char*>(buffer.data()), got);
}

void Write(fuse_req_t request, fuse_ino_t inode, const char* data, std::size_t size, off_t offset, fuse_file_info*) {
    const int error = Of(request).Write(NodeOf(inode), static_cast<std::uint64_t>(offset), data, size);
    if (error != 0) return void(fuse_reply_err(request, error));
    // Write reports no partial count, so success is answered as the whole size.
    fuse_reply_write(request, size);
}

// A listing is what the folder held when it was opened, so that offsets
// stay put while it changes.
struct Listing {
    // An entry's index serves as its directory offset, so the order must not change while the
    // folder is open.
    std::vector<std::pair<std::string, MergedFolder::Node>> Names;
};

void OpenDir(fuse_req_t request, fuse_ino_t inode, fuse_file_info* folder) {
    const MergedFolder& merged = Of(request);
    const MergedFolder::Node node = NodeOf(inode);
    auto listing = std::make_unique<Listing>();
    listing->Names.emplace_back(".", node);
    listing->Names.emplace_back("..", merged.At(node).Parent);
    for (const auto& [name, child] : merged.At(node).Children) listing->Names.emplace_back(name, child);
    // The kernel hands fh back with each later request on this open folder. Ownership goes with
    // it: ReleaseDir deletes the Listing.
    folder->fh = reinterpret_cast<std::uint64_t>(listing.release());
    fuse_reply_open(request, folder);
}

void ReleaseDir(fuse_req_t request, fuse_ino_t, fuse_file_info* folder) {
    delete reinterpret_cast<Listing*>(folder->fh);
    fuse_reply_err(request, 0);
}

// Fills one reply with as many entries as fit, starting at the offset the kernel gives. With plus,
// each entry carries its full attributes, which spares the kernel a lookup. An empty reply means
// the end of the listing.
void List(fuse_req_t request, std::size_t size, off_t offset, fuse_file_info* folder, bool plus) {
    const MergedFolder& merged = Of(request);
    const Listing& listing = *reinterpret_cast<const Listing*>(folder->fh);
    std::vector<char> buffer(size);
    std::size_t used = 0;
    for (auto index = static_cast<std::size_t>(offset); index < listing.Names.size(); ++index) {
        const auto& [name, node] = listing.Names[index];
        fuse_entry_param entry{};
        entry.ino = InodeOf(node);
        // Gone since the folder was opened: no longer listed.
        if (merged.Describe(node, entry.attr) != 0) continue;
        entry.attr.st_ino = entry.ino;
        const std::size_t room = size - used;
        // The offset sent with an entry is where to go on after it: the entry at index 0 carries
        // 1, so the next request starts at index 1.
        const auto next = static_cast<off_t>(index + 1);
        const std::size_t need =
            plus ? fuse_add_direntry_plus(request, buffer.data() + used, room, name.c_str(), &entry, next)
                 : fuse_add_direntry(request, buffer.data() + used, room, name.c_str(), &entry.attr, next);
        // An entry that does not fit is not written; the call only returns the size it needs. It
        // is left for the next request, which begins with it.
        if (need > room) break;
        used += need;
    }
    fuse_reply_buf(request, buffer.data(), used);
}

void ReadDir(fuse_req_t request, fuse_ino_t, std::size_t size, off_t offset, fuse_file_info* folder) {
    List(request, size, offset, folder, false);
}

void ReadDirPlus(fuse_req_t request, fuse_ino_t, std::size_t size, off_t offset, fuse_file_info* folder) {
    List(request, size, offset, folder, true);
}

}  // namespace

void ServeWritableFolder(MergedFolder& folder, const std::string& mountPoint, const std::string& source,
                         bool background, CliContext& context) {
    // Built once, on the first call. Requests without a handler here get libfuse's own default
    // answer. No forget handler is set, so nodes are not told when the kernel drops an inode.
    static const fuse_lowlevel_ops operations = [] {
        fuse_lowlevel_ops ops{};
        ops.lookup = Lookup;
        ops.getattr = GetAttr;
        ops.setattr = SetAttr;
        ops.mknod = MakeNode;
        ops.mkdir = MakeFolder;
        ops.unlink = Unlink;
        ops.rmdir = RemoveFolder;
        ops.rename = Rename;
        ops.link = Link;
        ops.symlink = SymLink;
        ops.create = Create;
        ops.open = Open;
        ops.read = Read;
        ops.write = Write;
        ops.release = Release;
        ops.fsync = Sync;
        ops.opendir = OpenDir;
        ops.readdir = ReadDir;
        ops.readdirplus = ReadDirPlus;
        ops.releasedir = ReleaseDir;
        return ops;
    }();
    // With default_permissions the kernel checks access itself from the owner and mode that
    // Describe reports, which is why the handlers make no such check.
    ServeSession(
        operations, &folder, mountPoint, source, "default_permissions", background, context, [](fuse_session*) {},
        [] {});
}

}  // namespace zendrel::cli
