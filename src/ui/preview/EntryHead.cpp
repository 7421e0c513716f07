/*
 * Caps the request at the entry's size, then joins the chunks that VolumeData hands to a callback
 * into one string.
 */
#include "ui/preview/EntryHead.h"

#include <algorithm>

#include "volume/VolumeData.h"

namespace zendrel::ui {

EntryHead ReadEntryHead(const std::string& volumePath, const TR3PakEntry& entry, std::size_t limit) {
    EntryHead head;
    const std::uint64_t wanted = std::min<std::uint64_t>(entry.Size, limit);
    head.Complete = wanted == entry.Size;
    // An empty entry or a zero limit returns before the volume is opened.
    if (wanted == 0) return head;
    VolumeData data(volumePath);
    head.Bytes.reserve(static_cast<std::size_t>(wanted));
    data.ReadContent(
        entry,
        [&head](const unsigned char* bytes, std::size_t length) {
            head.Bytes.append(reinterpret_cast<const char*>(bytes), length);
        },
        wanted);
    return head;
}

}  // namespace zendrel::ui
