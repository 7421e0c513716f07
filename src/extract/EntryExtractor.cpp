#include "extract/EntryExtractor.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "volume/TargetPath.h"
#include "platform/Collation.h"
#include "extract/UnchangedTarget.h"
#include "platform/FileSystem.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "platform/TemporaryName.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

// Files waiting to be put in place each hold their file open: no more than a
// quarter of the process's open-file limit, and no more than this.
constexpr std::size_t kMaxPending = 256;

std::size_t PendingLimit() {
    const std::optional<std::uint64_t> limit = OpenFileLimit();
    if (!limit) return kMaxPending;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(*limit / 4, 1, kMaxPending));
}

ExtractAction SkipOf(NameFate fate) {
    switch (fate) {
        case NameFate::Outside: return ExtractAction::SkipOutside;
        case NameFate::Undecodable: return ExtractAction::SkipUndecodable;
        default: return ExtractAction::SkipNoFileName;
    }
}

#ifdef _WIN32
constexpr bool kCaseBlindTargets = true;
#else
constexpr bool kCaseBlindTargets = false;
#endif

std::string CaseTwinWarning(const std::string& name) {
    return "Entry name differs only in letter case from an earlier entry's, which Windows takes for the same "
           "file, entry skipped. (" + name + ")";
}

std::string MissingWarning(const std::string& name) {
    return "Entry is marked for deletion, but target file does not exist. (" + name + ")";
}

bool IsFileOrLink(NativeFile folder, const std::string& name) {
    const FileKind kind = StatusAt(folder, name).Kind;
    return kind == FileKind::Regular || kind == FileKind::Link;
}

// A target as a dry run knows it: by the identity of its folder, so that
// ways through links inside the root meet; below a folder not made yet, by
// its way from the root, the only one that reaches it then.
std::string PlannedKey(const RootFolder::Folder& folder, const std::string& relativeFolder, const std::string& name) {
    if (folder.What == RootFolder::Status::Found) {
        const FileStatus status = StatusOf(folder.Handle->Get());
        if (status.Kind != FileKind::Missing) {
            return std::to_string(status.Device) + ":" + std::to_string(status.Inode) + "/" + name;
        }
    }
    return "/" + relativeFolder + "/" + name;
}

// "Cannot extract "a.txt" to /out/a.txt: cannot create: Permission denied",
// the target named once.
std::string ExtractFailure(const std::string& name, const std::string& target, const std::exception& error) {
    std::string reason = error.what();
    const auto* io = dynamic_cast<const IoError*>(&error);
    if (io != nullptr && io->FileName() == target && reason.rfind(target + ": ", 0) == 0) {
        reason.erase(0, target.size() + 2);
    }
    return "Cannot extract \"" + name + "\" to " + target + ": " + reason;
}

}  // namespace

struct EntryExtractor::Job {
    enum class Kind { Skip, Delete, Write };
    Kind What;
    const TR3PakEntry* Entry;
    std::string Text;             // the name in UTF-8, or as far as it decodes
    ExtractAction Skip{};         // why, for Kind::Skip,
    std::string Warning;          // and in words
    std::string Target;           // the full path, for messages
    std::string Folder;           // below the root
    std::string Name;             // in Folder
    bool Outside = false;         // its folder lies beyond a link that leaves the root
    bool FolderMade = false;      // by this walk, so that nothing else can stand in it
    bool MayBeUnchanged = false;  // no earlier entry of the walk writes the target
    std::shared_ptr<const FileHandle> FolderHandle;
    std::optional<UnchangedTarget> Unchanged;  // found ahead, settled at its turn
    std::unique_ptr<ReplacingFile> File;
    std::exception_ptr Failure;  // of the preparation, reported in walk order
};

