#include "volume/DataCheck.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/OrderedPipeline.h"
#include "volume/BlockCheck.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

// Files whose findings may wait for their turn: enough to keep every worker
// busy behind a large block.
constexpr std::size_t kPendingFiles = 4096;

bool IsChecked(const TR3PakEntry& entry) { return !entry.IsDirectory() && !entry.IsDeleted(); }

// Checkers of one volume lent to the workers, one at a time each: a checker
// keeps its file and buffers from one block to the next.
class BlockChecks {
public:
    // Opens the first at once, so that a volume that cannot be read fails
    // before the check begins.
    explicit BlockChecks(const std::string& volumePath) : path_(volumePath) {
        idle_.push_back(std::make_unique<BlockCheck>(volumePath));
    }

    std::vector<BlockFinding> Check(const TR3PakEntry& entry) {
        std::unique_ptr<BlockCheck> check = Take();
        std::vector<BlockFinding> findings = check->Check(entry);
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(check));
        return findings;
    }

private:
    std::unique_ptr<BlockCheck> Take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<BlockCheck> check = std::move(idle_.back());
                idle_.pop_back();
                return check;
            }
        }
        return std::make_unique<BlockCheck>(path_);
    }

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<BlockCheck>> idle_;
};

void Report(const std::vector<BlockFinding>& findings, const std::string& name, OperationSink& sink) {
    for (const BlockFinding& finding : findings) {
        if (finding.Kind == TR3PakMessageKind::mkError) {
            sink.Message(finding.Kind, "Damaged data (" + finding.Reason + " - \"" + name + "\")");
        } else {
            sink.Message(finding.Kind, "Data block " + finding.Reason + " - \"" + name + "\"");
        }
    }
}

}  // namespace

// The workers read and inflate; the findings are reported, and the stop
// asked for, in walk order on this thread, so that what the sink hears is
// what one thread checking file after file would tell it.
void CheckVolumeData(const std::string& volumePath, const TR3PakEntry& root, const CodePage& codes, OperationSink& sink,
                     unsigned threads) {
    BlockChecks blocks(volumePath);
    StepCounter steps;
    sink.Begin(CountDataToCheck(root));
    OrderedPipeline queue(threads > 1 ? threads : 0, {kPendingFiles, UINT64_MAX});
    WalkPreOrder(root, [&](const TR3PakEntry& entry) {
        if (!IsChecked(entry)) return;
        auto findings = std::make_shared<std::vector<BlockFinding>>();
        queue.Add([&blocks, &entry, findings] { *findings = blocks.Check(entry); },
                  [&sink, &steps, &codes, &entry, findings] {
                      steps.PollStop(sink);
                      Report(*findings, codes.ToUtf8Lossy(entry.Name), sink);
                      steps.Step();
                      sink.Advance(entry.Size);
                  },
                  entry.StoredSize);
    });
    queue.Drain();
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
