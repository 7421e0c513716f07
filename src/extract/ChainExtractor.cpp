#include "extract/ChainExtractor.h"

#include <unordered_map>
#include <utility>

#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

enum class Action { Skip, Extract, DeleteQuietly };

struct Plan {
    std::vector<std::vector<const TR3PakEntry*>> Starts;  // per volume: the subtrees to walk
    std::vector<bool> Busy;  // per volume: whether anything of it is extracted
    std::unordered_map<const TR3PakEntry*, Action> Actions;  // the file entries that take part

    Action ActionOf(const TR3PakEntry& entry) const {
        const auto found = Actions.find(&entry);
        return found == Actions.end() ? Action::Skip : found->second;
    }
};

// The entries of one path, in the order a run one volume after another meets
// them, decide what each does. Only the last write counts. A deletion right
// after a write that was left out must not warn about the file being absent,
// but still removes a file that was there before; any other deletion meets
// the file as that run would and is handled as it would be.
//   base a.txt, p00 deletes a.txt            -> base skips it, p00 deletes quietly
//   p00 deletes b.txt, p01 deletes b.txt      -> both delete (and warn) as usual
Plan MakePlan(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged,
              const std::function<bool(const TR3PakEntry&)>& filter) {
    Plan plan;
    plan.Starts.resize(chain.Count());
    plan.Busy.resize(chain.Count());
    std::unordered_map<const TR3PakEntry*, std::vector<std::pair<std::size_t, const TR3PakEntry*>>> byPath;
    std::size_t entries = 0;
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) {
        entries += static_cast<std::size_t>(CountEntries(chain.RootOf(volume)).Files);
    }
    byPath.reserve(entries);
    plan.Actions.reserve(entries);
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) {
        for (const TR3PakEntry* entry : merged) {
            for (const TR3PakEntry* start : chain.CounterpartsIn(volume, *entry)) {
                plan.Starts[volume].push_back(start);
                WalkPreOrder(*start, [&](const TR3PakEntry& each) {
                    if (each.IsDirectory() || (filter && !filter(each))) return;
                    byPath[chain.MergedOf(each)].emplace_back(volume, &each);
                });
            }
        }
    }
    for (const auto& [path, entries] : byPath) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto [volume, entry] = entries[i];
            Action action = Action::Extract;
            if (!entry->IsDeleted()) {
                if (i + 1 < entries.size()) action = Action::Skip;
            } else if (i > 0 && !entries[i - 1].second->IsDeleted()) {
                action = Action::DeleteQuietly;
            }
            plan.Actions[entry] = action;
            if (action != Action::Skip) plan.Busy[volume] = true;
        }
    }
    return plan;
}

}  // namespace

ChainExtractor::ChainExtractor(const VolumeChain& chain, std::string rootPath, const CodePage& codes,
                               ExtractSink& sink, unsigned threads)
    : chain_(chain), rootPath_(std::move(rootPath)), codes_(codes), sink_(sink), threads_(threads) {}

// One volume is extracted as it is.
void ChainExtractor::Extract(const std::vector<const TR3PakEntry*>& merged) {
    if (chain_.Count() == 1) {
        EntryExtractor extractor(chain_.PathOf(0), rootPath_, codes_, sink_, threads_);
        extractor.Filter = Filter;
        for (const TR3PakEntry* entry : merged) extractor.Extract(*entry);
        return;
    }
    const Plan plan = MakePlan(chain_, merged, Filter);
    for (std::size_t volume = 0; volume < chain_.Count(); ++volume) {
        if (!plan.Busy[volume]) continue;
        EntryExtractor extractor(chain_.PathOf(volume), rootPath_, codes_, sink_, threads_);
        extractor.Filter = [&plan](const TR3PakEntry& entry) { return plan.ActionOf(entry) != Action::Skip; };
        extractor.DeletesQuietly = [&plan](const TR3PakEntry& entry) {
            return plan.ActionOf(entry) == Action::DeleteQuietly;
        };
        for (const TR3PakEntry* start : plan.Starts[volume]) extractor.Extract(*start);
    }
}

std::int64_t CountChainSteps(const VolumeChain& chain, const std::vector<const TR3PakEntry*>& merged,
                             const std::function<bool(const TR3PakEntry&)>& filter) {
    std::int64_t steps = 0;
    if (chain.Count() == 1) {
        for (const TR3PakEntry* entry : merged) {
            steps += CountFilesToExtract(*entry, [&filter](const TR3PakEntry& each) {
                return (!filter || filter(each)) && (each.IsDeleted() || each.Size > 0);
            });
        }
        return steps;
    }
    const Plan plan = MakePlan(chain, merged, filter);
    for (const auto& [entry, action] : plan.Actions) {
        if (action != Action::Skip && (entry->IsDeleted() || entry->Size > 0)) ++steps;
    }
    return steps;
}

}  // namespace zendrel
