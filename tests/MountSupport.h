// Running r3pak mount for real in the tests: where this machine lets FUSE
// be used, a mount process in the foreground; elsewhere, the reason to skip.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zendrel::test {

bool IsMountPoint(const std::filesystem::path& path);

// Content that compresses, different at every offset.
std::string GameText(std::size_t size);

// Why mount tests cannot run here ("" when they can): /dev/fuse unusable or
// a trial mount failing.
std::string FuseSkipReason();

// An r3pak mount running in the foreground, its messages kept in a file.
class MountProcess {
public:
    // Starts `r3pak mount ARGUMENTS MOUNTPOINT` and waits until the mount
    // shows or the process gives up.
    MountProcess(std::vector<std::string> arguments, const std::filesystem::path& mountPoint,
                 const std::filesystem::path& errors);
    ~MountProcess();
    MountProcess(const MountProcess&) = delete;
    MountProcess& operator=(const MountProcess&) = delete;

    bool Mounted() const;
    std::string Errors() const;

    // Sends Signal and returns the exit status once the process has ended.
    int Stop(int signal);
    int Wait();

private:
    std::filesystem::path mountPoint_;
    std::filesystem::path errors_;
    pid_t pid_ = -1;
    int status_ = 0;
};

}  // namespace zendrel::test
