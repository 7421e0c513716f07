// Writes an entry of an open volume, and everything below it, under a root
// folder: files with their content, times and read-only bit; entries marked
// as deleted delete their target; directories produce nothing themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "extract/DryRunTree.h"
#include "platform/CodePage.h"
#include "platform/OrderedPipeline.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolder.h"
#include "platform/WorkerPool.h"
#include "volume/ContentReaders.h"
#include "volume/Operation.h"
#include "volume/R3PakCls.h"

namespace zendrel {

// Ends the walk: names the entry, the target path and the reason (UTF-8).
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one entry did to its target, or would do in a dry run.
enum class ExtractAction {
    Create,
    Replace,
    Unchanged,  // the target already is the entry, and is kept
    Delete,
    SkipExisting,     // kept, as asked
    SkipOutside,      // the name or a link on its way leads outside the root
    SkipUndecodable,  // the code page does not define the name
    SkipNoFileName,   // the name is the root itself, or has a part too long for a file name or not one on Windows
    SkipMissing,      // marked as deleted, with no file to delete
    SkipCaseTwin,     // on Windows: its target differs only in letter case from an earlier entry's
};

struct ExtractOptions {
    // An existing target (file, link or folder) is left as it is, and an
    // existing file marked as deleted is kept.
    bool KeepExisting = false;
    // A fault of one entry (its data damaged, its target impossible to make)
    // is an error naming it, and the walk goes on with the next; only a
    // fault that would hit every later entry as well ends the walk (see
    // EndsTheWalk). Otherwise the first fault ends it.
    bool ContinuePastFaults = false;
    // A directory's name as stored, with its final "/", that the targets are
    // named relative to, as file managers extract what a folder shows:
    //   "textures/" and textures/ui/a.dds -> ROOT/ui/a.dds
    // Names that do not begin with it are kept whole.
    std::string RelativeTo;
    // When given, nothing is written or deleted: each entry's effect goes
    // here instead, where later entries, of this volume and of the volumes
    // extracted after it with the same tree, find it.
    DryRunTree* DryRun = nullptr;
    // Each entry's action, in walk order, with its name (UTF-8, or as far
    // as it decodes). An entry that fails is not reported: the walk ends.
    std::function<void(ExtractAction action, const TR3PakEntry& entry, const std::string& name)> OnAction;
};

// How an entry marked as deleted meets its target when it belongs to a chain
// extracted as one (see ChainExtractor): what extracting the volumes one
// after another would find there, and whether it removes what it finds.
struct DeletionCourse {
    enum class Finds {
        WhatIsThere,
        EarlierFile,  // the file of an earlier volume, left out here
        Nothing,      // no file: an earlier deletion would have removed it
    };
    Finds Meets = Finds::WhatIsThere;
    // False when a later volume's file takes the target's place anyway.
    bool Removes = true;
};

// Files are read, inflated and written, not yet in place, by Threads
// workers, while everything whose order shows stays in walk order on the
// calling thread: warnings, deletions, progress and putting each file in
// place. So the result on disk, the messages and the point where an error
// stops the walk are those of a walk done one entry after another.
//
// Sink hears warnings (UTF-8) and a step for each entry marked as deleted
// and each non-empty file put in place; it is asked between entries whether
// to stop. The caller
// announces the totals (CountExtraction), since it may extract several
// entries as one operation.
class EntryExtractor {
public:
    // Opens the volume (IoError when it cannot be read). Root, when given,
    // is the root folder of RootPath as extractors before this one of the
    // same operation left it: the folders they made count as made here too.
    EntryExtractor(const std::string& volumePath, std::string rootPath, const CodePage& codes, OperationSink& sink,
                   unsigned threads = WorkerPool::DefaultThreads(), ExtractOptions options = {},
                   std::shared_ptr<RootFolder> root = nullptr);
    ~EntryExtractor();

    // Only file entries for which it answers true are handled; directories
    // are always walked.
    std::function<bool(const TR3PakEntry& entry)> Filter;
    // The course of each entry marked as deleted; when not given, each
    // deletes the file there and warns when there is none.
    std::function<DeletionCourse(const TR3PakEntry& entry)> CourseOf;

    // Depth-first, pre-order. Throws ExtractError on a failure that ends the
    // walk and OperationStopped on a stop; what was finished before stays
    // on disk, nothing after it is touched.
    void Extract(const TR3PakEntry& entry);

private:
    struct Job;

    std::shared_ptr<Job> MakeJob(const TR3PakEntry& entry);
    void Prepare(Job& job);
    void WriteNew(Job& job, bool checkTargetAhead);
    void Finish(Job& job);
    void Delete(const Job& job);
    void PlanWrite(const Job& job);
    void PlanDelete(const Job& job);
    RootFolder::Folder DeletionFolder(const Job& job);
    std::optional<ExtractAction> DeletionAction(const Job& job, bool present, bool written) const;
    void Report(const Job& job, ExtractAction action, const std::string& warning = {});
    void ReportOutside(const Job& job);
    void Fail(const Job& job, const std::exception& error);
    bool EndsTheWalk(const std::exception& error) const;
    bool IsUnchanged(const Job& job, NativeFile folder);
    void Step(std::uint64_t bytes);
    void RemoveReplaced();
    void RemoveLeftovers(const Job& job);

    std::string volumePath_;
    std::string rootPath_;
    std::string relativeTo_;  // RelativeTo as its names land, UTF-8
    std::shared_ptr<RootFolder> root_;
    const CodePage& codes_;
    OperationSink& sink_;
    ExtractOptions options_;
    StepCounter steps_;
    std::unordered_multiset<std::string> pendingTargets_;  // targets of the writes not yet finished
    std::unordered_set<std::string> written_;              // targets this walk created, with KeepExisting
    // On Windows, where names that differ only in letter case are one file:
    // the targets of the walk by their fold, so that a second one is refused.
    std::unordered_map<std::string, std::string> targetsByFold_;
    // Per folder below the root that the walk found rather than made: the
    // temporary files of killed runs in it, by the name of their target.
    std::unordered_map<std::string, std::unordered_multimap<std::string, std::string>> leftovers_;
    ContentReaders readers_;
    std::mutex mutex_;  // guards the one below, shared with the workers
    // Files put in place whose earlier content, which they replaced, a worker
    // removes: removing is the dearest step of a replacement, and the
    // calling thread is the one all others wait for.
    std::vector<std::unique_ptr<ReplacingFile>> replaced_;
    OrderedPipeline queue_;  // last, so its workers end before what they use
};

// The steps extracting Entry makes, as Filter allows: its entries marked as
// deleted and its non-empty files, with their bytes, and the files it writes.
OperationTotals CountExtraction(const TR3PakEntry& entry,
                                const std::function<bool(const TR3PakEntry&)>& filter = nullptr);

}  // namespace zendrel
