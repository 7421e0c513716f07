#include "volume/BlockCheck.h"

#include <algorithm>

#include <fmt/format.h>
#include <libdeflate.h>

#include "volume/Inflater.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

// Blocks up to this size are inflated in one call; larger ones stream
// through buffers of kChunkSize, so memory stays bounded whatever the volume holds.
constexpr std::uint64_t kWholeBlockLimit = 16 << 20;
constexpr std::size_t kChunkSize = 1 << 20;

BlockFinding Error(std::string reason) { return {TR3PakMessageKind::mkError, std::move(reason)}; }

BlockFinding TrailingBytes(std::uint64_t count) {
    return {TR3PakMessageKind::mkWarning, fmt::format("has {} bytes after the end of its compressed stream", count)};
}

}  // namespace

// How the stream in a block of StoredSize bytes ended, with output counted
// up to one chunk past Size: enough to tell "more than Size" apart.
struct BlockCheck::StreamOutcome {
    enum class End { Complete, Corrupt, Unended, TooLong } How = End::Complete;
    std::uint64_t Produced = 0;
    std::uint64_t Trailing = 0;  // bytes of the block after a complete stream
    std::string Reason;          // zlib's, for Corrupt
};

BlockCheck::BlockCheck(const std::string& volumePath) : path_(volumePath) {
    handle_ = OpenSharedRead(volumePath);
    fileSize_ = FileSizeOf(handle_.Get(), volumePath);
    decompressor_ = libdeflate_alloc_decompressor();
    if (decompressor_ == nullptr) throw std::bad_alloc();
}

BlockCheck::~BlockCheck() { libdeflate_free_decompressor(decompressor_); }

std::size_t BlockCheck::Read(std::size_t count, std::uint64_t offset) {
    if (input_.size() < count) input_.resize(count);
    return ReadAt(handle_.Get(), input_.data(), count, offset, path_);
}

std::vector<BlockFinding> BlockCheck::Check(const TR3PakEntry& entry) {
    std::vector<BlockFinding> findings;
    if (entry.Size == 0 && entry.StoredSize == 0) return findings;
    const bool compressed = entry.IsCompressed();
    if (!compressed && entry.StoredSize != entry.Size) {
        findings.push_back(
            Error(fmt::format("a stored block of {} bytes for a file of {} bytes", entry.StoredSize, entry.Size)));
    } else if (entry.Offset < kHeaderSize) {
        findings.push_back(Error(fmt::format("the block at 0x{:016X} begins inside the volume header", entry.Offset)));
    } else if (entry.StoredSize > fileSize_ || entry.Offset > fileSize_ - entry.StoredSize) {
        findings.push_back(Error(fmt::format("the block at 0x{:016X} of {} bytes runs past the end of the file ({} bytes)",
                                             entry.Offset, entry.StoredSize, fileSize_)));
    } else {
        ReadBlock(entry, findings);
    }
    return findings;
}

void BlockCheck::ReadBlock(const TR3PakEntry& entry, std::vector<BlockFinding>& findings) {
    if (entry.IsCompressed()) {
        if (!InflateWhole(entry, findings)) InflateStreaming(entry, findings);
        return;
    }
    for (std::uint64_t done = 0; done < entry.StoredSize;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(entry.StoredSize - done, kChunkSize));
        if (Read(want, entry.Offset + done) < want) {
            findings.push_back(Error(fmt::format("the volume ends before {} bytes could be read", entry.Size)));
            return;
        }
        done += want;
    }
    if (IsStreamReadAsStored(entry)) {
        findings.push_back({TR3PakMessageKind::mkWarning, "is a zlib stream of the file's size, but reads as stored data"});
    }
}

