#include "volume/ContentCursor.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "volume/Inflater.h"
#include "platform/FileHandle.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

constexpr std::size_t kInputSize = 1 << 20;
constexpr std::size_t kSkipSize = 1 << 16;

}  // namespace

std::size_t ReadVolumeChunk(NativeFile fd, unsigned char* buffer, std::size_t count, std::uint64_t offset,
                            const std::string& volumePath) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - count) return 0;
    return ReadAt(fd, buffer, count, offset, volumePath);
}

std::string ShortVolumeMessage(std::uint64_t size) {
    return fmt::format("the volume ends before {} bytes could be read", size);
}

void ThrowShortVolume(std::uint64_t size) { throw DataError(ShortVolumeMessage(size)); }

ContentCursor::ContentCursor(NativeFile fd, std::string volumePath, const TR3PakEntry& entry)
    : fd_(fd),
      volumePath_(std::move(volumePath)),
      offset_(entry.Offset),
      size_(entry.Size),
      compressed_(entry.IsCompressed()) {}

ContentCursor::~ContentCursor() = default;
ContentCursor::ContentCursor(ContentCursor&&) noexcept = default;

std::size_t ContentCursor::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
    if (offset >= size_ || length == 0) return 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    if (!compressed_) return ReadStored(offset, buffer, length);
    if (!inflater_ || offset < produced_) Restart();
    if (produced_ < offset) {
        std::vector<unsigned char> skipped(static_cast<std::size_t>(std::min<std::uint64_t>(offset - produced_, kSkipSize)));
        while (produced_ < offset) {
            Inflate(skipped.data(), static_cast<std::size_t>(std::min<std::uint64_t>(offset - produced_, skipped.size())));
        }
    }
    return Inflate(buffer, length);
}

std::size_t ContentCursor::ReadStored(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
    if (offset_ > UINT64_MAX - offset) ThrowShortVolume(size_);
    if (ReadVolumeChunk(fd_, buffer, length, offset_ + offset, volumePath_) < length) ThrowShortVolume(size_);
    return length;
}

void ContentCursor::Restart() {
    inflater_ = std::make_unique<Inflater>();
    input_.resize(kInputSize);
    inputPosition_ = offset_;
    volumeEnded_ = false;
    produced_ = 0;
    streamEnded_ = false;
    failure_.reset();
}

// More compressed input once the inflater has used what it had, as far as
// the volume goes.
void ContentCursor::Refill() {
    z_stream& stream = inflater_->Stream;
    if (stream.avail_in != 0 || volumeEnded_) return;
    const std::size_t got = ReadVolumeChunk(fd_, input_.data(), input_.size(), inputPosition_, volumePath_);
    inputPosition_ += got;
    volumeEnded_ = got < input_.size();
    stream.next_in = input_.data();
    stream.avail_in = static_cast<uInt>(got);
}

// Reads compressed input from the block's offset on, as far as the volume
// goes, and never inflates past Size: bytes after it are no content.
std::size_t ContentCursor::Inflate(unsigned char* buffer, std::size_t length) {
    if (failure_) throw DataError(*failure_);
    z_stream& stream = inflater_->Stream;
    std::size_t filled = 0;
    while (filled < length && produced_ < size_) {
        Refill();
        const auto room = static_cast<uInt>(std::min<std::uint64_t>(length - filled, kInputSize));
        stream.next_out = buffer + filled;
        stream.avail_out = room;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = room - stream.avail_out;
        filled += got;
        produced_ += got;
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            failure_ = fmt::format("corrupt compressed data ({})", stream.msg ? stream.msg : "need dictionary");
        } else if (produced_ < size_ && status == Z_STREAM_END) {
            failure_ = fmt::format("the compressed data inflates to {} of {} bytes", produced_, size_);
        } else if (produced_ < size_ && stream.avail_in == 0 && volumeEnded_ && got == 0) {
            failure_ = ShortVolumeMessage(size_);
        }
        // What came out before the fault is delivered first and the next read
        // fails; a fault found with the last byte (its checksum) fails this one.
        if (failure_) return filled > 0 && produced_ < size_ ? filled : throw DataError(*failure_);
        streamEnded_ = status == Z_STREAM_END;
    }
    if (produced_ == size_) VerifyStreamEnd();
    return filled;
}

// A stream that ends right after Size bytes is read to its end, as
// extraction reads it, so that its checksum catches damage the inflater alone
// does not notice; the read that reaches the end fails then. A stream that
// goes on past Size is cut there.
void ContentCursor::VerifyStreamEnd() {
    z_stream& stream = inflater_->Stream;
    unsigned char beyond = 0;
    while (!streamEnded_) {
        Refill();
        stream.next_out = &beyond;
        stream.avail_out = 1;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            failure_ = fmt::format("corrupt compressed data ({})", stream.msg ? stream.msg : "need dictionary");
            throw DataError(*failure_);
        }
        streamEnded_ = status == Z_STREAM_END || stream.avail_out == 0 || (stream.avail_in == 0 && volumeEnded_);
    }
}

}  // namespace zendrel
