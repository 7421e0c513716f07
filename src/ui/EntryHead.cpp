/*
 * Reads the first bytes of one entry from its volume, up to a limit, inflating them when the entry
 * is compressed. ReadEntryHead fixes the length and sizes the buffer; a stored entry is then
 * filled by a single read, a compressed one by InflateHead, which pulls input piece by piece until
 * the buffer is full. An early end of the data becomes a DataError, so the caller gets the whole
 * head or an exception.
 */
#include "ui/EntryHead.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "platform/FileHandle.h"
#include "platform/IoError.h"

namespace zendrel::ui {

namespace {

// Compressed input is read in pieces of this size: a first screen of text
// rarely needs more than one.
constexpr std::size_t kInputChunk = 64 * 1024;

std::size_t ReadFrom(int fd, const std::string& volumePath, unsigned char* buffer, std::size_t count,
                     std::uint64_t offset) {
    // Offsets past what a file can hold read as the end of the volume.
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - count) return 0;
    return ReadAt(fd, buffer, count, offset, volumePath);
}

[[noreturn]] void ThrowShortVolume(std::uint64_t size) {
    throw DataError(fmt::format("the volume ends before {} bytes could be read", size));
}

void InflateHead(int fd, const std::string& volumePath, const TR3PakEntry& entry, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
    // Frees zlib's state on each way out of the function, the throws in the loop included.
    struct StreamEnd {
        z_stream* stream;
        ~StreamEnd() { inflateEnd(stream); }
    } streamEnd{&stream};

    std::vector<unsigned char> input(kInputChunk);
    std::uint64_t inputPosition = entry.Offset;
    bool volumeEnded = false;
    std::size_t produced = 0;
    while (produced < out.size()) {
        if (stream.avail_in == 0 && !volumeEnded) {
            const std::size_t got = ReadFrom(fd, volumePath, input.data(), input.size(), inputPosition);
            inputPosition += got;
            volumeEnded = got < input.size();
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        // zlib counts output room in uInt, so a bigger buffer is offered in rounds: 2.5 GiB goes
        // as 1, 1 and 0.5 GiB.
        const auto room = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, 1U << 30));
        stream.next_out = reinterpret_cast<unsigned char*>(out.data() + produced);
        stream.avail_out = room;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = room - stream.avail_out;
        produced += got;
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            throw DataError(fmt::format("corrupt compressed data ({})", stream.msg ? stream.msg : "need dictionary"));
        }
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        // A stream that ends just as the buffer fills is fine; only one that ends short of it
        // contradicts the entry.
        if (produced < out.size() && status == Z_STREAM_END) {
            throw DataError(fmt::format("the compressed data inflates to {} of {} bytes", produced, entry.Size));
        }
        // With the input used up, inflate can still hand out data it holds back, so the volume
        // counts as too short only after a round that gained nothing.
        if (produced < out.size() && stream.avail_in == 0 && volumeEnded && got == 0) ThrowShortVolume(entry.Size);
    }
}

}  // namespace

EntryHead ReadEntryHead(const std::string& volumePath, const TR3PakEntry& entry, std::size_t limit) {
    EntryHead head;
    const std::uint64_t wanted = std::min<std::uint64_t>(entry.Size, limit);
    // A Size of 10 with a limit of 4 gives wanted 4 and Complete false; with a limit of 10 or more
    // Complete is true.
    head.Complete = wanted == entry.Size;
    if (wanted == 0) return head;

    const FileHandle volume = OpenSharedRead(volumePath);
    head.Bytes.resize(static_cast<std::size_t>(wanted));
    if (entry.IsCompressed()) {
        InflateHead(volume.Get(), volumePath, entry, head.Bytes);
        return head;
    }
    const std::size_t got = ReadFrom(volume.Get(), volumePath, reinterpret_cast<unsigned char*>(head.Bytes.data()),
                                     head.Bytes.size(), entry.Offset);
    if (got < head.Bytes.size()) ThrowShortVolume(entry.Size);
    return head;
}

}  // namespace zendrel::ui
