// Sequential writes through one large buffer, for files built from many
// small pieces. Every failure throws IoError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/NativeFile.h"

namespace zendrel {

class BufferedOutput {
public:
    BufferedOutput(NativeFile fd, std::string fileName);

    void Write(const void* data, std::size_t length);
    // The position the next Write lands on.
    std::uint64_t Position() const { return flushed_ + buffer_.size(); }
    void Flush();
    // Writes at an absolute position, after flushing what is pending.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t length);

private:
    NativeFile fd_;
    std::string fileName_;
    std::vector<unsigned char> buffer_;
    std::uint64_t flushed_ = 0;
};

}  // namespace zendrel
