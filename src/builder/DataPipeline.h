// The data area of a volume being built: file blocks written back to back in
// table order, while workers read and compress the files ahead of their turn.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "builder/R3PakDirEntry.h"
#include "platform/BufferedOutput.h"
#include "platform/WorkerPool.h"

namespace zendrel {

class DataPipeline {
public:
    // Table is where each file's record stands; its Offset and StoredSize are
    // filled in once the block is written. Level is zlib's, 1 to 9.
    DataPipeline(BufferedOutput& volume, std::string& table, unsigned threads, int level);
    ~DataPipeline();

    // Queues the file's block; TablePosition is where its Offset field is.
    void Add(TR3PakDirEntry& entry, bool compress, std::size_t tablePosition);
    // Writes every queued block; throws the first failure in table order.
    void Finish();

private:
    struct Block;

    void WriteReady(bool waitForFirst);
    void Write(Block& block);
    void StoreRawInstead(const Block& block);
    void Abandon();

    BufferedOutput& volume_;
    std::string& table_;
    std::deque<std::unique_ptr<Block>> pending_;
    std::uint64_t pendingBytes_ = 0;
    int level_;
    WorkerPool pool_;  // last, so its threads end before what they use
};

}  // namespace zendrel
