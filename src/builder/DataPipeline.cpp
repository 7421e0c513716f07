#include "builder/DataPipeline.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;
// Files up to this size are read and compressed whole by a worker; larger
// ones stream through the writing thread at their turn.
constexpr std::uint64_t kWholeFileLimit = 16 << 20;
// What the queued blocks may hold in memory at once.
constexpr std::uint64_t kMaxPendingBytes = 64 << 20;
constexpr std::size_t kMaxPendingBlocks = 512;

using ChunkSink = std::function<void(const unsigned char* data, std::size_t length)>;

// A file written to while it was read would be packed torn: its size and
// modification time after reading must still be those of the listing.
void RequireUnchanged(const FileHandle& source, const TR3PakDirEntry& entry) {
    const FileStatus status = StatusOf(source.Get());
    if (status.Kind == FileKind::Missing) throw IoError(entry.FileName, "cannot read", status.Error);
    if (status.Size != entry.Size || status.LastWriteTime != entry.LastWriteTime) {
        throw IoError(entry.FileName, "cannot be packed", "it changed while it was read");
    }
}

// Hands exactly Size bytes of the source to Sink; a file that has grown,
// shrunk or been written to meanwhile stops the build.
void ReadSource(const TR3PakDirEntry& entry, const ChunkSink& sink) {
    const FileHandle source = OpenListedFile(entry.FileName);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(entry.Size, kChunkSize)));
    std::uint64_t done = 0;
    while (done < entry.Size) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(entry.Size - done, buffer.size()));
        const std::size_t got = ReadAt(source.Get(), buffer.data(), want, done, entry.FileName);
        if (got < want) throw IoError(entry.FileName, "cannot read", "the file is shorter than when it was listed");
        sink(buffer.data(), got);
        done += got;
    }
    RequireUnchanged(source, entry);
}

