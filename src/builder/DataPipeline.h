// The data area of a volume being built: file blocks written back to back in
// table order, while workers read and compress the files ahead of their turn.
#pragma once

#include <cstdint>
#include <string>

#include "builder/R3PakDirEntry.h"
#include "platform/BufferedOutput.h"
#include "platform/OrderedPipeline.h"
#include "volume/Operation.h"

namespace zendrel {

class DataPipeline {
public:
    // Table is where each file's record stands; its Offset and StoredSize are
    // filled in once the block is written. Level is zlib's, 1 to 9.
    // Each block written is one step of progress for Sink, which is asked
    // before each file whether to stop.
    DataPipeline(BufferedOutput& volume, std::string& table, unsigned threads, int level, OperationSink& sink);
    ~DataPipeline();

    // Queues the file's block; TablePosition is where its Offset field is.
    // Throws OperationStopped when Sink asks for a stop.
    void Add(TR3PakDirEntry& entry, bool compress, std::size_t tablePosition);
    // Writes every queued block; throws the first failure in table order.
    void Finish();

private:
    struct Block;

    void Write(Block& block);
    void StoreRawInstead(const Block& block);

    BufferedOutput& volume_;
    std::string& table_;
    int level_;
    OperationSink& sink_;
    StepCounter steps_;
    OrderedPipeline queue_;  // last, so its workers end before what they use
};

}  // namespace zendrel
