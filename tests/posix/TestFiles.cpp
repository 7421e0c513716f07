/*
 * Gives tests POSIX access to file times, identity, special files and raw handles. The stat-based
 * functions go through StatOf, which throws, while the functions that make, open or write files
 * report failure in what they return. Times travel as a FILETIME plus the nanoseconds it cannot
 * hold, so a pair read by FileTimesOf can be put back by SetFileTimes without loss.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <stdexcept>

#include "TestSupport.h"

namespace zendrel::test {

namespace {

struct stat StatOf(const std::filesystem::path& path, bool followLinks) {
    struct stat info {};
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        throw std::runtime_error("cannot stat " + path.string());
    }
    return info;
}

// nanoseconds has to be 0 to 99: the FILETIME part ends in whole hundreds, so at most 999999900 +
// 99 stays below one second, as utimensat demands.
struct timespec TimespecOf(FILETIME time, unsigned nanoseconds) {
    struct timespec at = TimespecFromFileTime(time);
    at.tv_nsec += nanoseconds;
    return at;
}

}  // namespace

FileTimes FileTimesOf(const std::filesystem::path& path) {
    const struct stat info = StatOf(path, true);
    // A FILETIME counts steps of 100 ns: of a tv_nsec of 123456789 it keeps 1234567 steps, and the
    // remainder 89 goes beside it.
    return {FileTimeFromTimespec(info.st_atim), FileTimeFromTimespec(info.st_mtim),
            static_cast<unsigned>(info.st_atim.tv_nsec % 100), static_cast<unsigned>(info.st_mtim.tv_nsec % 100)};
}

void SetFileTimes(const std::filesystem::path& path, const FileTimes& times) {
    const struct timespec both[2] = {TimespecOf(times.Access, times.AccessNanoseconds),
                                     TimespecOf(times.Write, times.WriteNanoseconds)};
    if (::utimensat(AT_FDCWD, path.c_str(), both, 0) != 0) throw std::runtime_error("cannot set the times of " + path.string());
}

void SetFileTimes(const std::filesystem::path& path, std::optional<FILETIME> access, std::optional<FILETIME> write) {
    // UTIME_OMIT makes utimensat leave that time as it is; tv_sec is then ignored.
    const struct timespec omit {0, UTIME_OMIT};
    const struct timespec both[2] = {access ? TimespecFromFileTime(*access) : omit,
                                     write ? TimespecFromFileTime(*write) : omit};
    if (::utimensat(AT_FDCWD, path.c_str(), both, 0) != 0) throw std::runtime_error("cannot set the times of " + path.string());
}

FileIdentity FileIdentityOf(const std::filesystem::path& path) {
    // Links are not followed, so a link has an identity of its own.
    const struct stat info = StatOf(path, false);
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_mode)};
}

bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

bool MakeNullDevice(const std::filesystem::path& path) {
    // Device 1, 3 is the null device on Linux. Making a node needs privileges, so false is a
    // normal result for an ordinary user.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

FileHandle OpenToReadAndWrite(const std::filesystem::path& path) { return FileHandle(::open(path.c_str(), O_RDWR)); }

bool WriteAll(NativeFile file, const std::string& bytes) {
    return ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// init never ends.
ProcessId RunningProcessId() { return 1; }

}  // namespace zendrel::test
