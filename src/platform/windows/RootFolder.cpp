#include "platform/RootFolder.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/windows/OpenAt.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

namespace zendrel {

namespace {

constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

// The path and each folder above it, made where missing; whether the last
// one was made now, or the errno of the one that could not be.
struct Made {
    bool Now = false;
    int Error = 0;
};

Made MakeFolders(const std::string& path) {
    const std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return {false, EINVAL};
    // Past the drive or share, and past the "\\?\" prefix.
    std::size_t start = wide->starts_with(L"\\\\") ? wide->find(L'\\', wide->find(L'\\', 4) + 1) : 0;
    if (start == std::wstring::npos) start = wide->size();
    for (std::size_t cut = wide->find(L'\\', start + 1); cut != std::wstring::npos; cut = wide->find(L'\\', cut + 1)) {
        const std::wstring above = wide->substr(0, cut);
        if (above.empty() || above.back() == L':') continue;
        ::CreateDirectoryW(above.c_str(), nullptr);
    }
    if (::CreateDirectoryW(wide->c_str(), nullptr)) return {true, 0};
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return {false, 0};
    return {false, LastErrno()};
}

std::string ParentOf(const std::string& relative) {
    const std::size_t slash = relative.find_last_of('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

bool IsReparsePoint(HANDLE folder) {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(folder, FileBasicInfo, &basic, sizeof basic)) return true;
    return (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

std::string RootFolder::FolderPath(const std::string& relative) const {
    if (rootPath_.empty()) return relative;
    const char last = rootPath_.back();
    return last == '/' || last == '\\' ? rootPath_ + relative : rootPath_ + "/" + relative;
}

// A folder removed while open is only pending deletion until its last handle closes.
bool RootFolder::IsGone() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!root_) return true;
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(root_->Get(), FileStandardInfo, &standard, sizeof standard)) return true;
    return standard.DeletePending != FALSE;
}

// The root itself may be a reparse point: it is what the user named.
RootFolder::Folder RootFolder::OpenRoot(bool create) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (root_) return {Status::Found, root_, WasMade("")};
    const std::string path = rootPath_.empty() ? "." : rootPath_;
    FileHandle handle = OpenFolder(path);
    if (!handle.IsValid() && errno == ENOENT && create) {
        const Made made = MakeFolders(path);
        if (made.Error != 0) throw IoError(path, "cannot create the folder", made.Error);
        if (made.Now) made_.insert("");
        handle = OpenFolder(path);
    }
    if (!handle.IsValid()) {
        if ((errno == ENOENT || errno == ENOTDIR) && !create) return {Status::Missing, nullptr};
        throw IoError(path, "cannot open the folder", errno);
    }
    root_ = std::make_shared<const FileHandle>(std::move(handle));
    return {Status::Found, root_, WasMade("")};
}

// Part by part from the deepest folder on the way that is open already, each
// opened inside the one before: a reparse point (junction, symbolic link) on
// the way is never followed, and what lies beyond it counts as outside.
RootFolder::Folder RootFolder::OpenBelow(const std::string& relative, bool create) {
    const Folder root = OpenRoot(create);
    if (root.What != Status::Found) return root;
    std::shared_ptr<const FileHandle> parent = root.Handle;
    std::size_t done = 0;  // the length of the part of Relative that Parent is
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::string up = ParentOf(relative); !up.empty(); up = ParentOf(up)) {
            if (std::shared_ptr<const FileHandle> known = Recall(up)) {
                parent = std::move(known);
                done = up.size() + 1;
                break;
            }
        }
    }
    while (done < relative.size()) {
        std::size_t end = relative.find('/', done);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(done, end - done);
        const std::string way = relative.substr(0, end);
        OpenedAt opened = OpenAt(parent->Get(), part, kFolderAccess, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
        if (opened.Handle == INVALID_HANDLE_VALUE && opened.Error == ENOENT && create) {
            opened = OpenAt(parent->Get(), part, kFolderAccess, kShareAll, FILE_CREATE, FILE_DIRECTORY_FILE);
            if (opened.Handle != INVALID_HANDLE_VALUE) {
                std::lock_guard<std::mutex> lock(mutex_);
                made_.insert(way);
            } else if (opened.Error == EEXIST) {
                opened = OpenAt(parent->Get(), part, kFolderAccess, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
            }
        }
        FileHandle handle(opened.Handle);
        if (!handle.IsValid()) {
            if ((opened.Error == ENOENT || opened.Error == ENOTDIR) && !create) return {Status::Missing, nullptr};
            throw IoError(FolderPath(way), "cannot create the folder", opened.Error);
        }
        if (IsReparsePoint(handle.Get()) || IsReparsePointAt(parent->Get(), part)) return {Status::Outside, nullptr};
        parent = Found(way, std::move(handle)).Handle;
        done = end + 1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return {Status::Found, parent, WasMade(relative)};
}

RootFolder::Folder RootFolder::Found(const std::string& relative, FileHandle handle) {
    auto shared = std::make_shared<const FileHandle>(std::move(handle));
    Remember(relative, shared);
    std::lock_guard<std::mutex> lock(mutex_);
    return {Status::Found, shared, WasMade(relative)};
}

}  // namespace zendrel
