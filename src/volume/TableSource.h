// Sequential reads of a volume's file table through one large buffer, so
// that reading a table of many small fields costs few system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/NativeFile.h"
#include <vector>

namespace zendrel {

class TableSource {
public:
    TableSource(NativeFile fd, std::string fileName, std::uint64_t position, std::uint64_t fileSize);

    // Delivers up to Count bytes from the current position and advances past
    // them. Error is the errno of a failed read, 0 when the file ended first.
    std::size_t Read(void* buffer, std::size_t count, int& error);

    // Bytes between the position and the end of the file.
    std::uint64_t Remaining() const { return position_ < fileSize_ ? fileSize_ - position_ : 0; }

private:
    bool Refill(int& error);
    std::size_t ReadFile(void* buffer, std::size_t count, int& error);

    NativeFile fd_;
    std::string fileName_;
    std::uint64_t position_;
    std::uint64_t fileSize_;
    std::vector<unsigned char> buffer_;
    std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
    std::size_t bufferLength_ = 0;
};

}  // namespace zendrel
