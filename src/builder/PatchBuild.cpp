#include "builder/PatchBuild.h"

#include "builder/FileInfo.h"
#include "builder/R3PakDirVolume.h"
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
                                  OperationSink& sink, unsigned threads) {
    const std::string patchPath = ResolveVolumeTarget(target);
    const std::optional<FileIdentity> targetIdentity = IdentityOf(patchPath);
    for (const std::string& volume : volumes) {
        if (targetIdentity && IdentityOf(volume) == targetIdentity) {
            throw IoError(target, "cannot be written", "it is a volume of the chain the patch is built against");
        }
    }
    RefuseUnreplaceableTarget(patchPath);
    // Against a missing folder the patch would delete every file of the chain.
    RequireSourceFolder(source);

    VolumeChain chain;
    chain.OnMessage = [&sink, &codes](TR3PakMessageKind kind, const std::string& text) {
        sink.Message(kind, codes.ToUtf8Lossy(text));
    };
    chain.Open(volumes);
    for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
        if (volume >= chain.Count() || !chain.ReadWhole(volume)) {
            throw IoError(volumes[volume], "cannot build a patch against it", "the volume cannot be read whole");
        }
    }

    TR3PakDirVolume patch(options.Build, threads);
    const auto warn = [&sink](const std::string& text) { sink.Message(TR3PakMessageKind::mkWarning, text); };
    ScanContext context{options.Build, codes, warn, targetIdentity};
    patch.Root().Scan(source, "", context);
    const PatchSummary summary = PlanPatch(patch.Root(), chain, options.Checksum, threads, sink);
    patch.SaveToFile(patchPath, sink);
    return summary;
}

}  // namespace zendrel
