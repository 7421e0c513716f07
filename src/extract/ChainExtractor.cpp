#include "extract/ChainExtractor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

enum class Action { Skip, Extract, DeleteQuietly };

struct Plan {
    std::vector<std::vector<const TR3PakEntry*>> Starts;  // per volume: the subtrees to walk
    // The entries of paths that several entries give; every other file that
    // takes part is extracted.
    std::unordered_map<const TR3PakEntry*, Action> Shared;

    Action ActionOf(const TR3PakEntry& entry) const {
        const auto found = Shared.find(&entry);
        return found == Shared.end() ? Action::Extract : found->second;
    }
};

// The entries of one path, in the order a run one volume after another meets
// them, decide what each does. Only the last write counts. A deletion right
// after a write that was left out must not warn about the file being absent,
// but still removes a file that was there before; any other deletion meets
// the file as that run would and is handled as it would be.
//   base a.txt, p00 deletes a.txt            -> base skips it, p00 deletes quietly
//   p00 deletes b.txt, p01 deletes b.txt      -> both delete (and warn) as usual
using Starts = std::vector<std::vector<const TR3PakEntry*>>;  // per volume: the subtrees to walk

// Below the roots of all volumes (Whole) everything takes part; elsewhere
// what the starts hold.
Plan MakePlan(const VolumeChain& chain, Starts starts, bool whole,
              const std::function<bool(const TR3PakEntry&)>& filter) {
    Plan plan;
    plan.Starts = std::move(starts);
    std::unordered_set<const TR3PakEntry*> inScope;
    if (!whole) {
        for (const auto& volumeStarts : plan.Starts) {
            for (const TR3PakEntry* start : volumeStarts) {
                WalkPreOrder(*start, [&inScope](const TR3PakEntry& each) { inScope.insert(&each); });
            }
        }
    }
    for (const std::vector<VolumeChain::ChainEntry>& path : chain.SharedFiles()) {
        std::vector<const TR3PakEntry*> entries;
        for (const VolumeChain::ChainEntry& each : path) {
            if ((whole || inScope.count(each.Entry) != 0) && (!filter || filter(*each.Entry))) {
                entries.push_back(each.Entry);
            }
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Action action = Action::Extract;
            if (!entries[i]->IsDeleted()) {
                if (i + 1 < entries.size()) action = Action::Skip;
            } else if (i > 0 && !entries[i - 1]->IsDeleted()) {
                action = Action::DeleteQuietly;
            }
            plan.Shared.emplace(entries[i], action);
        }
    }
    return plan;
}

Starts CounterpartsOf(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged) {
    Starts starts(chain.Count());
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) {
        for (const TR3PakEntry* entry : merged) {
            for (const TR3PakEntry* start : chain.CounterpartsIn(volume, *entry)) starts[volume].push_back(start);
        }
    }
    return starts;
}

Starts RootsOf(const VolumeChain& chain) {
    Starts starts(chain.Count());
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) starts[volume].push_back(&chain.RootOf(volume));
    return starts;
}

bool HoldsRoot(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged) {
    return std::find(merged.begin(), merged.end(), &chain.Root()) != merged.end();
}

bool MakesStep(const TR3PakEntry& entry) { return entry.IsDeleted() || entry.Size > 0; }

// Passes a volume's extraction on to the chain's sink, counting its steps so
// that a stop reports those of the whole chain.
class PassSink : public OperationSink {
public:
    explicit PassSink(OperationSink& sink) : sink_(sink) {}
    void Entry(const std::string& name) override { sink_.Entry(name); }
    void Message(TR3PakMessageKind kind, const std::string& text) override { sink_.Message(kind, text); }
    void Advance(std::uint64_t bytes) override {
        ++steps_;
        sink_.Advance(bytes);
    }
    bool StopRequested() override { return sink_.StopRequested(); }
    std::uint64_t Steps() const { return steps_; }

private:
    OperationSink& sink_;
    std::uint64_t steps_ = 0;
};

OperationTotals CountSteps(const Plan& plan, const std::function<bool(const TR3PakEntry&)>& filter) {
    OperationTotals totals;
    for (const auto& starts : plan.Starts) {
        for (const TR3PakEntry* start : starts) {
            const OperationTotals below = CountExtraction(*start, filter);
            totals.Items += below.Items;
            totals.Bytes += below.Bytes;
            totals.Files += below.Files;
        }
    }
    for (const auto& [entry, action] : plan.Shared) {
        if (action != Action::Skip) continue;
        if (!entry->IsDeleted()) --totals.Files;
        if (!MakesStep(*entry)) continue;
        --totals.Items;
        if (!entry->IsDeleted()) totals.Bytes -= entry->Size;
    }
    return totals;
}

}  // namespace

ChainExtractor::ChainExtractor(const VolumeChain& chain, std::string rootPath, const CodePage& codes,
                               OperationSink& sink, unsigned threads, ExtractOptions options)
    : chain_(chain),
      rootPath_(std::move(rootPath)),
      codes_(codes),
      sink_(sink),
      threads_(threads),
      options_(std::move(options)) {}

void ChainExtractor::Extract(const std::vector<const TR3PakEntry*>& merged) {
    ExtractStarts(CounterpartsOf(chain_, merged), HoldsRoot(chain_, merged));
}

void ChainExtractor::ExtractAll() { ExtractStarts(RootsOf(chain_), true); }

void ChainExtractor::ExtractStarts(const std::vector<std::vector<const TR3PakEntry*>>& starts, bool whole) {
    const Plan plan = MakePlan(chain_, starts, whole, Filter);
    PassSink sink(sink_);
    // One root for all volumes: in a folder an earlier volume made, only
    // files of this extraction can stand, so a later volume's writes there
    // need no look at the target beforehand.
    const auto root = std::make_shared<RootFolder>(rootPath_);
    try {
        for (std::size_t volume = 0; volume < chain_.Count(); ++volume) {
            if (plan.Starts[volume].empty()) continue;
            EntryExtractor extractor(chain_.PathOf(volume), rootPath_, codes_, sink, threads_, options_, root);
            extractor.Filter = [this, &plan](const TR3PakEntry& entry) {
                return (!Filter || Filter(entry)) && plan.ActionOf(entry) != Action::Skip;
            };
            extractor.DeletesQuietly = [&plan](const TR3PakEntry& entry) {
                return plan.ActionOf(entry) == Action::DeleteQuietly;
            };
            for (const TR3PakEntry* start : plan.Starts[volume]) extractor.Extract(*start);
        }
    } catch (const OperationStopped&) {
        throw OperationStopped(sink.Steps());
    }
}

OperationTotals CountChainExtraction(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged,
                                     const std::function<bool(const TR3PakEntry&)>& filter) {
    return CountSteps(MakePlan(chain, CounterpartsOf(chain, merged), HoldsRoot(chain, merged), filter), filter);
}

OperationTotals CountChainExtraction(const VolumeChain& chain, const std::function<bool(const TR3PakEntry&)>& filter) {
    return CountSteps(MakePlan(chain, RootsOf(chain), true, filter), filter);
}

}  // namespace zendrel
