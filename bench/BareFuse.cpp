// The least a FUSE file system answers while a program copies new files into
// it: a name looked up and absent, created, written, released; nothing kept.
// What the writable mount's copy costs beyond the kernel's own round trips
// shows beside it. Usage: zendrel_bench_bare_fuse MOUNTPOINT (until unmounted)
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <cstdio>
#include <cstring>

namespace {

fuse_ino_t next = FUSE_ROOT_ID + 1;

struct stat Attributes(fuse_ino_t inode, bool folder) {
    struct stat info {};
    info.st_ino = inode;
    info.st_mode = folder ? S_IFDIR | 0755 : S_IFREG | 0644;
    info.st_nlink = 1;
    return info;
}

fuse_entry_param Made(bool folder) {
    fuse_entry_param entry{};
    entry.ino = next++;
    entry.attr = Attributes(entry.ino, folder);
    entry.entry_timeout = 1;
    entry.attr_timeout = 1;
    return entry;
}

void Lookup(fuse_req_t request, fuse_ino_t, const char*) {
    fuse_entry_param absent{};
    absent.entry_timeout = 1;
    fuse_reply_entry(request, &absent);
}

void GetAttr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
    const struct stat info = Attributes(inode, inode == FUSE_ROOT_ID);
    fuse_reply_attr(request, &info, 1);
}

void SetAttr(fuse_req_t request, fuse_ino_t inode, struct stat*, int, fuse_file_info* file) {
    GetAttr(request, inode, file);
}

void MakeFolder(fuse_req_t request, fuse_ino_t, const char*, mode_t) {
    const fuse_entry_param entry = Made(true);
    fuse_reply_entry(request, &entry);
}

void Create(fuse_req_t request, fuse_ino_t, const char*, mode_t, fuse_file_info* file) {
    const fuse_entry_param entry = Made(false);
    fuse_reply_create(request, &entry, file);
}

void Write(fuse_req_t request, fuse_ino_t, const char*, size_t size, off_t, fuse_file_info*) {
    fuse_reply_write(request, size);
}

void Release(fuse_req_t request, fuse_ino_t, fuse_file_info*) { fuse_reply_err(request, 0); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
        return 2;
    }
    fuse_lowlevel_ops ops{};
    ops.lookup = Lookup;
    ops.getattr = GetAttr;
    ops.setattr = SetAttr;
    ops.mkdir = MakeFolder;
    ops.create = Create;
    ops.write = Write;
    ops.release = Release;
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, nullptr);
    if (session == nullptr || fuse_session_mount(session, argv[1]) != 0) return 1;
    fuse_session_loop(session);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return 0;
}
