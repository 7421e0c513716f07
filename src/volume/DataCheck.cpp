/*
 * Walks the entry tree twice with the same filter: once to announce the totals, once to check each
 * file's block and report its findings. Sharing IsChecked keeps the announced items and bytes
 * equal to the steps and sizes advanced later.
 */
#include "volume/DataCheck.h"

#include "volume/BlockCheck.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

bool IsChecked(const TR3PakEntry& entry) { return !entry.IsDirectory() && !entry.IsDeleted(); }

}  // namespace

void CheckVolumeData(const std::string& volumePath, const TR3PakEntry& root, const CodePage& codes,
                     OperationSink& sink) {
    BlockCheck blocks(volumePath);
    StepCounter steps;
    sink.Begin(CountDataToCheck(root));
    WalkPreOrder(root, [&](const TR3PakEntry& entry) {
        if (!IsChecked(entry)) return;
        // Polled before the block is read, so a stop reports just the files already finished.
        steps.PollStop(sink);
        for (const BlockFinding& finding : blocks.Check(entry)) {
            const std::string name = codes.ToUtf8Lossy(entry.Name);
            if (finding.Kind == TR3PakMessageKind::mkError) {
                sink.Message(finding.Kind, "Damaged data (" + finding.Reason + " - \"" + name + "\")");
            } else {
                sink.Message(finding.Kind, "Data block " + finding.Reason + " - \"" + name + "\"");
            }
        }
        // A file with findings is still a completed step.
        steps.Step();
        sink.Advance(entry.Size);
    });
}

OperationTotals CountDataToCheck(const TR3PakEntry& root) {
    OperationTotals totals;
    WalkPreOrder(root, [&totals](const TR3PakEntry& entry) {
        if (!IsChecked(entry)) return;
        ++totals.Items;
        totals.Bytes += entry.Size;
    });
    return totals;
}

}  // namespace zendrel
