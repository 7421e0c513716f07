// Writes a new volume from a scanned source tree.
#pragma once

#include <string>

#include "builder/R3PakDirEntry.h"
#include "platform/WorkerPool.h"
#include "volume/Operation.h"

namespace zendrel {

class BufferedOutput;
class DataPipeline;

class TR3PakDirVolume {
public:
    // The root gets the current time in all three of its times. Threads
    // workers read and compress files ahead; the bytes written do not depend
    // on their number.
    explicit TR3PakDirVolume(BuildOptions options = {}, unsigned threads = WorkerPool::DefaultThreads());

    TR3PakDirEntry& Root() { return root_; }
    const BuildOptions& Options() const { return options_; }

    // Writes the whole volume to FileName. The volume is built beside it and
    // replaces it only when complete: on any failure, which throws, and on a
    // stop, an earlier file of that name is left as it was. Sink hears each
    // entry's Name as its record is written and a step for every file.
    void SaveToFile(const std::string& fileName, OperationSink& sink);

    // One string of the format: length, bytes, and a 0 unless empty.
    static void WriteString(std::string& stream, const std::string& text);

private:
    void WriteTable(DataPipeline& data, std::string& table, OperationSink& sink);
    void WriteEntry(TR3PakDirEntry& entry, DataPipeline& data, std::string& table, OperationSink& sink);

    BuildOptions options_;
    unsigned threads_;
    TR3PakDirEntry root_{nullptr};
};

}  // namespace zendrel
