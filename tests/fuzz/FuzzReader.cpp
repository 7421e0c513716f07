// Any bytes opened as a volume and walked as r3pak list walks them.
#include "FuzzInput.h"
#include "platform/FileTime.h"
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zendrel;
    TR3PakVolume volume;
    std::size_t messageBytes = 0;
    volume.OnMessage = [&messageBytes](TR3PakMessageKind, const std::string& text) { messageBytes += text.size(); };
    volume.Open(fuzz::VolumeFromInput(data, size));
    // The result of opening is not checked first: the root must be walkable even when the input
    // was refused. A trap ends the process, which the fuzzer reports as a crash.
    WalkPreOrder(volume.Root(), [](const TR3PakEntry& entry) {
        const std::string letters = AttributeLetters(entry.Attributes);
        const std::string time = FormatFileTime(entry.LastWriteTime);
        if (letters.size() > 9 || time.empty()) __builtin_trap();
    });
    return 0;
}
