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

}  // namespace

ReplacingFile::ReplacingFile(std::string target, Flush flush) : target_(std::move(target)), flush_(flush) {
    // A target held open by a reader or writer that locks it is not replaced
    // under its feet.
    FileHandle existing(::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (existing.IsValid()) {
        struct stat info {};
        if (::fstat(existing.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
            throw IoError(target_, "cannot create", EISDIR);
        }
        if (IsLockedElsewhere(existing.Get())) throw IoError(target_, "cannot create", "file is in use");
    }

    const std::filesystem::path path(target_);
    // Created with the permissions of any new file, so that most files need
    // no change of mode before they are put in place.
    std::string stem = path.parent_path().string();
    if (!stem.empty()) stem += '/';
    stem += '.';
    stem += path.filename().string();
    for (;;) {
        temporaryPath_ = stem + fmt::format(".zendrel-{}-{}", ::getpid(), nextTemporary.fetch_add(1));
        temporary_ = FileHandle(::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (temporary_.IsValid()) break;
        if (errno != EEXIST) throw IoError(target_, "cannot create", errno);
    }
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) ::unlink(temporaryPath_.c_str());
}

void ReplacingFile::Complete(unsigned removedPermissions) {
    if (removedPermissions != 0) {
        static const mode_t umask = CurrentUmask();
        const mode_t mode = static_cast<mode_t>(0666 & ~umask & ~removedPermissions);
        if (::fchmod(temporary_.Get(), mode) != 0) throw IoError(target_, "cannot write", errno);
    }
    if (flush_ == Flush::BeforeRename && ::fdatasync(temporary_.Get()) != 0) throw IoError(target_, "cannot write", errno);
    if (::close(temporary_.Release()) != 0) throw IoError(target_, "cannot write", errno);
    completed_ = true;
}

void ReplacingFile::Commit() {
    if (!completed_) Complete();
    if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) throw IoError(target_, "cannot create", errno);
    committed_ = true;
}

}  // namespace zendrel
