// An entry's content read at offsets of one's choosing: stored blocks
// straight from the volume, compressed ones inflated as far as asked and kept
// going from there, so reading front to back inflates the block once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeFile.h"
#include "volume/R3PakCls.h"

namespace zendrel {

struct Inflater;

class ContentCursor {
public:
    // Reads from the open volume Fd, named VolumePath in errors; the entry's
    // fields are copied, the descriptor is borrowed.
    ContentCursor(NativeFile fd, std::string volumePath, const TR3PakEntry& entry);
    ~ContentCursor();
    ContentCursor(ContentCursor&&) noexcept;
    ContentCursor(const ContentCursor&) = delete;
    ContentCursor& operator=(const ContentCursor&) = delete;

    std::uint64_t Size() const { return size_; }

    // Up to Length bytes of the content from Offset on; fewer only where the
    // content ends. An offset before the last one read inflates anew from the
    // start. Throws DataError when the volume cannot give the bytes asked
    // for, as extraction would fail on them, and IoError when reading fails.
    std::size_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);

private:
    std::size_t ReadStored(std::uint64_t offset, unsigned char* buffer, std::size_t length);
    std::size_t Inflate(unsigned char* buffer, std::size_t length);
    void VerifyStreamEnd();
    void Refill();
    void Restart();

    NativeFile fd_;
    std::string volumePath_;
    std::uint64_t offset_;
    std::uint64_t size_;
    bool compressed_;
    std::unique_ptr<Inflater> inflater_;
    std::vector<unsigned char> input_;
    std::uint64_t inputPosition_ = 0;
    bool volumeEnded_ = false;
    std::uint64_t produced_ = 0;  // content bytes inflated so far
    bool streamEnded_ = false;    // or cut after Size bytes: nothing more is read
    std::optional<std::string> failure_;
};

// Up to Count bytes of the volume Fd at Offset; an offset past what a file
// can hold reads as its end.
std::size_t ReadVolumeChunk(NativeFile fd, unsigned char* buffer, std::size_t count, std::uint64_t offset,
                            const std::string& volumePath);

std::string ShortVolumeMessage(std::uint64_t size);
[[noreturn]] void ThrowShortVolume(std::uint64_t size);

}  // namespace zendrel