// The fast path for blocks that hold one complete stream of exactly Size
// bytes; anything else is left to the streaming path to tell what is wrong.
bool BlockCheck::InflateWhole(const TR3PakEntry& entry, std::vector<BlockFinding>& findings) {
    if (entry.StoredSize > kWholeBlockLimit || entry.Size > kWholeBlockLimit) return false;
    const auto stored = static_cast<std::size_t>(entry.StoredSize);
    if (Read(stored, entry.Offset) < stored) return false;
    output_.resize(static_cast<std::size_t>(entry.Size));
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor_, input_.data(), stored, output_.data(),
                                                                   output_.size(), &consumed, &produced);
    if (result != LIBDEFLATE_SUCCESS || produced != output_.size()) return false;
    if (consumed < stored) {
        findings.push_back(TrailingBytes(stored - consumed));
    }
    return true;
}

// Inflates the block's StoredSize bytes from Offset, never reading past them.
BlockCheck::StreamOutcome BlockCheck::Inflate(const TR3PakEntry& entry) {
    Inflater inflater;
    z_stream& stream = inflater.Stream;
    output_.resize(kChunkSize);
    StreamOutcome outcome;
    std::uint64_t consumed = 0;
    for (;;) {
        if (stream.avail_in == 0 && consumed < entry.StoredSize) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(entry.StoredSize - consumed, kChunkSize));
            if (Read(want, entry.Offset + consumed) < want) {
                outcome.How = StreamOutcome::End::Unended;
                return outcome;
            }
            consumed += want;
            stream.next_in = input_.data();
            stream.avail_in = static_cast<uInt>(want);
        }
        stream.next_out = output_.data();
        stream.avail_out = static_cast<uInt>(output_.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        outcome.Produced += output_.size() - stream.avail_out;
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            outcome.How = StreamOutcome::End::Corrupt;
            outcome.Reason = stream.msg != nullptr ? stream.msg : "needs a preset dictionary";
            return outcome;
        }
        if (outcome.Produced > entry.Size) {
            outcome.How = StreamOutcome::End::TooLong;
            return outcome;
        }
        if (status == Z_STREAM_END) {
            outcome.Trailing = entry.StoredSize - consumed + stream.avail_in;
            return outcome;
        }
        if (stream.avail_in == 0 && consumed == entry.StoredSize && stream.avail_out != 0) {
            outcome.How = StreamOutcome::End::Unended;
            return outcome;
        }
    }
}

void BlockCheck::InflateStreaming(const TR3PakEntry& entry, std::vector<BlockFinding>& findings) {
    const StreamOutcome outcome = Inflate(entry);
    switch (outcome.How) {
        case StreamOutcome::End::Corrupt:
            findings.push_back(Error(fmt::format("corrupt compressed data ({})", outcome.Reason)));
            return;
        case StreamOutcome::End::TooLong:
            findings.push_back(Error(fmt::format("the compressed data inflates to more than {} bytes", entry.Size)));
            return;
        case StreamOutcome::End::Unended:
            findings.push_back(Error(
                fmt::format("the compressed stream does not end within the block's {} bytes", entry.StoredSize)));
            return;
        case StreamOutcome::End::Complete: break;
    }
    if (outcome.Produced < entry.Size) {
        findings.push_back(
            Error(fmt::format("the compressed data inflates to {} of {} bytes", outcome.Produced, entry.Size)));
    } else if (outcome.Trailing > 0) {
        findings.push_back(TrailingBytes(outcome.Trailing));
    }
}

// A block that reads as stored data because its StoredSize equals Size,
// though the compressed bit is set, may in fact be one complete zlib stream
// inflating to exactly Size bytes: extracted, it gives the stream, not the file.
bool BlockCheck::IsStreamReadAsStored(const TR3PakEntry& entry) {
    if ((entry.Attributes & AttrCompressed) == 0 || entry.StoredSize != entry.Size) return false;
    const StreamOutcome outcome = Inflate(entry);
    return outcome.How == StreamOutcome::End::Complete && outcome.Produced == entry.Size && outcome.Trailing == 0;
}

}  // namespace zendrel
