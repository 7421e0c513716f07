#include "platform/RootFolder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/IoError.h"

namespace zendrel {

namespace {

// Resolves Relative below Folder without ever stepping outside it: EXDEV
// (or ELOOP for the kernel's magic links) when the way leaves it.
int OpenFolderBeneath(int folder, const std::string& relative) {
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN) return static_cast<int>(fd);
    }
}

bool LeftTheRoot(int error) { return error == EXDEV || error == ELOOP; }

std::string ParentOf(const std::string& relative) {
    const std::size_t slash = relative.find_last_of('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

}  // namespace

std::string RootFolder::FolderPath(const std::string& relative) const {
    if (rootPath_.empty()) return relative;
    return rootPath_.back() == '/' ? rootPath_ + relative : rootPath_ + "/" + relative;
}

bool RootFolder::IsGone() {
    std::lock_guard<std::mutex> lock(mutex_);
    struct stat info {};
    return !root_ || ::fstat(root_->Get(), &info) != 0 || info.st_nlink == 0;
}

RootFolder::Folder RootFolder::OpenRoot(bool create) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (root_) return {Status::Found, root_, WasMade("")};
    const std::string path = rootPath_.empty() ? "." : rootPath_;
    FileHandle handle(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsValid() && errno == ENOENT && create) {
        std::error_code error;
        if (std::filesystem::create_directories(path, error)) made_.insert("");
        // The folder that could not be made, with its own reason: a parent
        // without write permission is EACCES, not the ENOENT of the root.
        if (error) throw IoError(path, "cannot create the folder", error.value());
        handle = FileHandle(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!handle.IsValid()) {
        if ((errno == ENOENT || errno == ENOTDIR) && !create) return {Status::Missing, nullptr};
        throw IoError(path, "cannot open the folder", errno);
    }
    root_ = std::make_shared<const FileHandle>(std::move(handle));
    return {Status::Found, root_, WasMade("")};
}

RootFolder::Folder RootFolder::OpenBelow(const std::string& relative, bool create) {
    const Folder root = OpenRoot(create);
    if (root.What != Status::Found) return root;
    const bool inMadeFolder = create && InMadeFolder(relative);
    FileHandle handle;
    if (!inMadeFolder) handle = FileHandle(OpenFolderBeneath(root.Handle->Get(), relative));
    if (inMadeFolder || (!handle.IsValid() && errno == ENOENT && create)) return MakeBelow(root, relative);
    if (!handle.IsValid()) {
        if (LeftTheRoot(errno)) return {Status::Outside, nullptr};
        if ((errno == ENOENT || errno == ENOTDIR) && !create) return {Status::Missing, nullptr};
        throw IoError(FolderPath(relative), "cannot create the folder", errno);
    }
    return Found(relative, std::move(handle));
}

// Nothing stands in a folder this run made but what it put there: below
// one, a folder not made yet is made without looking for it first.
bool RootFolder::InMadeFolder(const std::string& relative) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !WasMade(relative) && WasMade(ParentOf(relative));
}

RootFolder::Folder RootFolder::Found(const std::string& relative, FileHandle handle) {
    auto shared = std::make_shared<const FileHandle>(std::move(handle));
    Remember(relative, shared);
    std::lock_guard<std::mutex> lock(mutex_);
    return {Status::Found, shared, WasMade(relative)};
}

// Relative and the folders it lies in that are missing, made from the top
// down, each beneath its parent so that it appears where the checked way
// leads; without recursion, as a path may be thousands of folders deep.
RootFolder::Folder RootFolder::MakeBelow(const Folder& root, const std::string& relative) {
    std::vector<std::string> missing{relative};
    Folder parent = root;
    for (std::string up = ParentOf(relative); !up.empty(); up = ParentOf(up)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (std::shared_ptr<const FileHandle> known = Recall(up)) {
                parent = {Status::Found, std::move(known), WasMade(up)};
                break;
            }
        }
        if (!InMadeFolder(up)) {
            FileHandle handle(OpenFolderBeneath(root.Handle->Get(), up));
            if (handle.IsValid()) {
                parent = Found(up, std::move(handle));
                break;
            }
            if (LeftTheRoot(errno)) return {Status::Outside, nullptr};
            if (errno != ENOENT) throw IoError(FolderPath(up), "cannot create the folder", errno);
        }
        missing.push_back(up);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        const std::string name = level->substr(level->find_last_of('/') + 1);
        if (::mkdirat(parent.Handle->Get(), name.c_str(), 0777) == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            made_.insert(*level);
        } else if (errno != EEXIST) {
            throw IoError(FolderPath(*level), "cannot create the folder", errno);
        }
        FileHandle handle(OpenFolderBeneath(root.Handle->Get(), *level));
        if (!handle.IsValid()) {
            if (LeftTheRoot(errno)) return {Status::Outside, nullptr};
            throw IoError(FolderPath(*level), "cannot create the folder", errno);
        }
        parent = Found(*level, std::move(handle));
    }
    return parent;
}

}  // namespace zendrel
