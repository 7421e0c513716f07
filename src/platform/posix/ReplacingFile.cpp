#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "platform/IoError.h"
#include "platform/TemporaryName.h"

namespace zendrel {

namespace {

// From the process status, which reads it without changing it; setting it
// and back is left for systems without that line, and happens here, before
// main, while no other thread can be creating files.
mode_t ReadUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

const mode_t umaskAtStart = ReadUmask();

// An unnamed file can only be given a name through /proc without privileges.
bool CanLinkUnnamed() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string FolderPathOf(const std::string& target) {
    const std::string folder = std::filesystem::path(target).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::shared_ptr<const FileHandle> OpenFolderOf(const std::string& target) {
    FileHandle handle(::open(FolderPathOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsValid()) throw IoError(target, "cannot create", errno);
    return std::make_shared<const FileHandle>(std::move(handle));
}

std::string NameIn(const std::string& target) { return std::filesystem::path(target).filename().string(); }

}  // namespace

unsigned ProcessUmask() { return umaskAtStart; }

// A target held open by a reader or writer that locks it is not replaced
// under its feet, and a folder is never replaced by a file.
bool RefuseUnreplaceableTarget(int folder, const std::string& name, const std::string& target) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(info.st_mode)) throw IoError(target, "cannot create", EISDIR);
    if (!S_ISREG(info.st_mode)) return true;
    FileHandle existing(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (existing.IsValid() && IsLockedElsewhere(existing.Get()))
        throw IoError(target, "cannot create", "file is in use");
    return true;
}

void RefuseUnreplaceableTarget(const std::string& target) {
    const FileHandle folder(::open(FolderPathOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsValid()) RefuseUnreplaceableTarget(folder.Get(), NameIn(target), target);
}

ReplacingFile::ReplacingFile(std::string target, Flush flush, Permissions permissions)
    : folder_(OpenFolderOf(target)),
      name_(NameIn(target)),
      target_(std::move(target)),
      flush_(flush),
      permissions_(permissions) {
    Create();
}

ReplacingFile::ReplacingFile(std::shared_ptr<const FileHandle> folder, std::string name, std::string target,
                             Flush flush, Earlier earlier)
    : folder_(std::move(folder)), name_(std::move(name)), target_(std::move(target)), flush_(flush), earlier_(earlier) {
    Create();
}

// Created with the permissions of any new file, so that most files need no
// change of mode before they are put in place.
void ReplacingFile::Create() {
    if (name_.empty() || name_ == "." || name_ == "..") throw IoError(target_, "cannot create", EISDIR);
    if (CanLinkUnnamed()) {
        temporary_ = FileHandle(::openat(folder_->Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (temporary_.IsValid()) return;
        if (errno != EOPNOTSUPP && errno != EISDIR) throw IoError(target_, "cannot create", errno);
    }
    RefuseUnreplaceableTarget(folder_->Get(), name_, target_);
    CreateNamedTemporary();
}

ReplacingFile::~ReplacingFile() {
    if ((!committed_ || earlierLeft_) && !temporaryName_.empty()) ::unlinkat(folder_->Get(), temporaryName_.c_str(), 0);
}

// Gives the open unnamed file the name Name in the folder; false with errno
// set when refused.
bool ReplacingFile::LinkUnnamedAs(const std::string& name) const {
    const std::string unnamed = fmt::format("/proc/self/fd/{}", temporary_.Get());
    return ::linkat(AT_FDCWD, unnamed.c_str(), folder_->Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Creates a file of a new name beside the target, or, with an unnamed file
// open, gives it that name.
void ReplacingFile::CreateNamedTemporary() {
    const bool unnamed = temporary_.IsValid();
    for (;;) {
        std::string name = NextTemporaryName(name_);
        if (!unnamed) {
            temporary_ = FileHandle(
                ::openat(folder_->Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        }
        if (unnamed ? LinkUnnamedAs(name) : temporary_.IsValid()) {
            temporaryName_ = std::move(name);
            return;
        }
        if (errno != EEXIST) throw IoError(target_, "cannot create", errno);
    }
}

// A volume rebuilt in place keeps the permissions its owner gave it.
void ReplacingFile::TakePermissionsOfTarget() {
    struct stat existing {};
    if (::fstatat(folder_->Get(), name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(existing.st_mode)) {
        return;
    }
    if (::fchmod(temporary_.Get(), existing.st_mode & 07777) != 0) throw IoError(target_, "cannot write", errno);
}

void ReplacingFile::Complete(unsigned removedPermissions) {
    if (removedPermissions != 0) {
        const auto mode = static_cast<mode_t>(0666 & ~umaskAtStart & ~removedPermissions);
        if (::fchmod(temporary_.Get(), mode) != 0) throw IoError(target_, "cannot write", errno);
    }
    if (permissions_ == Permissions::KeepExisting) TakePermissionsOfTarget();
    if (flush_ == Flush::BeforeRename && ::fdatasync(temporary_.Get()) != 0)
        throw IoError(target_, "cannot write", errno);
    // An unnamed file stays open: closing it would lose it.
    if (!temporaryName_.empty() && ::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
    completed_ = true;
}

void ReplacingFile::CheckTargetAhead() {
    targetSeen_ = temporaryName_.empty() && RefuseUnreplaceableTarget(folder_->Get(), name_, target_);
}

ReplacingFile::Outcome ReplacingFile::Commit(Existing existing) {
    if (!completed_) Complete();
    if (temporaryName_.empty()) {
        // With nothing at the target yet the unnamed file becomes it at once;
        // otherwise it gets a temporary name for the swap with the target.
        const bool seen = targetSeen_ && existing == Existing::Replace;
        const bool linked = !seen && LinkUnnamedAs(name_);
        if (!linked) {
            if (!seen) {
                if (errno != EEXIST) throw IoError(target_, "cannot create", errno);
                if (existing == Existing::Keep) {
                    if (::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
                    return Outcome::KeptExisting;
                }
                RefuseUnreplaceableTarget(folder_->Get(), name_, target_);
            }
            CreateNamedTemporary();
        }
        committed_ = linked;
        if (::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
        if (linked) return Outcome::Created;
    }
    const Outcome outcome = existing == Existing::Keep ? PlaceNamedUnlessExists() : ReplaceTarget();
    committed_ = outcome != Outcome::KeptExisting;
    return outcome;
}

// A second name fails with EEXIST when anything stands at the target, so the
// test and the placing cannot be told apart by another process.
ReplacingFile::Outcome ReplacingFile::PlaceNamedUnlessExists() {
    const int folder = folder_->Get();
    if (::linkat(folder, temporaryName_.c_str(), folder, name_.c_str(), 0) != 0) {
        if (errno == EEXIST) return Outcome::KeptExisting;
        throw IoError(target_, "cannot create", errno);
    }
    ::unlinkat(folder, temporaryName_.c_str(), 0);
    return Outcome::Created;
}

// Swaps the finished file with the target and then removes the earlier
// content under the temporary name: at every moment the target is whole.
// Unlike a rename over it, the swap does not make ext4 write the new file
// out at once, which made extracting over an earlier tree several times
// slower. A plain rename serves where the file system cannot swap.
ReplacingFile::Outcome ReplacingFile::ReplaceTarget() {
    const int folder = folder_->Get();
    if (::renameat2(folder, temporaryName_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) == 0) {
        earlierLeft_ = earlier_ == Earlier::RemoveWhenDestroyed;
        if (!earlierLeft_) ::unlinkat(folder, temporaryName_.c_str(), 0);
        return Outcome::Replaced;
    }
    struct stat info {};
    const bool existed = errno != ENOENT && ::fstatat(folder, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (::renameat(folder, temporaryName_.c_str(), folder, name_.c_str()) != 0) {
        throw IoError(target_, "cannot create", errno);
    }
    return existed ? Outcome::Replaced : Outcome::Created;
}

}  // namespace zendrel
