#include "cli/FuseFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/CheckReport.h"
#include "cli/FuseSession.h"
#include "extract/ShownAttributes.h"
#include "extract/KeptReaders.h"
#include "extract/ReadAhead.h"

namespace zendrel::cli {

namespace {

// The content never changes while mounted: the kernel may keep what it read.
constexpr double kForever = 86400.0;

// Enough for the files that a few programs read at once.
constexpr std::size_t kKeptReaders = 64;

struct MountedFolder {
    MountedFolder(FolderView& view, CliContext& context) : View(view), Context(context), Readers(view, kKeptReaders) {}
    FolderView& View;
    CliContext& Context;
    KeptReaders Readers;
    std::optional<ReadAhead> Ahead;
    std::mutex ReportMutex;
    MountIdentity Identity = CurrentIdentity();
    // Where the kernel opens files and folders by itself, no open reaches us.
    bool KernelOpensFiles = false;
    bool KernelOpensFolders = false;
};

MountedFolder& Mounted(fuse_req_t request) { return *static_cast<MountedFolder*>(fuse_req_userdata(request)); }

// The view's nodes are the inodes, one up: FUSE's root is 1.
fuse_ino_t InodeOf(FolderView::Node node) { return node + FUSE_ROOT_ID; }
FolderView::Node NodeOf(fuse_ino_t inode) { return static_cast<FolderView::Node>(inode - FUSE_ROOT_ID); }

struct stat Describe(const MountedFolder& mounted, FolderView::Node node) {
    struct stat info = DescribeChainItem(mounted.View.At(node), mounted.Identity);
    info.st_ino = InodeOf(node);
    return info;
}

// What the kernel keeps of a name for good; inode 0 keeps that it is absent.
fuse_entry_param EntryOf(const MountedFolder& mounted, std::optional<FolderView::Node> node) {
    fuse_entry_param entry{};
    entry.entry_timeout = kForever;
    entry.attr_timeout = kForever;
    if (node) {
        entry.ino = InodeOf(*node);
        entry.attr = Describe(mounted, *node);
    }
    return entry;
}

void Init(void* data, fuse_conn_info* connection) {
    MountedFolder& mounted = *static_cast<MountedFolder*>(data);
    mounted.KernelOpensFiles = (connection->capable & FUSE_CAP_NO_OPEN_SUPPORT) != 0;
    mounted.KernelOpensFolders = (connection->capable & FUSE_CAP_NO_OPENDIR_SUPPORT) != 0;
    // Every listing with the attributes, so that reading a tree asks for no file by name.
    connection->want &= ~FUSE_CAP_READDIRPLUS_AUTO;
}

void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
    const MountedFolder& mounted = Mounted(request);
    const FolderView::Item& folder = mounted.View.At(NodeOf(parent));
    const auto found = folder.Children.find(std::string_view(name));
    const fuse_entry_param entry =
        EntryOf(mounted, found != folder.Children.end() ? std::optional(found->second) : std::nullopt);
    fuse_reply_entry(request, &entry);
}

void GetAttr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
    const struct stat info = Describe(Mounted(request), NodeOf(inode));
    fuse_reply_attr(request, &info, kForever);
}

// "." and ".." are at the offsets 1 and 2; a child's offset is its node past
// them, and the listing goes on with the name after that child's.
constexpr off_t kFirstChild = 3;

// The files listed are read ahead: a program that lists a folder is likely to read it.
void List(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, bool plus) {
    MountedFolder& mounted = Mounted(request);
    const FolderView& view = mounted.View;
    const FolderView::Node node = NodeOf(inode);
    const FolderView::Item& folder = view.At(node);
    std::vector<char> buffer(size);
    std::size_t used = 0;
    std::vector<FolderView::Node> listed;
    // False once the buffer is full.
    const auto add = [&](const char* name, FolderView::Node shown, off_t next) {
        const std::size_t room = size - used;
        std::size_t need = 0;
        if (plus) {
            const fuse_entry_param entry = EntryOf(mounted, shown);
            need = fuse_add_direntry_plus(request, buffer.data() + used, room, name, &entry, next);
        } else {
            const struct stat info = Describe(mounted, shown);
            need = fuse_add_direntry(request, buffer.data() + used, room, name, &info, next);
        }
        if (need > room) return false;
        used += need;
        return true;
    };
    bool room = (offset >= 1 || add(".", node, 1)) && (offset >= 2 || add("..", view.ParentOf(node), 2));
    // A program may seek a folder to any offset: one no child has is its end.
    const auto after = static_cast<std::uint64_t>(offset - kFirstChild);
    auto child = offset < kFirstChild   ? folder.Children.begin()
                 : after < view.Count() ? folder.Children.upper_bound(view.NameOf(static_cast<FolderView::Node>(after)))
                                        : folder.Children.end();
    for (; room && child != folder.Children.end(); ++child) {
        room = add(child->first.c_str(), child->second, kFirstChild + child->second);
        if (room) listed.push_back(child->second);
    }
    fuse_reply_buf(request, buffer.data(), used);
    mounted.Ahead->Queue(listed);
}

