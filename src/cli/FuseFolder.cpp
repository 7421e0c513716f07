#define FUSE_USE_VERSION 31
#include "cli/FuseFolder.h"

#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "cli/CheckReport.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel::cli {

namespace {

// The content never changes while mounted: the kernel may keep what it read.
constexpr double kForever = 86400.0;

// A reader per open file; the kernel may read one file on several threads.
struct OpenFile {
    std::mutex Mutex;
    FolderView::Reader Reader;
};

struct MountedFolder {
    MountedFolder(FolderView& view, CliContext& context) : View(view), Context(context) {}
    FolderView& View;
    CliContext& Context;
    std::mutex ReportMutex;
    struct timespec Started {};
    uid_t Owner = ::getuid();
    gid_t Group = ::getgid();
    mode_t Umask = static_cast<mode_t>(ProcessUmask());
    // Files a reader still holds when the folder is unmounted are never
    // released by the kernel: they go with the folder.
    std::mutex OpenMutex;
    std::unordered_map<const OpenFile*, std::unique_ptr<OpenFile>> Open;
};

MountedFolder& Mounted() { return *static_cast<MountedFolder*>(fuse_get_context()->private_data); }

std::optional<FolderView::Node> NodeOf(const char* path) {
    return Mounted().View.Find(path[0] == '/' ? path + 1 : path);
}

// As extraction would leave it: an entry's times (none: the moment of the
// mount), the read-only bit as the owner's write bit under the umask; an empty
// file takes no times or attributes.
void Describe(const FolderView::Item& item, struct stat& info) {
    const MountedFolder& mounted = Mounted();
    std::memset(&info, 0, sizeof info);
    info.st_uid = mounted.Owner;
    info.st_gid = mounted.Group;
    info.st_nlink = 1;
    const TR3PakEntry* entry = item.Entry;
    const bool timed = entry != nullptr && (item.Directory || entry->Size > 0);
    const auto time = [&](FILETIME value) {
        return timed && value != 0 ? TimespecFromFileTime(value) : mounted.Started;
    };
    info.st_atim = time(entry != nullptr ? entry->LastAccessTime : 0);
    info.st_mtim = time(entry != nullptr ? entry->LastWriteTime : 0);
    info.st_ctim = info.st_mtim;
    if (item.Directory) {
        info.st_mode = S_IFDIR | (0777 & ~mounted.Umask);
        return;
    }
    const bool readOnly = timed && (entry->Attributes & AttrReadOnly) != 0;
    info.st_mode = S_IFREG | (0666 & ~mounted.Umask & ~(readOnly ? 0222 : 0));
    info.st_size = static_cast<off_t>(entry->Size);
    info.st_blocks = static_cast<blkcnt_t>((entry->Size + 511) / 512);
}

void* Init(struct fuse_conn_info*, struct fuse_config* config) {
    config->kernel_cache = 1;
    config->entry_timeout = kForever;
    config->attr_timeout = kForever;
    config->negative_timeout = kForever;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* info, struct fuse_file_info*) {
    const std::optional<FolderView::Node> node = NodeOf(path);
    if (!node) return -ENOENT;
    Describe(Mounted().View.At(*node), *info);
    return 0;
}

// With the kernel's leave, each name comes with its attributes, which spares
// a lookup of every file when a whole tree is read.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
            enum fuse_readdir_flags flags) {
    const std::optional<FolderView::Node> node = NodeOf(path);
    if (!node) return -ENOENT;
    const FolderView& view = Mounted().View;
    const FolderView::Item& folder = view.At(*node);
    if (!folder.Directory) return -ENOTDIR;
    const bool plus = (flags & FUSE_READDIR_PLUS) != 0;
    const auto fillFlags = static_cast<fuse_fill_dir_flags>(plus ? FUSE_FILL_DIR_PLUS : 0);
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    struct stat info {};
    for (const auto& [name, child] : folder.Children) {
        if (plus) Describe(view.At(child), info);
        if (fill(buffer, name.c_str(), plus ? &info : nullptr, 0, fillFlags) != 0) break;
    }
    return 0;
}

