#include "volume/VolumeData.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fmt/format.h>
#include <libdeflate.h>
#include "volume/ContentCursor.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

// Blocks up to these sizes are inflated in one call; larger ones stream
// through buffers of kChunkSize, so memory stays bounded whatever the volume holds.
constexpr std::uint64_t kWholeBlockLimit = 16 << 20;
constexpr std::size_t kChunkSize = 1 << 20;

}  // namespace

VolumeData::VolumeData(const std::string& volumePath) : path_(volumePath) {
    handle_ = OpenSharedRead(volumePath);
    decompressor_ = libdeflate_alloc_decompressor();
    if (decompressor_ == nullptr) throw std::bad_alloc();
}

VolumeData::~VolumeData() { libdeflate_free_decompressor(decompressor_); }

std::size_t VolumeData::ReadChunk(unsigned char* buffer, std::size_t count, std::uint64_t offset) {
    return ReadVolumeChunk(handle_.Get(), buffer, count, offset, path_);
}

void VolumeData::ReadContent(const TR3PakEntry& entry, const Sink& sink, std::uint64_t limit) {
    const std::uint64_t wanted = std::min(entry.Size, limit);
    if (wanted == 0) return;
    if (!entry.IsCompressed()) return CopyStored(entry.Offset, entry.Size, wanted, sink);
    if (wanted == entry.Size && InflateWhole(entry, sink)) return;
    InflateStreaming(entry, wanted, sink);
}

void VolumeData::WriteContent(const TR3PakEntry& entry, NativeFile fd, const std::string& targetName) {
    if (entry.Size > 0 && !entry.IsCompressed()) {
        const std::optional<std::uint64_t> copied =
            CopyInsideSystem(handle_.Get(), entry.Offset, fd, entry.Size, targetName);
        if (copied == entry.Size) return;
        if (copied) ThrowShortVolume(entry.Size);
    }
    std::uint64_t written = 0;
    ReadContent(entry, [fd, &targetName, &written](const unsigned char* data, std::size_t length) {
        WriteAt(fd, data, length, written, targetName);
        written += length;
    });
}

void VolumeData::CopyStored(std::uint64_t offset, std::uint64_t size, std::uint64_t wanted, const Sink& sink) {
    input_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, kChunkSize)));
    std::uint64_t done = 0;
    while (done < wanted) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, input_.size()));
        const std::size_t got = ReadChunk(input_.data(), want, offset + done);
        if (got < want) ThrowShortVolume(size);
        sink(input_.data(), got);
        done += got;
    }
}

// The fast path for blocks that hold one complete, well-formed stream of
// exactly Size bytes. Anything else is left to the streaming path, which
// alone decides what the data yields and how it fails.
bool VolumeData::InflateWhole(const TR3PakEntry& entry, const Sink& sink) {
    if (entry.StoredSize > kWholeBlockLimit || entry.Size > kWholeBlockLimit) return false;
    input_.resize(static_cast<std::size_t>(entry.StoredSize));
    if (ReadChunk(input_.data(), input_.size(), entry.Offset) < input_.size()) return false;
    output_.resize(static_cast<std::size_t>(entry.Size));
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(decompressor_, input_.data(), input_.size(),
                                                                output_.data(), output_.size(), &produced);
    if (result != LIBDEFLATE_SUCCESS || produced != output_.size()) return false;
    sink(output_.data(), produced);
    return true;
}

// Stops as soon as Wanted of the Size bytes have come out; a stream read to
// Size is checked to its end (see ContentCursor).
void VolumeData::InflateStreaming(const TR3PakEntry& entry, std::uint64_t wanted, const Sink& sink) {
    ContentCursor cursor(handle_.Get(), path_, entry);
    output_.resize(kChunkSize);
    std::uint64_t produced = 0;
    while (produced < wanted) {
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - produced, output_.size()));
        const std::size_t got = cursor.Read(produced, output_.data(), room);
        sink(output_.data(), got);
        produced += got;
    }
}

ContentCursor VolumeData::Cursor(const TR3PakEntry& entry) const { return ContentCursor(handle_.Get(), path_, entry); }

}  // namespace zendrel
