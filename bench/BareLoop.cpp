// The limits the engine is measured against: the simplest correct loops,
// one thread, over the files of a folder.
//
//   zendrel_bench_bare_loop write SRC DST   creates SRC's files under DST as
//       extraction does (an unnamed file, its content, linked in place, its
//       times), from contents read into memory first; prints the seconds of
//       the creation alone.
//   zendrel_bench_bare_loop read SRC        reads every file of SRC once, as
//       a build without compression would; prints its seconds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds a source file in memory, so that the timed part of Write reads nothing from SRC.
struct File {
    std::string Relative;
    std::string Content;
    // Access time first, then modification time, the order futimens expects.
    struct timespec Times[2];
};

// Ends the process with status 2, so callers go on after it without a return of their own.
void Fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(2);
}

std::string ReadWhole(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(path);
    // The size is fixed here; the loop then fills it, going on after a short read. An empty file
    // skips the loop and gives an empty string.
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
        if (got <= 0) Fail(path);
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return content;
}

void Write(const fs::path& source, const fs::path& target) {
    std::vector<File> files;
    std::vector<std::string> folders;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(source)) {
        const std::string relative = fs::relative(item.path(), source);
        if (item.is_directory()) {
            // The iterator names a folder before what is in it, so creating them in this order
            // finds each parent already there.
            folders.push_back(relative);
            continue;
        }
        struct stat info {};
        // Taken before ReadWhole, since reading may move the file's access time.
        if (::stat(item.path().c_str(), &info) != 0) Fail(item.path());
        files.push_back({relative, ReadWhole(item.path()), {info.st_atim, info.st_mtim}});
    }

    const auto start = std::chrono::steady_clock::now();
    fs::create_directories(target);
    for (const std::string& folder : folders) {
        // An existing folder is an error here too, so DST must not yet hold any of SRC's folders.
        if (::mkdir((target / folder).c_str(), 0777) != 0) Fail(folder);
    }
    // A value no parent path is expected to equal, so that the first file opens its folder.
    std::string openFolder = "\n";
    int folderFd = -1;
    for (const File& file : files) {
        const fs::path path = target / file.Relative;
        // Neighbouring files share one folder descriptor: a/x, a/y, b/z open two folders for three
        // files. A folder returned to later is opened again.
        if (path.parent_path() != openFolder) {
            if (folderFd >= 0) ::close(folderFd);
            openFolder = path.parent_path();
            folderFd = ::open(openFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd < 0) Fail(openFolder);
        }
        // The file has no name until linkat below, so it never shows in the folder half written.
        const int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) Fail(file.Relative);
        // One call must take the whole content; a short write counts as a failure.
        if (::write(fd, file.Content.data(), file.Content.size()) != static_cast<ssize_t>(file.Content.size())) {
            Fail(file.Relative);
        }
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        // The path under /proc is a symbolic link to the unnamed file; without AT_SYMLINK_FOLLOW
        // the link itself would be the source.
        if (::linkat(AT_FDCWD, unnamed.c_str(), folderFd, path.filename().c_str(), AT_SYMLINK_FOLLOW) != 0) {
            Fail(file.Relative);
        }
        // Set after the content, because writing would change the modification time again.
        if (::futimens(fd, file.Times) != 0) Fail(file.Relative);
        ::close(fd);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
}

// Unlike in Write, the walk through the folders is part of the measured time. The content goes
// into one reused buffer and is dropped.
void Read(const fs::path& source) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> buffer(1 << 20);
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(source)) {
        if (!item.is_regular_file()) continue;
        const int fd = ::open(item.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) Fail(item.path());
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4) {
        Write(argv[2], argv[3]);
    } else if (mode == "read" && argc == 3) {
        Read(argv[2]);
    } else {
        std::fprintf(stderr, "usage: %s write SRC DST | read SRC\n", argv[0]);
        return 2;
    }
    return 0;
}