EntryExtractor::EntryExtractor(const std::string& volumePath, std::string rootPath, const CodePage& codes,
                               OperationSink& sink, unsigned threads, ExtractOptions options,
                               std::shared_ptr<RootFolder> root)
    : volumePath_(volumePath),
      rootPath_(std::move(rootPath)),
      root_(root ? std::move(root) : std::make_shared<RootFolder>(rootPath_)),
      codes_(codes),
      sink_(sink),
      options_(std::move(options)),
      queue_(threads, {PendingLimit(), UINT64_MAX, threads > 1 ? threads - 1 : 1}) {
    // Opened now, so that a volume that cannot be read fails here; the
    // reader waits for the first entry.
    readers_.Take(volumePath_);
    if (!options_.RelativeTo.empty()) relativeTo_ = DecodedTargetName(options_.RelativeTo, codes_).Path;
}

EntryExtractor::~EntryExtractor() = default;

void EntryExtractor::Extract(const TR3PakEntry& entry) {
    try {
        WalkPreOrder(entry, [this](const TR3PakEntry& each) {
            if (each.IsDirectory()) return;
            if (Filter && !Filter(each)) return;
            steps_.PollStop(sink_);
            std::shared_ptr<Job> job = MakeJob(each);
            std::function<void()> prepare;
            if (job->What == Job::Kind::Write && options_.DryRun == nullptr) {
                // A file that must become a folder on the way to this one is
                // put in place first, as a walk one entry at a time would.
                for (std::size_t slash = job->Target.find('/', 1); slash != std::string::npos;
                     slash = job->Target.find('/', slash + 1)) {
                    if (pendingTargets_.count(job->Target.substr(0, slash)) != 0) {
                        queue_.Drain();
                        break;
                    }
                }
                job->MayBeUnchanged = !options_.KeepExisting && pendingTargets_.count(job->Target) == 0;
                pendingTargets_.insert(job->Target);
                prepare = [this, job] {
                    try {
                        Prepare(*job);
                    } catch (...) {
                        job->Failure = std::current_exception();
                    }
                };
            }
            const std::uint64_t work = prepare ? each.Size : 0;
            queue_.Add(std::move(prepare), [this, job] { Finish(*job); }, work);
        });
        queue_.Drain();
        RemoveReplaced();
    } catch (...) {
        pendingTargets_.clear();
        RemoveReplaced();
        throw;
    }
}

std::shared_ptr<EntryExtractor::Job> EntryExtractor::MakeJob(const TR3PakEntry& entry) {
    auto job = std::make_shared<Job>();
    job->Entry = &entry;
    job->Text = codes_.ToUtf8Lossy(entry.Name);
    TargetName target = DecodedTargetName(entry.Name, codes_, rootPath_.empty());
    // Whole parts, as the name lands: "Data\a.tga" and "/Data//a.tga" are below "Data/" too.
    if (!relativeTo_.empty() && target.Fate == NameFate::Lands && target.Path.starts_with(relativeTo_ + "/")) {
        target.Path.erase(0, relativeTo_.size() + 1);
    }
    if (target.Fate != NameFate::Lands) {
        job->What = Job::Kind::Skip;
        job->Skip = SkipOf(target.Fate);
        job->Warning = LeftOutWarning(target.Fate, job->Text, codes_);
        return job;
    }
    job->What = entry.IsDeleted() ? Job::Kind::Delete : Job::Kind::Write;
    job->Target = JoinTargetPath(rootPath_, target.Path);
    if (kCaseBlindTargets) {
        // The first of the twins stays; a second would silently take its place.
        const auto [known, added] = targetsByFold_.try_emplace(FoldCase(job->Target), job->Target);
        if (!added && known->second != job->Target) {
            job->What = Job::Kind::Skip;
            job->Skip = ExtractAction::SkipCaseTwin;
            job->Warning = CaseTwinWarning(job->Text);
            return job;
        }
    }
    const std::size_t slash = target.Path.find_last_of('/');
    job->Folder = slash == std::string::npos ? std::string() : target.Path.substr(0, slash);
    job->Name = target.Path.substr(slash == std::string::npos ? 0 : slash + 1);
    return job;
}

