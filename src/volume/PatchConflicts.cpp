#include "volume/PatchConflicts.h"

#include <algorithm>
#include <deque>
#include <future>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/Collation.h"
#include "platform/IoError.h"
#include "platform/WorkerPool.h"
#include "volume/ContentReaders.h"
#include "volume/PatchNames.h"
#include "volume/TargetPath.h"
#include "volume/TextFile.h"

namespace zendrel {

namespace {

using ChainEntry = VolumeChain::ChainEntry;

// A file path of the chain: its ChainPath, which points into an entry's name
// where that is its own ChainPath, and the entries that give it.
struct ChainFile {
    std::string_view Path;
    const std::vector<ChainEntry>* Sources;
};

bool HasUpperCase(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// For each file, the first file of its group: those whose paths differ in
// letter case only. Folds only where some path has an upper-case letter.
std::vector<std::size_t> GroupByFold(const std::vector<ChainFile>& files) {
    std::vector<std::size_t> first(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) first[i] = i;
    std::deque<std::string> folded;
    std::unordered_map<std::string_view, std::size_t> byFold;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!HasUpperCase(files[i].Path)) continue;
        first[i] = byFold.try_emplace(folded.emplace_back(FoldCase(files[i].Path)), i).first->second;
    }
    if (byFold.empty()) return first;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (HasUpperCase(files[i].Path)) continue;
        const auto found = byFold.find(files[i].Path);
        if (found != byFold.end()) first[i] = found->second;
    }
    return first;
}

// The conflict of one group of files, if two or more patches touch it, or
// with OverBase one patch over the base. Touches is room for the patches'
// entries, kept from one group to the next.
std::optional<PatchConflict> ConflictOf(const std::vector<const ChainFile*>& group, std::size_t firstPatch,
                                        bool overBase, std::vector<std::pair<ChainEntry, std::string_view>>& touches) {
    touches.clear();
    bool inBase = false;
    for (const ChainFile* file : group) {
        for (const ChainEntry& source : *file->Sources) {
            if (source.Volume < firstPatch) {
                inBase = true;
            } else {
                touches.emplace_back(source, file->Path);
            }
        }
    }
    if (group.size() > 1) {
        std::stable_sort(touches.begin(), touches.end(),
                         [](const auto& a, const auto& b) { return a.first.Volume < b.first.Volume; });
    }
    // Most paths are a single patch's alone.
    if (touches.empty() || (touches.size() == 1 && !(overBase && inBase))) return std::nullopt;
    PatchConflict conflict;
    conflict.Touches.reserve(touches.size());
    for (const auto& [touch, path] : touches) {
        // Of a volume's entries for the path, the last counts.
        if (!conflict.Touches.empty() && conflict.Touches.back().Volume == touch.Volume) {
            conflict.Touches.back() = touch;
        } else {
            conflict.Touches.push_back(touch);
        }
        if (std::find(conflict.Spellings.begin(), conflict.Spellings.end(), path) == conflict.Spellings.end()) {
            conflict.Spellings.emplace_back(path);
        }
    }
    const bool listed = conflict.Touches.size() > 1 || (overBase && inBase && conflict.Touches.size() == 1);
    if (!listed) return std::nullopt;
    conflict.Name = touches.back().second;
    std::sort(conflict.Spellings.begin(), conflict.Spellings.end());
    return conflict;
}

// One file to judge: the entry that changes a conflict last.
struct TextJob {
    PatchConflict* Conflict;
    const ChainEntry* Last;
    std::string Failure;  // why its content could not be read
};

// Judges Jobs one after another, on one reader of each volume in turn: the
// jobs come in volume order.
void JudgeText(std::span<TextJob> jobs, const VolumeChain& chain, const std::string& codePage,
               ContentReaders& readers) {
    const CodePage codes(codePage);
    std::optional<ContentReaders::Lease> data;
    std::size_t volume = 0;
    for (TextJob& job : jobs) {
        if (!data || volume != job.Last->Volume) {
            data.reset();
            volume = job.Last->Volume;
            data.emplace(readers.Take(chain, volume));
        }
        try {
            job.Conflict->MergeByHand = IsTextFile(**data, *job.Last->Entry, codes);
        } catch (const DataError& damaged) {
            job.Failure = damaged.what();
        }
    }
}

}  // namespace

