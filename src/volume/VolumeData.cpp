#include "volume/VolumeData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fmt/format.h>
#include <libdeflate.h>
#include "volume/ContentCursor.h"
#include "volume/Inflater.h"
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
    InflateStreaming(entry.Offset, entry.Size, wanted, sink);
}

void VolumeData::WriteContent(const TR3PakEntry& entry, int fd, const std::string& targetName) {
    if (entry.Size > 0 && !entry.IsCompressed()) {
        std::uint64_t done = 0;
        while (done < entry.Size) {
            loff_t from = static_cast<loff_t>(entry.Offset + done);
            if (entry.Offset + done > static_cast<std::uint64_t>(INT64_MAX)) break;
            const ssize_t copied =
                ::copy_file_range(handle_.Get(), &from, fd, nullptr, static_cast<std::size_t>(entry.Size - done), 0);
            if (copied > 0) {
                done += static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied == 0) ThrowShortVolume(entry.Size);
            if (errno == EINTR) continue;
            // Not possible between these files here: the copy goes through memory.
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
            throw IoError(targetName, "cannot write", errno);
        }
        if (done == entry.Size) return;
        if (done > 0) ThrowShortVolume(entry.Size);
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

// Reads compressed input from Offset on, as far as the volume goes, and stops
// as soon as Wanted of the Size bytes have come out. Nothing past Size is
// handed on, yet a stream that ends right there is read to its end: its
// checksum catches damage the inflater alone does not notice. A stream that
// goes on past Size is cut there.
void VolumeData::InflateStreaming(std::uint64_t offset, std::uint64_t size, std::uint64_t wanted, const Sink& sink) {
    Inflater inflater;
    z_stream& stream = inflater.Stream;

    input_.resize(kChunkSize);
    output_.resize(kChunkSize);
    std::uint64_t inputPosition = offset;
    bool volumeEnded = false;
    const auto refill = [&] {
        if (stream.avail_in != 0 || volumeEnded) return;
        const std::size_t got = ReadChunk(input_.data(), input_.size(), inputPosition);
        inputPosition += got;
        volumeEnded = got < input_.size();
        stream.next_in = input_.data();
        stream.avail_in = static_cast<uInt>(got);
    };
    const auto inflateInto = [&](unsigned char* out, uInt room) {
        stream.next_out = out;
        stream.avail_out = room;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            throw DataError(fmt::format("corrupt compressed data ({})", stream.msg ? stream.msg : "need dictionary"));
        }
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        return status;
    };
    std::uint64_t produced = 0;
    int status = Z_OK;
    while (produced < wanted) {
        refill();
        const auto room = static_cast<uInt>(std::min<std::uint64_t>(wanted - produced, output_.size()));
        status = inflateInto(output_.data(), room);
        const std::size_t got = room - stream.avail_out;
        if (got > 0) sink(output_.data(), got);
        produced += got;
        if (produced < wanted && status == Z_STREAM_END) {
            throw DataError(fmt::format("the compressed data inflates to {} of {} bytes", produced, size));
        }
        if (produced < wanted && stream.avail_in == 0 && volumeEnded && got == 0) ThrowShortVolume(size);
    }
    if (wanted < size) return;
    unsigned char beyond = 0;
    while (status != Z_STREAM_END) {
        refill();
        status = inflateInto(&beyond, 1);
        if (stream.avail_out == 0 || (stream.avail_in == 0 && volumeEnded)) return;
    }
}

ContentCursor VolumeData::Cursor(const TR3PakEntry& entry) const { return ContentCursor(handle_.Get(), path_, entry); }

}  // namespace zendrel
