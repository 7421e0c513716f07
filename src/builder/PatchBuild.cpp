#include "builder/PatchBuild.h"

#include <cstring>

#include "builder/R3PakDirVolume.h"
#include "platform/FileInfo.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    const FileInfo info = QueryFileInfo(path, "");
    if (info.Kind != FileKind::Regular) return std::nullopt;
    return FileIdentity{info.Device, info.Inode};
}

}  // namespace

PatchSummary BuildPatchFromFolder(const std::string& source, const std::vector<std::string>& volumes,
                                  const std::string& target, const PatchOptions& options, const CodePage& codes,
                                  const BuildCallbacks& callbacks, const TR3PakMessageEvent& onVolumeMessage,
                                  unsigned threads) {
    const std::optional<FileIdentity> targetIdentity = IdentityOf(target);
    for (const std::string& volume : volumes) {
        if (targetIdentity && IdentityOf(volume) == targetIdentity) {
            throw IoError(target, "cannot be written", "it is a volume of the chain the patch is built against");
        }
    }
    RefuseUnreplaceableTarget(target);
    // Against a missing folder the patch would delete every file of the chain.
    const FileInfo folder = QueryFileInfo(source.empty() ? "." : source, "");
    if (folder.Kind != FileKind::Directory) {
        throw IoError(source, "cannot be packed",
                      folder.Kind == FileKind::Missing ? std::strerror(folder.Error) : "it is not a folder");
    }

    VolumeChain chain;
    chain.OnMessage = onVolumeMessage;
    chain.Open(volumes);
    for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
        if (volume >= chain.Count() || !chain.ReadWhole(volume)) {
            throw IoError(volumes[volume], "cannot build a patch against it", "the volume cannot be read whole");
        }
    }

    TR3PakDirVolume patch(options.Build, threads);
    patch.OnEntry = callbacks.OnEntry;
    ScanContext context{options.Build, codes, callbacks.OnWarning, targetIdentity};
    patch.Root().Scan(source, "", context);
    const PatchSummary summary = PlanPatch(patch.Root(), chain, options.Checksum, threads);
    patch.SaveToFile(target);
    return summary;
}

}  // namespace zendrel
