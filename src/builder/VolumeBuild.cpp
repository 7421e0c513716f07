/*
 * Runs a build from source folder to finished volume and holds the checks around it.
 * BuildVolumeFromFolder first follows the target's links to the real path; the refusal, the
 * description for the scan and the write all use that path. The tree is then scanned, sorted,
 * checked for clashing names and saved, in that order.
 */
#include "builder/VolumeBuild.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "builder/FileInfo.h"
#include "builder/NameClashes.h"
#include "builder/R3PakDirVolume.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "platform/Utf8Path.h"

namespace zendrel {

namespace {

// Paths looked at before giving up, the first included: 39 links ending in a file resolve, while a
// 40th link ends in ELOOP, as a loop does.
constexpr int kMaxLinkHops = 40;

}  // namespace

// A build from a folder that is not there would only replace a good volume
// with an empty one.
void RequireSourceFolder(const std::string& source) {
    if (source.empty()) throw std::invalid_argument("No folder to build the volume from was chosen");
    const FileStatus status = StatusOfPath(source);
    if (status.Kind == FileKind::Missing) throw IoError(source, "cannot read the folder", status.Error);
    if (status.Kind != FileKind::Directory) throw IoError(source, "cannot read the folder", ENOTDIR);
}

std::string ResolveVolumeTarget(const std::string& target) {
    std::filesystem::path current = PathOfUtf8(target);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const FileStatus status = StatusOfPath(Utf8OfPath(current), Links::DoNotFollow);
        // Nothing there is a good answer: a new volume, or the end of a link that does not exist
        // yet, is created at this path.
        if (status.Kind == FileKind::Missing) return Utf8OfPath(current);
        if (status.Kind != FileKind::Link) {
            if (status.Kind != FileKind::Regular) {
                throw IoError(target, "cannot create",
                              status.Kind == FileKind::Directory ? "Is a directory" : "not a regular file");
            }
            return Utf8OfPath(current);
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) throw IoError(target, "cannot create", error.value());
        // A relative link counts from the folder it stands in: /a/out.pak -> mods/v3.pak gives
        // /a/mods/v3.pak.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw IoError(target, "cannot create", ELOOP);
}

BuildTarget DescribeTarget(const std::string& volumePath) {
    BuildTarget target;
    const FileInfo existing = QueryFileInfo(volumePath, "");
    if (existing.Kind == FileKind::Regular) target.File = FileIdentity{existing.Device, existing.Inode};
    const std::filesystem::path path = PathOfUtf8(volumePath);
    // A bare name such as v3.pak has no parent path and lies in the working directory.
    const FileInfo folder = QueryFileInfo(path.has_parent_path() ? Utf8OfPath(path.parent_path()) : ".", "");
    if (folder.Kind == FileKind::Directory) target.Folder = FileIdentity{folder.Device, folder.Inode};
    target.Name = Utf8OfPath(path.filename());
    return target;
}

bool TargetIsNoVolume(const std::string& target) {
    const std::string resolved = ResolveVolumeTarget(target);
    const FileHandle file = OpenExisting(resolved);
    // Failing to open gives false only when nothing is there; something that exists but cannot be
    // opened counts as no volume.
    if (!file.IsValid()) return StatusOfPath(resolved).Kind != FileKind::Missing;
    // A file that ends inside the header only begins like a volume.
    TR3PakFileHeader header{};
    try {
        if (ReadAt(file.Get(), &header, sizeof header, 0, resolved) != sizeof header) return true;
    } catch (const IoError&) {
        return true;
    }
    return header.Version != 0 || std::memcmp(header.Signature, kVolumeSignature, sizeof header.Signature) != 0;
}

void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, OperationSink& sink, unsigned threads) {
    const std::string volumePath = ResolveVolumeTarget(target);
    // A target in use is refused before any work is done or reported.
    RefuseUnreplaceableTarget(volumePath);
    RequireSourceFolder(source);
    TR3PakDirVolume volume(options, threads);
    const ScanContext context{options, codes, sink, DescribeTarget(volumePath)};
    volume.Root().Scan(source, "", context);
    // SaveToFile writes the lists in the order it finds them, so without this the bytes would
    // follow the order of the scan.
    volume.Root().Sort(true);
    WarnOfNamesSeenAsOne(volume.Root(), codes, sink);
    volume.SaveToFile(volumePath, sink);
}

}  // namespace zendrel
