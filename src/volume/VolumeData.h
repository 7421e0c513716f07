// The content of a volume's file entries: stored blocks copied, compressed
// blocks inflated, always exactly Size bytes, in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "volume/ContentCursor.h"
#include "platform/FileHandle.h"
#include "volume/R3PakCls.h"

struct libdeflate_decompressor;

namespace zendrel {

class VolumeData {
public:
    using Sink = std::function<void(const unsigned char* data, std::size_t length)>;

    // Opens the volume for reading, denying writers; throws IoError.
    explicit VolumeData(const std::string& volumePath);
    ~VolumeData();
    VolumeData(const VolumeData&) = delete;
    VolumeData& operator=(const VolumeData&) = delete;

    // Hands the entry's Size bytes of content, or the first Limit of them,
    // to Sink in consecutive pieces. Throws DataError when the volume cannot
    // deliver them, IoError when reading fails. Inflated output beyond them
    // is never produced.
    void ReadContent(const TR3PakEntry& entry, const Sink& sink, std::uint64_t limit = UINT64_MAX);

    // The same into an empty open file, written from its start; stored
    // blocks are copied inside the kernel where the file system allows it.
    // Write failures throw IoError naming TargetName.
    void WriteContent(const TR3PakEntry& entry, NativeFile fd, const std::string& targetName);

    // A reader of the entry's content at any offset, on this volume's
    // descriptor; it must not outlive this object.
    ContentCursor Cursor(const TR3PakEntry& entry) const;

private:
    void CopyStored(std::uint64_t offset, std::uint64_t size, std::uint64_t wanted, const Sink& sink);
    bool InflateWhole(const TR3PakEntry& entry, const Sink& sink);
    void InflateStreaming(const TR3PakEntry& entry, std::uint64_t wanted, const Sink& sink);
    std::size_t ReadChunk(unsigned char* buffer, std::size_t count, std::uint64_t offset);

    std::string path_;
    FileHandle handle_;
    libdeflate_decompressor* decompressor_ = nullptr;
    std::vector<unsigned char> input_;
    std::vector<unsigned char> output_;
};

}  // namespace zendrel