// On a worker: the content goes to a file that only takes the target's place
// once complete, so a failure never leaves a truncated file in place of an
// earlier one.
void EntryExtractor::Prepare(Job& job) {
    RemoveReplaced();
    const RootFolder::Folder folder = root_->Open(job.Folder, true);
    if (folder.What == RootFolder::Status::Outside) {
        job.Outside = true;
        return;
    }
    job.FolderHandle = folder.Handle;
    job.FolderMade = folder.Made;
    // Only an earlier file of this walk can stand in a folder it made: the
    // commit finds that one out by itself.
    if (folder.Made) return WriteNew(job, false);
    if (job.MayBeUnchanged) {
        job.Unchanged = UnchangedTarget::Find(folder.Handle->Get(), job.Name, *job.Entry, *readers_.Take(volumePath_));
        if (job.Unchanged) return;
    }
    WriteNew(job, !options_.KeepExisting);
}

void EntryExtractor::WriteNew(Job& job, bool checkTargetAhead) {
    const TR3PakEntry& entry = *job.Entry;
    job.File = std::make_unique<ReplacingFile>(job.FolderHandle, job.Name, job.Target, ReplacingFile::Flush::No,
                                               ReplacingFile::Earlier::RemoveWhenDestroyed);
    if (checkTargetAhead) job.File->CheckTargetAhead();
    if (entry.Size == 0) {
        // An empty file replaces the target but takes none of the entry's times or attributes.
        job.File->Complete();
        return;
    }
    const NativeFile file = job.File->Fd();
    readers_.Take(volumePath_)->WriteContent(entry, file, job.Target);
    // A file system that cannot hold the entry's times or attribute bits
    // leaves the file its own.
    try {
        SetFileTimes(file, NewTime::AtOrKeep(entry.LastAccessTime), NewTime::AtOrKeep(entry.LastWriteTime), job.Target,
                     NewTime::AtOrKeep(entry.CreationTime));
        SetSystemAttributes(file, entry.Attributes, job.Target);
    } catch (const IoError&) {
    }
    job.File->Complete((entry.Attributes & AttrReadOnly) != 0 ? 0222 : 0);
}

// On the calling thread, in walk order.
void EntryExtractor::Finish(Job& job) {
    // Asked again here, since workers run ahead of what is finished.
    steps_.PollStop(sink_);
    switch (job.What) {
        case Job::Kind::Skip: Report(job, job.Skip, job.Warning); return;
        case Job::Kind::Delete:
            if (options_.DryRun != nullptr) {
                PlanDelete(job);
            } else {
                Delete(job);
            }
            Step(0);
            return;
        case Job::Kind::Write: {
            if (options_.DryRun != nullptr) return PlanWrite(job);
            const auto existing =
                options_.KeepExisting ? ReplacingFile::Existing::Keep : ReplacingFile::Existing::Replace;
            ReplacingFile::Outcome outcome{};
            try {
                if (job.Failure) std::rethrow_exception(job.Failure);
                // An earlier entry may have deleted or replaced it meanwhile.
                if (job.Unchanged && !job.Unchanged->StillAt(job.FolderHandle->Get(), job.Name)) {
                    job.Unchanged.reset();
                    WriteNew(job, true);
                }
                if (job.Unchanged) {
                    job.Unchanged->Settle(*job.Entry, job.Target);
                } else if (!job.Outside) {
                    outcome = job.File->Commit(existing);
                }
            } catch (const std::exception& error) {
                pendingTargets_.erase(pendingTargets_.find(job.Target));
                job.File.reset();
                return Fail(job, error);
            }
            pendingTargets_.erase(pendingTargets_.find(job.Target));
            if (outcome == ReplacingFile::Outcome::Replaced && job.File) {
                std::lock_guard<std::mutex> lock(mutex_);
                replaced_.push_back(std::move(job.File));
            }
            if (job.Outside) return ReportOutside(job);
            if (!job.FolderMade && outcome != ReplacingFile::Outcome::KeptExisting) RemoveLeftovers(job);
            if (outcome == ReplacingFile::Outcome::Created && options_.KeepExisting) written_.insert(job.Target);
            if (job.Unchanged) {
                Report(job, ExtractAction::Unchanged);
            } else if (outcome == ReplacingFile::Outcome::KeptExisting) {
                Report(job, ExtractAction::SkipExisting);
            } else {
                Report(job,
                       outcome == ReplacingFile::Outcome::Created ? ExtractAction::Create : ExtractAction::Replace);
            }
            if (job.Entry->Size > 0) Step(job.Entry->Size);
            return;
        }
    }
}

