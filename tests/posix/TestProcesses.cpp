/*
 * Runs programs for tests and collects their exit status and output, with helpers for locks,
 * temporary folders and the environment. Run and RunAndSignal share RunWithSignal, which sends the
 * output to files in a TempDir, so a full pipe cannot block the child, and reads them once the
 * child has been reaped. With a signal, it first polls /proc until the child has a handler, as an
 * earlier signal would just kill it.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"

namespace zendrel::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zendrel-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

bool LockForWriting(NativeFile fd) {
    // The zeroed fields matter: l_len 0 locks to the end of the file, and open file description
    // locks require l_pid 0. Such a lock also conflicts with one taken through another open in the
    // same process.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

namespace {

// Whether the process has a handler for Signal, as /proc tells.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // The mask is hexadecimal, with bit n - 1 for signal n: a handler for SIGTERM, 15, sets
        // bit 14, or 0x4000.
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (signal - 1)) & 1;
    }
    return false;
}

// Runs the program; Signal is sent DelayMs after it catches it, unless it
// has ended by then (no signal when DelayMs is negative).
RunResult RunWithSignal(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir, int signal,
                        int delayMs) {
    TempDir capture;
    const std::string outPath = (capture / "out").string();
    const std::string errPath = (capture / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn needs a null pointer to end the list.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot run " + arguments[0] + ": " + std::strerror(spawned));

    int status = 0;
    if (delayMs >= 0) {
        bool ended = false;
        // waitpid comes first, so a child that ends without installing a handler stops the loop.
        while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && !Catches(pid, signal)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The child may have ended during the delay. If this call reaps it, no signal is sent,
        // because its id may already belong to another process.
        if (!ended && ::waitpid(pid, &status, WNOHANG) != pid) {
            ::kill(pid, signal);
            ::waitpid(pid, &status, 0);
        }
    } else {
        ::waitpid(pid, &status, 0);
    }
    RunResult result;
    // A child killed by a signal gets the status a shell would give: 143 for SIGTERM, 128 + 15.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = ReadFile(outPath);
    result.Err = ReadFile(errPath);
    return result;
}

}  // namespace

RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir) {
    return RunWithSignal(arguments, workingDir, 0, -1);
}

RunResult RunAndSignal(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir, int signal,
                       int delayMs) {
    return RunWithSignal(arguments, workingDir, signal, delayMs);
}

ProcessId EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // Until it is reaped, the child stays a zombie and its id still counts as a process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<ProcessId>(child);
}

void SetEnvironment(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

bool UnderWine() { return false; }

}  // namespace zendrel::test