int Open(const char* path, struct fuse_file_info* file) {
    const std::optional<FolderView::Node> node = NodeOf(path);
    if (!node) return -ENOENT;
    if (Mounted().View.At(*node).Directory) return -EISDIR;
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    MountedFolder& mounted = Mounted();
    std::unique_ptr<OpenFile> open(new OpenFile{{}, FolderView::Reader(mounted.View, *node)});
    file->fh = reinterpret_cast<std::uint64_t>(open.get());
    file->keep_cache = 1;
    std::lock_guard<std::mutex> lock(mounted.OpenMutex);
    mounted.Open.emplace(open.get(), std::move(open));
    return 0;
}

int Release(const char*, struct fuse_file_info* file) {
    MountedFolder& mounted = Mounted();
    std::lock_guard<std::mutex> lock(mounted.OpenMutex);
    mounted.Open.erase(reinterpret_cast<const OpenFile*>(file->fh));
    return 0;
}

// The kernel takes a short read for the end of the file, so a read is filled
// whole unless the file ends; a damaged block fails it instead.
int Read(const char* path, char* buffer, std::size_t size, off_t offset, struct fuse_file_info* file) {
    OpenFile& open = *reinterpret_cast<OpenFile*>(file->fh);
    std::size_t filled = 0;
    try {
        std::lock_guard<std::mutex> lock(open.Mutex);
        while (filled < size) {
            const std::size_t got = open.Reader.Read(static_cast<std::uint64_t>(offset) + filled,
                                                     reinterpret_cast<unsigned char*>(buffer) + filled, size - filled);
            if (got == 0) break;
            filled += got;
        }
    } catch (const std::exception& error) {
        MountedFolder& mounted = Mounted();
        const std::optional<FolderView::Node> node = NodeOf(path);
        if (!node || !mounted.View.FirstFault(*node)) return -EIO;
        const FolderView::Item& item = mounted.View.At(*node);
        std::lock_guard<std::mutex> lock(mounted.ReportMutex);
        const bool damaged = dynamic_cast<const DataError*>(&error) != nullptr;
        mounted.Context.Report(TR3PakMessageKind::mkError,
                               damaged ? DamagedDataMessage(error.what(), item.Entry->Name)
                                       : std::string(error.what()) + " (\"" + item.Entry->Name + "\")",
                               stderr);
        return -EIO;
    }
    return static_cast<int>(filled);
}

struct FuseArgs {
    fuse_args Args = FUSE_ARGS_INIT(0, nullptr);
    ~FuseArgs() { fuse_opt_free_args(&Args); }
};

}  // namespace

void ServeFolder(FolderView& view, const std::string& mountPoint, const std::string& source, bool background,
                 CliContext& context) {
    static const fuse_operations operations = [] {
        fuse_operations ops{};
        ops.init = Init;
        ops.getattr = GetAttr;
        ops.readdir = ReadDir;
        ops.open = Open;
        ops.release = Release;
        ops.read = Read;
        return ops;
    }();
    MountedFolder mounted(view, context);
    ::clock_gettime(CLOCK_REALTIME, &mounted.Started);

    // Commas would end the option; the name is for the system's table only.
    std::string name = source;
    for (char& c : name) {
        if (c == ',' || c == '\\') c = '_';
    }
    FuseArgs args;
    for (const std::string& arg : {std::string("r3pak"), std::string("-o"),
                                   "ro,default_permissions,subtype=r3pak,fsname=" + name}) {
        fuse_opt_add_arg(&args.Args, arg.c_str());
    }
    std::unique_ptr<fuse, void (*)(fuse*)> fs(fuse_new(&args.Args, &operations, sizeof operations, &mounted),
                                             fuse_destroy);
    if (!fs) throw IoError(mountPoint, "cannot mount", "FUSE refused the options");
    if (fuse_mount(fs.get(), mountPoint.c_str()) != 0) {
        throw IoError(mountPoint, "cannot mount", "FUSE could not mount it (is /dev/fuse usable and fusermount3 installed?)");
    }
    fuse_session* session = fuse_get_session(fs.get());
    if (fuse_set_signal_handlers(session) != 0) {
        fuse_unmount(fs.get());
        throw IoError(mountPoint, "cannot mount", "cannot catch signals");
    }
    if (background && fuse_daemonize(0) != 0) {
        fuse_remove_signal_handlers(session);
        fuse_unmount(fs.get());
        throw IoError(mountPoint, "cannot mount", "cannot detach from the terminal");
    }
    fuse_loop_mt(fs.get(), 0);
    fuse_remove_signal_handlers(session);
    fuse_unmount(fs.get());
}

}  // namespace zendrel::cli