void EntryExtractor::Report(const Job& job, ExtractAction action, const std::string& warning) {
    if (!warning.empty()) sink_.Message(TR3PakMessageKind::mkWarning, warning);
    if (options_.OnAction) options_.OnAction(action, *job.Entry, job.Text);
}

// Its folder lies beyond a link that leaves the root: the name's own verdict.
void EntryExtractor::ReportOutside(const Job& job) {
    Report(job, ExtractAction::SkipOutside, LeftOutWarning(NameFate::Outside, job.Text, codes_));
}

// Nothing of the entry is left at its target: its file was never put in
// place. It still counts as a step done.
void EntryExtractor::Fail(const Job& job, const std::exception& error) {
    const std::string text = ExtractFailure(job.Text, job.Target, error);
    if (!options_.ContinuePastFaults || EndsTheWalk(error)) throw ExtractError(text);
    sink_.Message(TR3PakMessageKind::mkError, text);
    if (job.Entry->Size > 0) Step(job.Entry->Size);
}

// What would fail for every later entry as well: a volume that cannot be
// read, a file system that takes nothing more, a root folder that is gone.
// Damaged data and a target that cannot be made are the entry's own.
bool EntryExtractor::EndsTheWalk(const std::exception& error) const {
    if (dynamic_cast<const DataError*>(&error) != nullptr) return false;
    const auto* io = dynamic_cast<const IoError*>(&error);
    if (io == nullptr || io->FileName() == volumePath_) return true;
    switch (io->Error()) {
        case ENOSPC:
#ifdef EDQUOT  // no quotas on Windows
        case EDQUOT:
#endif
        case EROFS:
        case EIO:
        case EMFILE:
        case ENFILE:
        case ENOMEM: return true;
        default: return root_->IsGone();
    }
}

// A dry run's write, judged as the real one would be at its turn: the same
// refusals of a folder or a file in use, the same skips.
void EntryExtractor::PlanWrite(const Job& job) {
    RootFolder::Folder folder;
    try {
        folder = root_->Open(job.Folder, false);
    } catch (const std::exception& error) {
        return Fail(job, error);
    }
    if (folder.What == RootFolder::Status::Outside) {
        return ReportOutside(job);
    }
    const std::string key = PlannedKey(folder, job.Folder, job.Name);
    const std::optional<bool> planned = options_.DryRun->Present(key);
    const bool onDisk = !planned && folder.What == RootFolder::Status::Found &&
                        StatusAt(folder.Handle->Get(), job.Name).Kind != FileKind::Missing;
    const bool present = planned.value_or(onDisk);
    if (present && options_.KeepExisting) {
        Report(job, ExtractAction::SkipExisting);
    } else {
        ExtractAction action = present ? ExtractAction::Replace : ExtractAction::Create;
        if (onDisk) {
            try {
                RefuseUnreplaceableTarget(folder.Handle->Get(), job.Name, job.Target);
                if (IsUnchanged(job, folder.Handle->Get())) action = ExtractAction::Unchanged;
            } catch (const std::exception& error) {
                return Fail(job, error);
            }
        }
        options_.DryRun->Record(key, true);
        Report(job, action);
    }
    if (job.Entry->Size > 0) Step(job.Entry->Size);
}

// The test the real run makes before it writes a file found at the target.
bool EntryExtractor::IsUnchanged(const Job& job, NativeFile folder) {
    return UnchangedTarget::Find(folder, job.Name, *job.Entry, *readers_.Take(volumePath_)).has_value();
}

