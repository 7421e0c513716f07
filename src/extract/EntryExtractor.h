// Writes an entry of an open volume, and everything below it, under a root
// folder: files with their content, times and read-only bit; entries marked
// as deleted delete their target; directories produce nothing themselves.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "extract/VolumeData.h"
#include "platform/CodePage.h"
#include "platform/WorkerPool.h"
#include "volume/R3PakCls.h"

namespace zendrel {

// What the walk reports while it goes on.
class ExtractSink {
public:
    virtual ~ExtractSink() = default;
    // A warning about one entry, in the volume's code page like the reader's messages.
    virtual void Warning(const std::string& text) = 0;
    // One step of progress: an entry marked as deleted, or a non-empty file
    // written (Bytes is its size).
    virtual void Advance(std::uint64_t bytes) = 0;
};

// Ends the walk: names the entry, the target path and the reason (UTF-8).
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files are read, inflated and written, not yet in place, by Threads
// workers, while everything whose order shows stays in walk order on the
// calling thread: warnings, deletions, progress and putting each file in
// place. So the result on disk, the messages and the point where an error
// stops the walk are those of a walk done one entry after another.
class EntryExtractor {
public:
    // Opens the volume (IoError when it cannot be read).
    EntryExtractor(const std::string& volumePath, std::string rootPath, const CodePage& codes, ExtractSink& sink,
                   unsigned threads = WorkerPool::DefaultThreads());
    ~EntryExtractor();

    // Only file entries for which it answers true are handled; directories
    // are always walked.
    std::function<bool(const TR3PakEntry& entry)> Filter;
    // Entries marked as deleted for which it answers true delete their target
    // if there is one and say nothing if there is none: the file an earlier
    // volume of a chain would have written there was left out.
    std::function<bool(const TR3PakEntry& entry)> DeletesQuietly;

    // Depth-first, pre-order. Throws ExtractError on the first failure; what
    // was finished before stays on disk, nothing after it is touched.
    void Extract(const TR3PakEntry& entry);

private:
    struct Job;

    std::unique_ptr<Job> MakeJob(const TR3PakEntry& entry);
    void Prepare(Job& job);
    void Finish(Job& job);
    void FinishReady(bool waitForFirst);
    void Abandon();
    void EnsureFolder(const std::string& folder);
    std::unique_ptr<VolumeData> TakeData();
    void ReturnData(std::unique_ptr<VolumeData> data);

    std::string volumePath_;
    std::string rootPath_;
    const CodePage& codes_;
    ExtractSink& sink_;
    std::size_t maxPending_;
    std::deque<std::unique_ptr<Job>> pending_;
    std::unordered_multiset<std::string> pendingTargets_;  // targets of the pending writes
    std::mutex mutex_;  // guards the two below, shared with the workers
    std::vector<std::unique_ptr<VolumeData>> idleData_;
    std::unordered_set<std::string> madeFolders_;
    WorkerPool pool_;  // last, so its threads end before what they use
};

// How many steps of progress extracting Entry can make: its files, deleted
// or not, as Filter allows.
std::int64_t CountFilesToExtract(const TR3PakEntry& entry,
                                 const std::function<bool(const TR3PakEntry&)>& filter = nullptr);

}  // namespace zendrel
