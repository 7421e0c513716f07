#include "builder/VolumeBuild.h"

#include "builder/R3PakDirVolume.h"
#include "platform/FileInfo.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, const BuildCallbacks& callbacks, unsigned threads) {
    // A target in use is refused before any work is done or reported.
    RefuseUnreplaceableTarget(target);
    TR3PakDirVolume volume(options, threads);
    volume.OnEntry = callbacks.OnEntry;

    ScanContext context{options, codes, callbacks.OnWarning, std::nullopt};
    const FileInfo existing = QueryFileInfo(target, "");
    if (existing.Kind == FileKind::Regular) context.Excluded = FileIdentity{existing.Device, existing.Inode};

    volume.Root().Scan(source, "", context);
    volume.Root().Sort(true);
    volume.SaveToFile(target);
}

}  // namespace zendrel
