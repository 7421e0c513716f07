// Files of a chain written to standard output one after another, as cat
// writes them: workers read and inflate the files ahead, within a bound of
// memory, while the bytes and the messages go out in the order given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/CliContext.h"
#include "platform/OrderedPipeline.h"
#include "volume/ContentReaders.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

class ContentWriter {
public:
    // Opens every volume of Chain; IoError when one cannot be read.
    ContentWriter(const VolumeChain& chain, CliContext& context);

    // A damaged block is an error naming the file, and the next file
    // follows; what came out of it before the fault is written. IoError
    // when standard output or a volume fails.
    void Write(const TR3PakEntry& entry);
    // An error told on stderr once the files before it are written.
    void ReportError(const std::string& text);
    // Writes what is still queued.
    void Finish();

private:
    struct Ahead;

    void Read(const TR3PakEntry& entry, Ahead& ahead);
    void Stream(const TR3PakEntry& entry);

    const VolumeChain& chain_;
    CliContext& context_;
    ContentReaders readers_;
    OrderedPipeline queue_;  // last, so its workers end before what they use
};

}  // namespace zendrel::cli
