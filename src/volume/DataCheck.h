// Every data block of a volume read as an extraction would read it, nothing written.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/WorkerPool.h"
#include "volume/Operation.h"
#include "volume/R3PakCls.h"

namespace zendrel {

// A block that is not exactly what its record says is an error naming its
// entry, and the check goes on with the next; bytes after a complete stream,
// or a block that would extract as its zlib stream rather than the file,
// are a warning. Each file is a step for Sink, which may stop the check
// (OperationStopped). IoError when the volume cannot be read at all.
// Threads workers read and inflate the blocks; the messages are those of one.
void CheckVolumeData(const std::string& volumePath, const TR3PakEntry& root, const CodePage& codes,
                     OperationSink& sink, unsigned threads = WorkerPool::DefaultThreads());

// What the check will go through under Root: its files that are not marked as deleted.
OperationTotals CountDataToCheck(const TR3PakEntry& root);

}  // namespace zendrel
