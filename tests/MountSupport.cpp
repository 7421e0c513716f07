/*
 * Runs r3pak mount as a child process for the tests and tells whether this machine can do so at
 * all. The MountProcess constructor spawns the child and polls until the mount shows, the child
 * ends or time runs out. pid_ is positive only while there is a child left to reap, and status_
 * keeps its last wait status. Stop and the destructor both end in Wait.
 */
#include "MountSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "TestSupport.h"

extern char** environ;

namespace zendrel::test {

namespace fs = std::filesystem;

// The running line number keeps the text from repeating. A shorter text is a prefix of a longer
// one, cut wherever the size falls.
std::string GameText(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) text += "line " + std::to_string(line) + " of the guard's script\n";
    text.resize(size);
    return text;
}

// A mounted folder lies on another device than its parent. A failing stat counts as not mounted.
bool IsMountPoint(const fs::path& path) {
    struct stat self {};
    struct stat parent {};
    return ::stat(path.c_str(), &self) == 0 && ::stat(path.parent_path().c_str(), &parent) == 0 &&
           self.st_dev != parent.st_dev;
}

std::string FuseSkipReason() {
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
    ::close(fd);
    TempDir dir;
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "mnt");
    Run({R3PAK_BINARY, "create", "-q", (dir / "empty").string(), "-o", (dir / "e.pak").string()});
    // Declared after dir, so it is destroyed first and the mount ends before its folder is
    // removed.
    MountProcess trial({(dir / "e.pak").string()}, dir / "mnt", dir / "err");
    return trial.Mounted() ? "" : "a trial mount failed: " + trial.Errors();
}

MountProcess::MountProcess(std::vector<std::string> arguments, const fs::path& mountPoint, const fs::path& errors)
    : mountPoint_(mountPoint), errors_(errors) {
    arguments.insert(arguments.begin(), {R3PAK_BINARY, "mount"});
    arguments.push_back(mountPoint.string());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncating lets a test use the same file for several mounts and see only the latest one's
    // messages.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Until the mount shows or the process gives up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && !IsMountPoint(mountPoint) && std::chrono::steady_clock::now() < giveUp) {
        // An early exit is reaped here, and status_ keeps the result for a later Wait.
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

MountProcess::~MountProcess() {
    if (pid_ > 0) Stop(SIGTERM);
}

bool MountProcess::Mounted() const { return pid_ > 0 && IsMountPoint(mountPoint_); }

std::string MountProcess::Errors() const { return ReadFile(errors_); }

int MountProcess::Stop(int signal) {
    // The guard is vital: kill with pid -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, signal);
    return Wait();
}

int MountProcess::Wait() {
    if (pid_ > 0) ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    // A death by signal is reported as shells do: SIGKILL, 9, gives 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

}  // namespace zendrel::test
