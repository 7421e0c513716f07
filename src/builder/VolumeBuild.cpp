#include "builder/VolumeBuild.h"

#include "builder/R3PakDirVolume.h"
#include "platform/FileInfo.h"

namespace zendrel {

void BuildVolumeFromFolder(const std::string& source, const std::string& target, const BuildOptions& options,
                           const CodePage& codes, const BuildCallbacks& callbacks, unsigned threads) {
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
