#include "builder/VolumeBuild.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "builder/R3PakDirVolume.h"
#include "builder/FileInfo.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

constexpr int kMaxLinkHops = 40;

}  // namespace

// A build from a folder that is not there would only replace a good volume
// with an empty one.
void RequireSourceFolder(const std::string& source) {
    if (source.empty()) throw std::invalid_argument("No folder to build the volume from was chosen");
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) throw IoError(source, "cannot read the folder", errno);
    if (!S_ISDIR(info.st_mode)) throw IoError(source, "cannot read the folder", ENOTDIR);
}

std::string ResolveVolumeTarget(const std::string& target) {
    std::filesystem::path current(target);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) return current.string();
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode)) {
                throw IoError(target, "cannot create", S_ISDIR(info.st_mode) ? "Is a directory" : "not a regular file");
            }
            return current.string();
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) throw IoError(target, "cannot create", error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw IoError(target, "cannot create", ELOOP);
}

void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, OperationSink& sink, unsigned threads) {
    const std::string volumePath = ResolveVolumeTarget(target);
    // A target in use is refused before any work is done or reported.
    RefuseUnreplaceableTarget(volumePath);
    RequireSourceFolder(source);
    TR3PakDirVolume volume(options, threads);
    const auto warn = [&sink](const std::string& text) { sink.Message(TR3PakMessageKind::mkWarning, text); };
    ScanContext context{options, codes, warn, std::nullopt};
    const FileInfo existing = QueryFileInfo(volumePath, "");
    if (existing.Kind == FileKind::Regular) context.Excluded = FileIdentity{existing.Device, existing.Inode};

    volume.Root().Scan(source, "", context);
    volume.Root().Sort(true);
    volume.SaveToFile(volumePath, sink);
}

}  // namespace zendrel
