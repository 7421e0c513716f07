#include "extract/EntryExtractor.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>

#include "extract/TargetPath.h"
#include "platform/FileInfo.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

// Files waiting to be put in place each hold their file open: no more than a
// quarter of the process's open-file limit, and no more than this.
constexpr std::size_t kMaxPending = 256;

std::size_t PendingLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxPending;
    return std::clamp<std::size_t>(limit.rlim_cur / 4, 1, kMaxPending);
}

// A time of 0 is no time: the file keeps the one it has.
struct timespec TargetTime(FILETIME time) {
    if (time != 0) return TimespecFromFileTime(time);
    struct timespec omit {};
    omit.tv_nsec = UTIME_OMIT;
    return omit;
}

}  // namespace

struct EntryExtractor::Job {
    enum class Kind { Warning, Delete, Write };
    Kind What;
    const TR3PakEntry* Entry;
    std::string Text;    // the warning, or the name in UTF-8 for errors
    std::string Target;
    std::unique_ptr<ReplacingFile> File;
    std::future<void> Prepared;
};

EntryExtractor::EntryExtractor(const std::string& volumePath, std::string rootPath, const CodePage& codes,
                               ExtractSink& sink, unsigned threads)
    : volumePath_(volumePath),
      rootPath_(std::move(rootPath)),
      codes_(codes),
      sink_(sink),
      maxPending_(PendingLimit()),
      pool_(threads) {
    idleData_.push_back(std::make_unique<VolumeData>(volumePath_));
}

EntryExtractor::~EntryExtractor() { Abandon(); }

void EntryExtractor::Extract(const TR3PakEntry& entry) {
    try {
        WalkPreOrder(entry, [this](const TR3PakEntry& each) {
            if (each.IsDirectory()) return;
            if (Filter && !Filter(each)) return;
            std::unique_ptr<Job> job = MakeJob(each);
            if (job->What == Job::Kind::Write) {
                // A file that must become a folder on the way to this one is
                // put in place first, as a walk one entry at a time would.
                for (std::size_t slash = job->Target.find('/', 1); slash != std::string::npos;
                     slash = job->Target.find('/', slash + 1)) {
                    if (pendingTargets_.count(job->Target.substr(0, slash)) != 0) {
                        while (!pending_.empty()) FinishReady(true);
                        break;
                    }
                }
                pendingTargets_.insert(job->Target);
                Job* prepared = job.get();
                job->Prepared = pool_.Submit([this, prepared] { Prepare(*prepared); });
            }
            pending_.push_back(std::move(job));
            FinishReady(pending_.size() > maxPending_);
        });
        while (!pending_.empty()) FinishReady(true);
    } catch (...) {
        Abandon();
        throw;
    }
}

std::unique_ptr<EntryExtractor::Job> EntryExtractor::MakeJob(const TR3PakEntry& entry) {
    auto job = std::make_unique<Job>();
    job->Entry = &entry;
    const std::optional<std::string> name = codes_.ToUtf8(entry.Name);
    if (!name) {
        job->What = Job::Kind::Warning;
        job->Text = "Entry name has bytes that " + codes_.Name() + " does not define, entry skipped. (" + entry.Name +
                    ")";
        return job;
    }
    const std::optional<std::string> target = BuildTargetPath(rootPath_, *name);
    if (!target) {
        job->What = Job::Kind::Warning;
        job->Text = "Entry would be written outside the root folder, entry skipped. (" + entry.Name + ")";
        return job;
    }
    job->What = entry.IsDeleted() ? Job::Kind::Delete : Job::Kind::Write;
    job->Text = *name;
    job->Target = *target;
    return job;
}

// On a worker: the content goes to a file that only takes the target's place
// once complete, so a failure never leaves a truncated file in place of an
// earlier one.
void EntryExtractor::Prepare(Job& job) {
    const TR3PakEntry& entry = *job.Entry;
    const std::string parent = std::filesystem::path(job.Target).parent_path().string();
    if (!parent.empty()) EnsureFolder(parent);
    job.File = std::make_unique<ReplacingFile>(job.Target, ReplacingFile::Flush::No);
    if (entry.Size == 0) {
        // An empty file replaces the target but takes none of the entry's times or attributes.
        job.File->Complete();
        return;
    }
    std::unique_ptr<VolumeData> data = TakeData();
    const int fd = job.File->Fd();
    data->WriteContent(entry, fd, job.Target);
    ReturnData(std::move(data));
    const struct timespec times[2] = {TargetTime(entry.LastAccessTime), TargetTime(entry.LastWriteTime)};
    ::futimens(fd, times);
    job.File->Complete((entry.Attributes & AttrReadOnly) != 0 ? 0222 : 0);
}

// On the calling thread, in walk order.
void EntryExtractor::Finish(Job& job) {
    switch (job.What) {
        case Job::Kind::Warning:
            sink_.Warning(job.Text);
            return;
        case Job::Kind::Delete:
            if (QueryFileInfo(job.Target, "").Kind == FileKind::Regular) {
                // A failed deletion leaves the file and is not reported.
                ::unlink(job.Target.c_str());
            } else if (!DeletesQuietly || !DeletesQuietly(*job.Entry)) {
                sink_.Warning("Entry is marked for deletion, but target file does not exist. (" + job.Entry->Name +
                              ")");
            }
            sink_.Advance(0);
            return;
        case Job::Kind::Write:
            try {
                job.Prepared.get();
                job.File->Commit();
            } catch (const std::exception& error) {
                throw ExtractError("Cannot extract \"" + job.Text + "\" to " + job.Target + ": " + error.what());
            }
            pendingTargets_.erase(pendingTargets_.find(job.Target));
            if (job.Entry->Size > 0) sink_.Advance(job.Entry->Size);
            return;
    }
}

// Finishes the jobs at the front whose work is done; with WaitForFirst, the
// first one in any case.
void EntryExtractor::FinishReady(bool waitForFirst) {
    while (!pending_.empty()) {
        Job& front = *pending_.front();
        const bool ready = front.What != Job::Kind::Write ||
                           front.Prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!ready && !waitForFirst) return;
        waitForFirst = false;
        Finish(front);
        pending_.pop_front();
    }
}

// Waits for the workers on jobs that will not be finished; their temporary
// files go with them.
void EntryExtractor::Abandon() {
    for (auto& job : pending_) {
        if (job->Prepared.valid()) job->Prepared.wait();
    }
    pending_.clear();
    pendingTargets_.clear();
}

void EntryExtractor::EnsureFolder(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (madeFolders_.count(folder) != 0) return;
    }
    // A folder that cannot be made shows when the file in it cannot be created.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (std::filesystem::is_directory(folder, ignored)) {
        std::lock_guard<std::mutex> lock(mutex_);
        madeFolders_.insert(folder);
    }
}

std::unique_ptr<VolumeData> EntryExtractor::TakeData() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idleData_.empty()) {
            std::unique_ptr<VolumeData> data = std::move(idleData_.back());
            idleData_.pop_back();
            return data;
        }
    }
    return std::make_unique<VolumeData>(volumePath_);
}

void EntryExtractor::ReturnData(std::unique_ptr<VolumeData> data) {
    std::lock_guard<std::mutex> lock(mutex_);
    idleData_.push_back(std::move(data));
}

std::int64_t CountFilesToExtract(const TR3PakEntry& entry, const std::function<bool(const TR3PakEntry&)>& filter) {
    std::int64_t count = 0;
    WalkPreOrder(entry, [&](const TR3PakEntry& each) {
        if (!each.IsDirectory() && (!filter || filter(each))) ++count;
    });
    return count;
}

}  // namespace zendrel
