// Whether a file entry's data block is exactly what its record says: inside
// the file, a stored block of Size bytes, or one complete zlib stream that
// ends within StoredSize and inflates to exactly Size bytes. Extraction is
// more forgiving (it writes Size bytes of whatever inflates); the check
// reports every way a block departs from its record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "volume/R3PakCls.h"

struct libdeflate_decompressor;

namespace zendrel {

struct BlockFinding {
    TR3PakMessageKind Kind;
    // Without the entry's name. Errors: "the compressed data inflates to 5
    // of 10 bytes"; warnings follow "Data block": "has 3 bytes after ...".
    std::string Reason;
};

class BlockCheck {
public:
    // Opens the volume for reading, denying writers; throws IoError.
    explicit BlockCheck(const std::string& volumePath);
    ~BlockCheck();
    BlockCheck(const BlockCheck&) = delete;
    BlockCheck& operator=(const BlockCheck&) = delete;

    // What is wrong with the block of a file entry; nothing for a sound one.
    // Throws IoError when the volume cannot be read.
    std::vector<BlockFinding> Check(const TR3PakEntry& entry);

private:
    struct StreamOutcome;
    void ReadBlock(const TR3PakEntry& entry, std::vector<BlockFinding>& findings);
    bool InflateWhole(const TR3PakEntry& entry, std::vector<BlockFinding>& findings);
    void InflateStreaming(const TR3PakEntry& entry, std::vector<BlockFinding>& findings);
    StreamOutcome Inflate(const TR3PakEntry& entry);
    bool IsStreamReadAsStored(const TR3PakEntry& entry);
    std::size_t Read(std::size_t count, std::uint64_t offset);

    std::string path_;
    FileHandle handle_;
    std::uint64_t fileSize_ = 0;
    libdeflate_decompressor* decompressor_ = nullptr;
    std::vector<unsigned char> input_;
    std::vector<unsigned char> output_;
};

}  // namespace zendrel
