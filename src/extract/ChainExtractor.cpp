#include "extract/ChainExtractor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

struct Plan {
    std::vector<std::vector<const TR3PakEntry*>> Starts;  // per volume: the subtrees to walk
    // The entries of paths that several entries give that are left out, and
    // the course of the deletions among them; every other entry that takes
    // part is extracted, and deletes as usual.
    std::unordered_set<const TR3PakEntry*> LeftOut;
    std::unordered_map<const TR3PakEntry*, DeletionCourse> Courses;

    bool TakesPart(const TR3PakEntry& entry) const { return LeftOut.count(&entry) == 0; }
    DeletionCourse CourseOf(const TR3PakEntry& entry) const {
        const auto found = Courses.find(&entry);
        return found == Courses.end() ? DeletionCourse{} : found->second;
    }
};

// The entries of one path, in the order a run one volume after another meets
// them, decide what each does. Only the last write counts, and it replaces
// whatever stands there, so a deletion before it removes nothing. A deletion
// warns when that run would find no file there: after a write that was left
// out never, after a deletion always, and otherwise as it finds the target.
//   base a.txt, p00 deletes a.txt            -> base left out, p00 deletes, silent when nothing is there
//   p00 deletes b.txt, p01 deletes b.txt      -> both delete (and warn) as usual
//   p00 deletes c.txt, p01 c.txt              -> p00 removes nothing, warns when nothing is there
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
        bool writeFollows = false;
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (!entries[i]->IsDeleted()) {
                if (i + 1 < entries.size()) plan.LeftOut.insert(entries[i]);
                writeFollows = true;
                continue;
            }
            DeletionCourse course;
            course.Removes = !writeFollows;
            if (i > 0 && !entries[i - 1]->IsDeleted()) {
                course.Meets = DeletionCourse::Finds::EarlierFile;
            } else if (i > 0 && writeFollows) {
                // The deletion before it removed nothing, yet would have.
                course.Meets = DeletionCourse::Finds::Nothing;
            }
            plan.Courses.emplace(entries[i], course);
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
    for (const TR3PakEntry* entry : plan.LeftOut) {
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
                return (!Filter || Filter(entry)) && plan.TakesPart(entry);
            };
            extractor.CourseOf = [&plan](const TR3PakEntry& entry) { return plan.CourseOf(entry); };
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
