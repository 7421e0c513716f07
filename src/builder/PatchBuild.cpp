/*
 * Runs a patch build from the check of the target to the saved volume. The target is checked
 * before the chain is opened, and the chain is read whole before the tree is filled; the plan then
 * cuts that tree down in place, and the same tree is saved.
 */
#include "builder/PatchBuild.h"

#include "builder/NameClashes.h"
#include "builder/R3PakDirVolume.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

PatchSummary BuildPatchFromFolder(const std::string& source, const std::vector<std::string>& volumes,
                                  const std::string& target, const PatchOptions& options, const CodePage& codes,
                                  OperationSink& sink, unsigned threads) {
    const auto scan = [&source](TR3PakDirEntry& root, const ScanContext& context) {
        // Against a missing folder the patch would delete every file of the chain.
        RequireSourceFolder(source);
        root.Scan(source, "", context);
    };
    return BuildPatch(scan, volumes, target, options, codes, sink, threads);
}

PatchSummary BuildPatch(const std::function<void(TR3PakDirEntry& root, const ScanContext& context)>& fill,
                        const std::vector<std::string>& volumes, const std::string& target, const PatchOptions& options,
                        const CodePage& codes, OperationSink& sink, unsigned threads) {
    const std::string patchPath = ResolveVolumeTarget(target);
    const BuildTarget buildTarget = DescribeTarget(patchPath);
    for (const std::string& volume : volumes) {
        // Files are compared by identity, not by path, so another spelling of a volume's path is
        // caught too. The first test keeps a target that does not exist yet from equalling a
        // volume that has no identity either.
        if (buildTarget.File && DescribeTarget(volume).File == buildTarget.File) {
            throw IoError(target, "cannot be written", "it is a volume of the chain the patch is built against");
        }
    }
    RefuseUnreplaceableTarget(patchPath);

    VolumeChain chain;
    // Set before Open, so that messages raised while opening reach the sink as well.
    chain.OnMessage = [&sink, &codes](TR3PakMessageKind kind, const std::string& text) {
        sink.Message(kind, codes.ToUtf8Lossy(text));
    };
    chain.Open(volumes);
    for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
        if (sink.StopRequested()) throw OperationStopped(0);
        // The count is tested first, so ReadWhole is not asked for a volume the chain did not take
        // in. Entries missing from a partly read volume would distort the plan, as their files
        // would look new or their deletions would be lost.
        if (volume >= chain.Count() || !chain.ReadWhole(volume)) {
            throw IoError(volumes[volume], "cannot build a patch against it", "the volume cannot be read whole");
        }
    }

    TR3PakDirVolume patch(options.Build, threads);
    const ScanContext context{options.Build, codes, sink, buildTarget};
    fill(patch.Root(), context);
    // Must come before PlanPatch, which removes unchanged files from the tree: a clash between a
    // changed and an unchanged file would go unseen afterwards.
    WarnOfNamesSeenAsOne(patch.Root(), codes, sink);
    const PatchSummary summary = PlanPatch(patch.Root(), chain, codes, options.Checksum, threads, sink);
    // An empty patch would only take a number, and numbers are the order
    // patches apply in.
    if (!summary.Empty()) patch.SaveToFile(patchPath, sink);
    return summary;
}

}  // namespace zendrel
