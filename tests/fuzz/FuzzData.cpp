// Any bytes opened as a volume, every block checked as r3pak check --data
// checks it and read as extraction reads it.
#include "FuzzInput.h"
#include "volume/BlockCheck.h"
#include "volume/VolumeData.h"
#include "platform/IoError.h"
#include "volume/EntryWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zendrel;
    const std::string path = fuzz::VolumeFromInput(data, size);
    TR3PakVolume volume;
    volume.Open(path);
    if (!volume.IsOpen()) return 0;
    VolumeData blocks(path);
    BlockCheck check(path);
    WalkPreOrder(volume.Root(), [&blocks, &check](const TR3PakEntry& entry) {
        if (entry.IsDirectory() || entry.IsDeleted()) return;
        static_cast<void>(check.Check(entry));
        std::uint64_t delivered = 0;
        try {
            blocks.ReadContent(entry, [&delivered](const unsigned char*, std::size_t length) { delivered += length; });
        } catch (const DataError&) {
            return;
        }
        if (delivered != entry.Size) __builtin_trap();
    });
    return 0;
}
