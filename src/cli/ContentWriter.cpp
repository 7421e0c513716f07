/*
 * Writes files of a chain to standard output in the order asked, while workers read the smaller
 * ones ahead. Each file is queued as a step that may run early and a step that runs at its turn;
 * output and messages belong to the second, so an error appears right after the bytes of its file.
 * The steps hold references to the entries, so the chain must stay alive until Finish has drained
 * the queue.
 */
#include "cli/ContentWriter.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "cli/CheckReport.h"
#include "platform/IoError.h"

namespace zendrel::cli {

namespace {

// Files up to this size are inflated ahead into memory; a larger one is
// streamed at its turn, which holds a chunk of it at a time.
constexpr std::uint64_t kLargestAhead = 4 << 20;
// The byte limit is reached by 16 files of 4 MiB; the count limits the queue when files are tiny
// or empty.
constexpr std::size_t kPendingFiles = 1024;
constexpr std::uint64_t kPendingBytes = 64 << 20;

void ToStdout(const unsigned char* bytes, std::size_t length) {
    if (std::fwrite(bytes, 1, length, stdout) != length) throw IoError("standard output", "cannot write", errno);
}

}  // namespace

struct ContentWriter::Ahead {
    std::string Bytes;
    std::optional<std::string> Damage;  // what stopped the reading, after Bytes
};

ContentWriter::ContentWriter(const VolumeChain& chain, CliContext& context)
    : chain_(chain),
      context_(context),
      queue_(context.Threads() > 1 ? context.Threads() : 0, {kPendingFiles, kPendingBytes}) {
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) readers_.Take(chain, volume);
}

void ContentWriter::Write(const TR3PakEntry& entry) {
    if (entry.Size > kLargestAhead) {
        queue_.Add({}, [this, &entry] { Stream(entry); });
        return;
    }
    // Shared by both steps, so the buffer lives until the later one has written it.
    auto ahead = std::make_shared<Ahead>();
    queue_.Add([this, &entry, ahead] { Read(entry, *ahead); },
               [this, &entry, ahead] {
                   ToStdout(reinterpret_cast<const unsigned char*>(ahead->Bytes.data()), ahead->Bytes.size());
                   if (ahead->Damage) {
                       context_.Report(TR3PakMessageKind::mkError, DamagedDataMessage(*ahead->Damage, entry.Name),
                                       stderr);
                   }
               },
               entry.Size);
}

void ContentWriter::ReportError(const std::string& text) {
    queue_.Add({}, [this, text] { context_.ReportUtf8(TR3PakMessageKind::mkError, text, stderr); });
}

void ContentWriter::Finish() { queue_.Drain(); }

// Runs on a worker, perhaps before earlier files are written, so damage is only noted here and
// reported at the file's turn.
void ContentWriter::Read(const TR3PakEntry& entry, Ahead& ahead) {
    ContentReaders::Lease data = readers_.Take(chain_, chain_.VolumeOf(entry));
    ahead.Bytes.reserve(static_cast<std::size_t>(entry.Size));
    try {
        data->ReadContent(entry, [&ahead](const unsigned char* bytes, std::size_t length) {
            ahead.Bytes.append(reinterpret_cast<const char*>(bytes), length);
        });
    } catch (const DataError& error) {
        ahead.Damage = error.what();
    }
}

void ContentWriter::Stream(const TR3PakEntry& entry) {
    ContentReaders::Lease data = readers_.Take(chain_, chain_.VolumeOf(entry));
    try {
        data->ReadContent(entry, ToStdout);
    } catch (const DataError& error) {
        context_.Report(TR3PakMessageKind::mkError, DamagedDataMessage(error.what(), entry.Name), stderr);
    }
}

}  // namespace zendrel::cli