std::vector<PatchConflict> FindPatchConflicts(const VolumeChain& chain, bool overBase) {
    const std::size_t firstPatch = chain.Count() > 0 && SplitVolumeName(chain.PathOf(0)).Patch >= 0 ? 0 : 1;
    std::deque<std::string> paths;
    std::vector<ChainFile> files;
    chain.EachFile([&](const std::vector<ChainEntry>& sources) {
        // What the base alone gives matters only to a patch over it.
        if (sources.back().Volume < firstPatch && !overBase) return;
        const std::string& name = sources.back().Entry->Name;
        if (IsPlainTargetName(name)) {
            files.push_back({name, &sources});
        } else if (std::optional<std::string> path = ChainPath(name)) {
            files.push_back({paths.emplace_back(std::move(*path)), &sources});
        }
    });
    // The files of each group side by side, in the order of the chain.
    const std::vector<std::size_t> first = GroupByFold(files);
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return first[a] < first[b]; });

    std::vector<PatchConflict> found;
    std::vector<const ChainFile*> group;
    std::vector<std::pair<ChainEntry, std::string_view>> touches;
    for (std::size_t at = 0; at < order.size();) {
        group.clear();
        const std::size_t leader = first[order[at]];
        for (; at < order.size() && first[order[at]] == leader; ++at) group.push_back(&files[order[at]]);
        if (std::optional<PatchConflict> conflict = ConflictOf(group, firstPatch, overBase, touches)) {
            found.push_back(std::move(*conflict));
        }
    }
    // Sorted by reference, then moved once.
    std::vector<PatchConflict*> byName(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) byName[i] = &found[i];
    std::sort(byName.begin(), byName.end(), [](const PatchConflict* a, const PatchConflict* b) { return a->Name < b->Name; });
    std::vector<PatchConflict> conflicts;
    conflicts.reserve(found.size());
    for (PatchConflict* conflict : byName) conflicts.push_back(std::move(*conflict));
    return conflicts;
}

void MarkTextConflicts(std::vector<PatchConflict>& conflicts, const VolumeChain& chain, const CodePage& codes,
                       unsigned threads, OperationSink& sink) {
    std::vector<TextJob> jobs;
    for (PatchConflict& conflict : conflicts) {
        const ChainEntry* last = nullptr;
        std::size_t changes = 0;
        for (const ChainEntry& touch : conflict.Touches) {
            if (touch.Entry->IsDeleted()) continue;
            ++changes;
            last = &touch;
        }
        if (changes > 1) jobs.push_back({&conflict, last, {}});
    }
    // Each volume read front to back, by one worker at a time mostly.
    std::sort(jobs.begin(), jobs.end(), [](const TextJob& a, const TextJob& b) {
        return a.Last->Volume != b.Last->Volume ? a.Last->Volume < b.Last->Volume
                                                : a.Last->Entry->Offset < b.Last->Entry->Offset;
    });
    {
        // Shares enough to keep every worker busy, few enough that the code
        // page each opens costs nothing beside them.
        constexpr std::size_t kLeastShare = 256;
        const std::size_t share = std::max(kLeastShare, jobs.size() / (std::max(threads, 1U) * 4) + 1);
        ContentReaders readers;
        WorkerPool pool(jobs.size() > share ? threads : 0);
        std::vector<std::future<void>> done;
        const std::span<TextJob> all(jobs);
        for (std::size_t begin = 0; begin < jobs.size(); begin += share) {
            const std::span<TextJob> part = all.subspan(begin, std::min(share, jobs.size() - begin));
            done.push_back(pool.Submit([&, part] { JudgeText(part, chain, codes.Name(), readers); }));
        }
        for (std::future<void>& each : done) each.get();
    }
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const TextJob& a, const TextJob& b) { return a.Conflict < b.Conflict; });
    for (TextJob& job : jobs) {
        if (job.Failure.empty()) continue;
        const TR3PakEntry& entry = *job.Last->Entry;
        sink.Message(TR3PakMessageKind::mkError, chain.PathOf(job.Last->Volume) + ": cannot read \"" +
                                                     codes.ToUtf8Lossy(entry.Name) + "\": " + job.Failure +
                                                     "; its name's ending tells whether it is text");
        job.Conflict->MergeByHand = HasTextExtension(entry.Name);
    }
}

}  // namespace zendrel
