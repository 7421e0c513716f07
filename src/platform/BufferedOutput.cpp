#include "platform/BufferedOutput.h"

#include <unistd.h>

#include <cerrno>

#include "platform/IoError.h"

namespace zendrel {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

BufferedOutput::BufferedOutput(int fd, std::string fileName) : fd_(fd), fileName_(std::move(fileName)) {
    buffer_.reserve(kBufferSize);
}

void BufferedOutput::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (buffer_.size() + length > kBufferSize) Flush();
    if (length >= kBufferSize) {
        WriteAll(bytes, length, flushed_);
        flushed_ += length;
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + length);
}

void BufferedOutput::Flush() {
    if (buffer_.empty()) return;
    WriteAll(buffer_.data(), buffer_.size(), flushed_);
    flushed_ += buffer_.size();
    buffer_.clear();
}

void BufferedOutput::WriteAt(std::uint64_t offset, const void* data, std::size_t length) {
    Flush();
    WriteAll(data, length, offset);
}

void BufferedOutput::WriteAll(const void* data, std::size_t length, std::uint64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t wrote = ::pwrite(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw IoError(fileName_, "cannot write", errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace zendrel
