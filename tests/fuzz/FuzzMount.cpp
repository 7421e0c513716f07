// Any bytes opened as a volume and read as a mount reads it: every file at
// offsets and sizes taken from the input, through readers kept from one read
// to the next and a cache small enough that both the cached and the streaming
// path run. Where extraction gives a file's content, every read must give the
// same bytes.
#include <algorithm>
#include <vector>

#include "FuzzInput.h"
#include "extract/FolderView.h"
#include "extract/KeptReaders.h"
#include "volume/VolumeData.h"
#include "platform/IoError.h"

namespace {

using namespace zendrel;

// What extraction gives of the entry; nothing for a damaged block.
std::optional<std::vector<unsigned char>> Extracted(VolumeData& data, const TR3PakEntry& entry) {
    std::vector<unsigned char> content;
    try {
        data.ReadContent(entry, [&content](const unsigned char* piece, std::size_t length) {
            content.insert(content.end(), piece, piece + length);
        });
    } catch (const DataError&) {
        return std::nullopt;
    }
    return content;
}

void ReadPieces(const FolderView& view, KeptReaders& readers, FolderView::Node node, VolumeData& data,
                const std::uint8_t* input, std::size_t size) {
    const TR3PakEntry& entry = *view.At(node).Entry;
    const std::optional<std::vector<unsigned char>> whole = Extracted(data, entry);
    std::vector<unsigned char> buffer;
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(size, 64); i += 4) {
        const std::uint64_t offset = entry.Size == 0 ? 0 : (input[i] | input[i + 1] << 8) % (entry.Size + 2);
        buffer.resize(1 + (input[i + 2] | input[i + 3] << 8) % 70000);
        std::size_t got = 0;
        try {
            got = readers.Read(node, offset, buffer.data(), buffer.size());
        } catch (const DataError&) {
            if (whole) __builtin_trap();
            continue;
        }
        if (!whole) continue;
        const std::size_t want = offset >= whole->size() ? 0 : std::min(buffer.size(), whole->size() - offset);
        if (got != want || !std::equal(buffer.begin(), buffer.begin() + got, whole->begin() + offset)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::VolumeFromInput(data, size);
    VolumeChain chain;
    chain.Open({path});
    if (chain.Count() == 0) return 0;
    const CodePage codes;
    FolderView view(chain, codes, 4096, nullptr);
    KeptReaders readers(view, 2);
    VolumeData volumeData(path);
    std::vector<FolderView::Node> pending{FolderView::kRoot};
    while (!pending.empty()) {
        const FolderView::Node node = pending.back();
        pending.pop_back();
        if (!view.At(node).Directory) ReadPieces(view, readers, node, volumeData, data, size);
        for (const auto& [name, child] : view.At(node).Children) pending.push_back(child);
    }
    return 0;
}