void EntryExtractor::PlanDelete(const Job& job) {
    const RootFolder::Folder folder = DeletionFolder(job);
    if (folder.What == RootFolder::Status::Outside) {
        return ReportOutside(job);
    }
    const std::string key = PlannedKey(folder, job.Folder, job.Name);
    const std::optional<bool> planned = options_.DryRun->Present(key);
    const bool present =
        planned.value_or(folder.What == RootFolder::Status::Found && IsFileOrLink(folder.Handle->Get(), job.Name));
    const std::optional<ExtractAction> action = DeletionAction(job, present, planned.value_or(false));
    if (!action) return;
    if (*action == ExtractAction::Delete) options_.DryRun->Record(key, false);
    Report(job, *action, *action == ExtractAction::SkipMissing ? MissingWarning(job.Text) : std::string());
}

// What a deletion does, as a file is present at its target or not; nothing
// when it neither deletes nor has anything to say.
std::optional<ExtractAction> EntryExtractor::DeletionAction(const Job& job, bool present, bool written) const {
    const DeletionCourse course = CourseOf ? CourseOf(*job.Entry) : DeletionCourse{};
    // Kept only when it stood there before the run, not when this walk wrote
    // it; a later volume's file in its place is kept and told of instead.
    if (present && !written && options_.KeepExisting) {
        return course.Removes ? std::optional(ExtractAction::SkipExisting) : std::nullopt;
    }
    const bool found = course.Meets == DeletionCourse::Finds::WhatIsThere
                           ? present
                           : course.Meets == DeletionCourse::Finds::EarlierFile;
    if (!found) return ExtractAction::SkipMissing;
    if (!present || !course.Removes) return std::nullopt;
    return ExtractAction::Delete;
}

// A folder that cannot be opened holds nothing to delete.
RootFolder::Folder EntryExtractor::DeletionFolder(const Job& job) {
    try {
        return root_->Open(job.Folder, false);
    } catch (const IoError&) {
        return {};
    }
}

void EntryExtractor::Step(std::uint64_t bytes) {
    steps_.Step();
    sink_.Advance(bytes);
}

// Only a file, or a link in the file's place (never what it leads to), is
// deleted. A failed deletion leaves the file and is not reported.
void EntryExtractor::Delete(const Job& job) {
    const RootFolder::Folder folder = DeletionFolder(job);
    if (folder.What == RootFolder::Status::Outside) {
        return ReportOutside(job);
    }
    const bool present = folder.What == RootFolder::Status::Found && IsFileOrLink(folder.Handle->Get(), job.Name);
    const std::optional<ExtractAction> action = DeletionAction(job, present, written_.count(job.Target) != 0);
    if (!action) return;
    if (*action == ExtractAction::SkipMissing) return Report(job, *action, MissingWarning(job.Text));
    if (*action != ExtractAction::Delete || RemoveFileAt(folder.Handle->Get(), job.Name)) {
        Report(job, *action);
    }
}

void EntryExtractor::RemoveReplaced() {
    std::vector<std::unique_ptr<ReplacingFile>> files;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        files.swap(replaced_);
    }
}

// A run killed while it wrote a file, or between putting it in place and
// removing the content it replaced, leaves a temporary file beside the
// target that nobody will finish or remove; a file put in place takes them
// away. Folders are listed once, when the first of their files is placed.
void EntryExtractor::RemoveLeftovers(const Job& job) {
    auto [folder, unseen] = leftovers_.try_emplace(job.Folder);
    if (unseen) folder->second = LeftoversIn(job.FolderHandle->Get());
    const auto [first, last] = folder->second.equal_range(job.Name);
    for (auto each = first; each != last; ++each) RemoveFileAt(job.FolderHandle->Get(), each->second);
    folder->second.erase(first, last);
}

OperationTotals CountExtraction(const TR3PakEntry& entry, const std::function<bool(const TR3PakEntry&)>& filter) {
    OperationTotals totals;
    WalkPreOrder(entry, [&](const TR3PakEntry& each) {
        if (each.IsDirectory() || (filter && !filter(each))) return;
        if (!each.IsDeleted()) ++totals.Files;
        if (!each.IsDeleted() && each.Size == 0) return;
        ++totals.Items;
        if (!each.IsDeleted()) totals.Bytes += each.Size;
    });
    return totals;
}

}  // namespace zendrel