void ReadDir(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    List(request, inode, size, offset, false);
}

void ReadDirPlus(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    List(request, inode, size, offset, true);
}

// A listing that never changes may be kept by the kernel.
void OpenDir(fuse_req_t request, fuse_ino_t, fuse_file_info* folder) {
    if (Mounted(request).KernelOpensFolders) return void(fuse_reply_err(request, ENOSYS));
    folder->cache_readdir = 1;
    folder->keep_cache = 1;
    fuse_reply_open(request, folder);
}

// Nothing is kept per open file, so the kernel may open files on its own.
// Writing is refused by the read-only mount before it comes here.
void Open(fuse_req_t request, fuse_ino_t, fuse_file_info* file) {
    if (Mounted(request).KernelOpensFiles) return void(fuse_reply_err(request, ENOSYS));
    file->keep_cache = 1;
    fuse_reply_open(request, file);
}

// The kernel takes a short read for the end of the file, so a read is filled
// whole unless the file ends; a damaged block fails it instead.
void Read(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    MountedFolder& mounted = Mounted(request);
    const FolderView::Node node = NodeOf(inode);
    mounted.Ahead->Taken(node);
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(size);
    std::size_t filled = 0;
    try {
        while (filled < size) {
            const std::size_t got = mounted.Readers.Read(node, static_cast<std::uint64_t>(offset) + filled,
                                                         buffer.data() + filled, size - filled);
            if (got == 0) break;
            filled += got;
        }
    } catch (const std::exception& error) {
        if (mounted.View.FirstFault(node)) {
            std::lock_guard<std::mutex> lock(mounted.ReportMutex);
            mounted.Context.Report(TR3PakMessageKind::mkError,
                                   FailedReadMessage(error, mounted.View.At(node).Entry->Name), stderr);
        }
        return void(fuse_reply_err(request, EIO));
    }
    fuse_reply_buf(request, reinterpret_cast<const char*>(buffer.data()), filled);
}

}  // namespace

void ServeFolder(FolderView& view, const std::string& mountPoint, const std::string& source, bool background,
                 CliContext& context) {
    static const fuse_lowlevel_ops operations = [] {
        fuse_lowlevel_ops ops{};
        ops.init = Init;
        ops.lookup = Lookup;
        ops.getattr = GetAttr;
        ops.opendir = OpenDir;
        ops.readdir = ReadDir;
        ops.readdirplus = ReadDirPlus;
        ops.open = Open;
        ops.read = Read;
        return ops;
    }();
    MountedFolder mounted(view, context);
    // Files read ahead go straight into the kernel's cache of the file; the
    // reader starts after the detach, which a thread would not survive.
    const auto started = [&mounted, &view](fuse_session* session) {
        mounted.Ahead.emplace(view, [session](FolderView::Node file, const std::vector<unsigned char>& content) {
            fuse_bufvec data{};
            data.count = 1;
            data.buf[0].size = content.size();
            data.buf[0].mem = const_cast<unsigned char*>(content.data());
            data.buf[0].fd = -1;
            fuse_lowlevel_notify_store(session, InodeOf(file), 0, &data, fuse_buf_copy_flags{});
        });
    };
    // After the unmount, which fails a store still waiting for a read that
    // the loop will no longer answer.
    ServeSession(operations, &mounted, mountPoint, source, "ro,default_permissions", background, context, started,
                 [&mounted] { mounted.Ahead.reset(); });
}

}  // namespace zendrel::cli
