/*
 * Gathers small writes and sends them out at explicit offsets, flushed_ being where the buffer's
 * first byte belongs. Nothing flushes on destruction, so the owner must call Flush last.
 */
#include "platform/BufferedOutput.h"

#include "platform/FileHandle.h"

namespace zendrel {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

BufferedOutput::BufferedOutput(NativeFile fd, std::string fileName) : fd_(fd), fileName_(std::move(fileName)) {
    buffer_.reserve(kBufferSize);
}

void BufferedOutput::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Flushing first keeps the bytes in order when a large piece then bypasses the buffer.
    if (buffer_.size() + length > kBufferSize) Flush();
    if (length >= kBufferSize) {
        zendrel::WriteAt(fd_, bytes, length, flushed_, fileName_);
        flushed_ += length;
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + length);
}

void BufferedOutput::Flush() {
    if (buffer_.empty()) return;
    zendrel::WriteAt(fd_, buffer_.data(), buffer_.size(), flushed_, fileName_);
    // Reached only after a successful write, so a throw leaves the pending bytes and Position as
    // they were.
    flushed_ += buffer_.size();
    buffer_.clear();
}

void BufferedOutput::WriteAt(std::uint64_t offset, const void* data, std::size_t length) {
    // Otherwise a later Flush could overwrite these bytes with older pending ones.
    Flush();
    zendrel::WriteAt(fd_, data, length, offset, fileName_);
}

}  // namespace zendrel
