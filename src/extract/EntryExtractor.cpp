#include "extract/EntryExtractor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "extract/TargetPath.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

void WriteAll(int fd, const unsigned char* data, std::size_t length, const std::string& path) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t wrote = ::write(fd, data + done, length - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw IoError(path, "cannot write", errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// A time of 0 is no time: the file keeps the one it has.
struct timespec TargetTime(FILETIME time) {
    if (time != 0) return TimespecFromFileTime(time);
    struct timespec omit {};
    omit.tv_nsec = UTIME_OMIT;
    return omit;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

EntryExtractor::EntryExtractor(VolumeData& data, std::string rootPath, const CodePage& codes, ExtractSink& sink)
    : data_(data), rootPath_(std::move(rootPath)), codes_(codes), sink_(sink) {}

void EntryExtractor::Extract(const TR3PakEntry& entry) {
    WalkPreOrder(entry, [this](const TR3PakEntry& each) {
        if (each.IsDirectory()) return;
        if (Filter && !Filter(each)) return;
        ExtractFile(each);
    });
}

void EntryExtractor::ExtractFile(const TR3PakEntry& entry) {
    const std::optional<std::string> name = codes_.ToUtf8(entry.Name);
    if (!name) {
        sink_.Warning("Entry name has bytes that " + codes_.Name() + " does not define, entry skipped. (" +
                      entry.Name + ")");
        return;
    }
    const std::optional<std::string> target = BuildTargetPath(rootPath_, *name);
    if (!target) {
        sink_.Warning("Entry would be written outside the root folder, entry skipped. (" + entry.Name + ")");
        return;
    }
    if (entry.IsDeleted()) return DeleteTarget(entry, *target);
    try {
        WriteTarget(entry, *target);
    } catch (const std::exception& error) {
        throw ExtractError("Cannot extract \"" + *name + "\" to " + *target + ": " + error.what());
    }
}

void EntryExtractor::DeleteTarget(const TR3PakEntry& entry, const std::string& target) {
    if (IsRegularFile(target)) {
        // A failed deletion leaves the file and is not reported.
        ::unlink(target.c_str());
    } else {
        sink_.Warning("Entry is marked for deletion, but target file does not exist. (" + entry.Name + ")");
    }
    sink_.Advance(0);
}

// The content goes to a temporary file that replaces the target only when
// complete, so a failure never leaves a truncated file in place of an earlier one.
void EntryExtractor::WriteTarget(const TR3PakEntry& entry, const std::string& target) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

    ReplacingFile file(target, ReplacingFile::Flush::No);
    if (entry.Size == 0) {
        // An empty file replaces the target but takes none of the entry's times or attributes.
        file.Commit();
        return;
    }
    data_.ReadContent(entry, [&file, &target](const unsigned char* data, std::size_t length) {
        WriteAll(file.Fd(), data, length, target);
    });
    const struct timespec times[2] = {TargetTime(entry.LastAccessTime), TargetTime(entry.LastWriteTime)};
    ::futimens(file.Fd(), times);
    file.Commit((entry.Attributes & AttrReadOnly) != 0 ? 0222 : 0);
    sink_.Advance(entry.Size);
}

std::int64_t CountFilesToExtract(const TR3PakEntry& entry, const std::function<bool(const TR3PakEntry&)>& filter) {
    std::int64_t count = 0;
    WalkPreOrder(entry, [&](const TR3PakEntry& each) {
        if (!each.IsDirectory() && (!filter || filter(each))) ++count;
    });
    return count;
}

}  // namespace zendrel
