/*
 * Reads the content of every file entry below a root, throws the bytes away and reports damage to
 * the sink. CountDataToCheck and the check itself both select entries with IsChecked, so the
 * totals announced at the start match the steps made.
 */
#include "extract/DataCheck.h"

#include "extract/VolumeData.h"
#include "platform/IoError.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

bool IsChecked(const TR3PakEntry& entry) { return !entry.IsDirectory() && !entry.IsDeleted(); }

}  // namespace

void CheckVolumeData(const std::string& volumePath, const TR3PakEntry& root, const CodePage& codes,
                     OperationSink& sink) {
    VolumeData data(volumePath);
    StepCounter steps;
    sink.Begin(CountDataToCheck(root));
    const VolumeData::Sink discard = [](const unsigned char*, std::size_t) {};
    WalkPreOrder(root, [&](const TR3PakEntry& entry) {
        if (!IsChecked(entry)) return;
        // Polled before each entry's data is read, so a stop takes effect between files.
        steps.PollStop(sink);
        const std::string name = codes.ToUtf8Lossy(entry.Name);
        try {
            data.ReadContent(entry, discard);
            if (data.IsStreamReadAsStored(entry)) {
                sink.Message(
                    TR3PakMessageKind::mkWarning,
                    "Data block is a zlib stream of the file's size, but reads as stored data - \"" + name + "\"");
            }
        } catch (const DataError& error) {
            // A DataError is reported and the walk goes on with the next entry; any other
            // exception ends the check.
            sink.Message(TR3PakMessageKind::mkError,
                         std::string("Damaged data (") + error.what() + " - \"" + name + "\")");
        }
        steps.Step();
        // A damaged entry counts with its full size too, so that the progress still reaches the
        // totals.
        sink.Advance(entry.Size);
    });
}

OperationTotals CountDataToCheck(const TR3PakEntry& root) {
    OperationTotals totals;
    WalkPreOrder(root, [&totals](const TR3PakEntry& entry) {
        if (!IsChecked(entry)) return;
        // An empty file counts as an item that adds no bytes.
        ++totals.Items;
        totals.Bytes += entry.Size;
    });
    return totals;
}

}  // namespace zendrel
