/*
 * Reads a file forward from a starting position, serving small requests out of a buffer of at most
 * 1 MiB. Read copies from the buffer while position_ lies inside it and calls Refill when it does
 * not. position_ moves only in Read, so bufferStart_ and bufferLength_ are all that tie the buffer
 * to the file.
 */
#include "volume/TableSource.h"

#include <algorithm>
#include <cstring>

#include "platform/FileHandle.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

TableSource::TableSource(NativeFile fd, std::string fileName, std::uint64_t position, std::uint64_t fileSize)
    : fd_(fd), fileName_(std::move(fileName)), position_(position), fileSize_(fileSize) {}

// A failed read is reported by its errno, as a fault of the file.
std::size_t TableSource::ReadFile(void* buffer, std::size_t count, int& error) {
    try {
        return ReadAt(fd_, buffer, count, position_, fileName_);
    } catch (const IoError& failure) {
        error = failure.Error();
        return 0;
    }
}

bool TableSource::Refill(int& error) {
    // A small table needs no more buffer than it has bytes.
    if (buffer_.empty())
        buffer_.resize(static_cast<std::size_t>(std::clamp<std::uint64_t>(Remaining(), 1, kBufferSize)));
    bufferStart_ = position_;
    bufferLength_ = ReadFile(buffer_.data(), buffer_.size(), error);
    // Zero bytes mean the end of the file or a failed read; only error tells the two apart.
    return bufferLength_ > 0;
}

std::size_t TableSource::Read(void* buffer, std::size_t count, int& error) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    error = 0;
    while (done < count) {
        // Before the first Refill bufferLength_ is 0, so the range is empty and the test fails at
        // any position.
        const bool inBuffer = position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_;
        if (!inBuffer) {
            // Large strings bypass the buffer instead of passing through it.
            if (count - done >= kBufferSize) {
                // What the buffer already held has been copied by now, so this read continues
                // right behind it.
                const std::size_t got = ReadFile(out + done, count - done, error);
                done += got;
                position_ += got;
                break;
            }
            if (!Refill(error)) break;
        }
        const std::size_t offset = static_cast<std::size_t>(position_ - bufferStart_);
        const std::size_t take = std::min(count - done, bufferLength_ - offset);
        std::memcpy(out + done, buffer_.data() + offset, take);
        done += take;
        position_ += take;
    }
    return done;
}

}  // namespace zendrel