// One zlib stream (window 15, memory level 8, default strategy; level 6 is
// the default's) fed in pieces; its bytes do not depend on how the input is
// cut. Kept from one stream to the next in a pool the workers share: setting
// zlib and the output buffer up costs more than compressing a small file. A
// pool rather than one for each thread, since objects of a thread's own are
// destroyed at its exit, which not every system's C++ runtime does right.
class Deflater {
public:
    explicit Deflater(int level) : level_(level), buffer_(kChunkSize) {
        if (deflateInit2(&stream_, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // One of the pool or a new one, ready for a new stream to Out.
    static std::unique_ptr<Deflater> Start(int level, ChunkSink out) {
        std::unique_ptr<Deflater> deflater = Pool().Take(level);
        if (!deflater) {
            deflater = std::make_unique<Deflater>(level);
        } else if (deflateReset(&deflater->stream_) != Z_OK) {
            throw std::runtime_error("zlib: deflate failed");
        }
        deflater->out_ = std::move(out);
        return deflater;
    }
    // Back into the pool, once its stream is finished.
    static void Keep(std::unique_ptr<Deflater> deflater) {
        deflater->out_ = nullptr;
        Pool().Give(std::move(deflater));
    }

    void Write(const unsigned char* data, std::size_t length) { Run(data, length, Z_NO_FLUSH); }
    void Finish() { Run(nullptr, 0, Z_FINISH); }

private:
    void Run(const unsigned char* data, std::size_t length, int flush) {
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        do {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("zlib: deflate failed");
            out_(buffer_.data(), buffer_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    class Idle {
    public:
        std::unique_ptr<Deflater> Take(int level) {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto found = std::find_if(idle_.begin(), idle_.end(),
                                            [level](const auto& each) { return each->level_ == level; });
            if (found == idle_.end()) return nullptr;
            std::unique_ptr<Deflater> deflater = std::move(*found);
            idle_.erase(found);
            return deflater;
        }
        void Give(std::unique_ptr<Deflater> deflater) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (idle_.size() < kMaxIdle) idle_.push_back(std::move(deflater));
        }

    private:
        static constexpr std::size_t kMaxIdle = 64;
        std::mutex mutex_;
        std::vector<std::unique_ptr<Deflater>> idle_;
    };
    static Idle& Pool() {
        static Idle pool;
        return pool;
    }

    int level_;
    ChunkSink out_;
    z_stream stream_{};
    std::vector<unsigned char> buffer_;
};

// The block of a file as its content, raw or as one zlib stream.
void ProduceBlock(const TR3PakDirEntry& entry, bool compress, int level, const ChunkSink& out) {
    if (!compress) return ReadSource(entry, out);
    std::unique_ptr<Deflater> deflater = Deflater::Start(level, out);
    ReadSource(entry, [&deflater](const unsigned char* data, std::size_t length) { deflater->Write(data, length); });
    deflater->Finish();
    Deflater::Keep(std::move(deflater));
}

void PatchU64(std::string& table, std::size_t position, std::uint64_t value) {
    std::memcpy(table.data() + position, &value, sizeof value);
}

void PatchU32(std::string& table, std::size_t position, std::uint32_t value) {
    std::memcpy(table.data() + position, &value, sizeof value);
}

// Where the record's other fields stand, from its Offset field.
constexpr std::size_t kAttributesBeforeOffset = 4;
constexpr std::size_t kUnknown2AfterOffset = 28;

}  // namespace

struct DataPipeline::Block {
    TR3PakDirEntry* Entry;
    bool Compress;
    std::size_t TablePosition;
    bool Ahead;  // produced by a worker into Bytes
    std::vector<unsigned char> Bytes;
};

DataPipeline::DataPipeline(BufferedOutput& volume, std::string& table, unsigned threads, int level, OperationSink& sink)
    : volume_(volume),
      table_(table),
      level_(level),
      sink_(sink),
      queue_(threads, {kMaxPendingBlocks, kMaxPendingBytes}) {}

DataPipeline::~DataPipeline() = default;

void DataPipeline::Add(TR3PakDirEntry& entry, bool compress, std::size_t tablePosition) {
    steps_.PollStop(sink_);
    auto block = std::make_shared<Block>(Block{&entry, compress, tablePosition, false, {}});
    block->Ahead = entry.Size > 0 && entry.Size <= kWholeFileLimit;
    std::function<void()> produce;
    if (block->Ahead) {
        produce = [block, level = level_] {
            ProduceBlock(*block->Entry, block->Compress, level,
                         [&block](const unsigned char* data, std::size_t length) {
                             block->Bytes.insert(block->Bytes.end(), data, data + length);
                         });
        };
    }
    queue_.Add(
        std::move(produce), [this, block] { Write(*block); }, block->Ahead ? entry.Size : 0);
}

void DataPipeline::Finish() { queue_.Drain(); }

void DataPipeline::Write(Block& block) {
    // Asked again here, since workers run ahead of what is written.
    steps_.PollStop(sink_);
    TR3PakDirEntry& entry = *block.Entry;
    entry.Offset = volume_.Position();
    if (block.Ahead) {
        volume_.Write(block.Bytes.data(), block.Bytes.size());
        block.Bytes = {};
    } else if (entry.Size > 0) {
        ProduceBlock(entry, block.Compress, level_,
                     [this](const unsigned char* data, std::size_t length) { volume_.Write(data, length); });
    }
    entry.StoredSize = volume_.Position() - entry.Offset;
    PatchU64(table_, block.TablePosition, entry.Offset);
    PatchU64(table_, block.TablePosition + 8, entry.StoredSize);
    if (block.Compress && entry.StoredSize == entry.Size) StoreRawInstead(block);
    steps_.Step();
    sink_.Advance(entry.Size);
}

// A stream exactly as long as the file would be read back as stored data,
// so the file itself takes its place, which is just as long, and the record
// becomes that of a stored file.
void DataPipeline::StoreRawInstead(const Block& block) {
    const TR3PakDirEntry& entry = *block.Entry;
    std::uint64_t position = entry.Offset;
    ReadSource(entry, [this, &position](const unsigned char* data, std::size_t length) {
        volume_.WriteAt(position, data, length);
        position += length;
    });
    std::uint32_t attributes = 0;
    std::memcpy(&attributes, table_.data() + block.TablePosition - kAttributesBeforeOffset, sizeof attributes);
    PatchU32(table_, block.TablePosition - kAttributesBeforeOffset, attributes & ~AttrCompressed);
    PatchU32(table_, block.TablePosition + kUnknown2AfterOffset, 0);
}

}  // namespace zendrel
