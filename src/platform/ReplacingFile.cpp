#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>

#include <fmt/format.h>

#include "platform/IoError.h"

namespace zendrel {

namespace {

std::atomic<std::uint64_t> nextTemporary{0};

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An unnamed file can only be given a name through /proc without privileges.
bool CanLinkUnnamed() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string FolderOf(const std::string& target) {
    const std::string folder = std::filesystem::path(target).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

// A target held open by a reader or writer that locks it is not replaced
// under its feet, and a folder is never replaced by a file.
void RefuseUnreplaceableTarget(const std::string& target) {
    FileHandle existing(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!existing.IsValid()) return;
    struct stat info {};
    if (::fstat(existing.Get(), &info) == 0 && S_ISDIR(info.st_mode)) throw IoError(target, "cannot create", EISDIR);
    if (IsLockedElsewhere(existing.Get())) throw IoError(target, "cannot create", "file is in use");
}

ReplacingFile::ReplacingFile(std::string target, Flush flush) : target_(std::move(target)), flush_(flush) {
    // Created with the permissions of any new file, so that most files need
    // no change of mode before they are put in place.
    if (CanLinkUnnamed()) {
        temporary_ = FileHandle(::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (temporary_.IsValid()) return;
        if (errno != EOPNOTSUPP && errno != EISDIR) throw IoError(target_, "cannot create", errno);
    }
    RefuseUnreplaceableTarget(target_);
    CreateNamedTemporary();
}

ReplacingFile::~ReplacingFile() {
    if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

// Gives the open unnamed file the name Path; false with errno set when refused.
bool ReplacingFile::LinkUnnamedAs(const std::string& path) const {
    const std::string unnamed = fmt::format("/proc/self/fd/{}", temporary_.Get());
    return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Creates a file of a new name beside the target, or, with an unnamed file
// open, gives it that name.
void ReplacingFile::CreateNamedTemporary() {
    const std::filesystem::path path(target_);
    std::string stem = path.parent_path().string();
    if (!stem.empty()) stem += '/';
    stem += '.';
    stem += path.filename().string();
    const bool unnamed = temporary_.IsValid();
    for (;;) {
        std::string name = stem + fmt::format(".zendrel-{}-{}", ::getpid(), nextTemporary.fetch_add(1));
        if (!unnamed) temporary_ = FileHandle(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (unnamed ? LinkUnnamedAs(name) : temporary_.IsValid()) {
            temporaryPath_ = std::move(name);
            return;
        }
        if (errno != EEXIST) throw IoError(target_, "cannot create", errno);
    }
}

void ReplacingFile::Complete(unsigned removedPermissions) {
    if (removedPermissions != 0) {
        static const mode_t umask = CurrentUmask();
        const mode_t mode = static_cast<mode_t>(0666 & ~umask & ~removedPermissions);
        if (::fchmod(temporary_.Get(), mode) != 0) throw IoError(target_, "cannot write", errno);
    }
    if (flush_ == Flush::BeforeRename && ::fdatasync(temporary_.Get()) != 0) throw IoError(target_, "cannot write", errno);
    // An unnamed file stays open: closing it would lose it.
    if (!temporaryPath_.empty() && ::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
    completed_ = true;
}

void ReplacingFile::Commit() {
    if (!completed_) Complete();
    if (temporaryPath_.empty()) {
        // With nothing at the target yet the unnamed file becomes it at once;
        // otherwise it gets a temporary name for the rename over the target.
        const bool linked = LinkUnnamedAs(target_);
        if (!linked) {
            if (errno != EEXIST) throw IoError(target_, "cannot create", errno);
            RefuseUnreplaceableTarget(target_);
            CreateNamedTemporary();
        }
        committed_ = linked;
        if (::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
        if (linked) return;
    }
    if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) throw IoError(target_, "cannot create", errno);
    committed_ = true;
}

}  // namespace zendrel
