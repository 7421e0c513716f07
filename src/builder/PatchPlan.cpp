#include "builder/PatchPlan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "volume/VolumeData.h"
#include "platform/Collation.h"
#include "platform/FileHandle.h"
#include "platform/IoError.h"
#include "platform/WorkerPool.h"
#include "volume/EntryWalk.h"

namespace zendrel {

namespace {

struct Given {
    const TR3PakEntry* Entry;
    std::size_t Volume;
};

// The files the chain gives in the end, by path.
std::unordered_map<std::string, Given> GivenFiles(const VolumeChain& chain) {
    std::unordered_map<std::string, Given> given;
    WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) {
        if (entry.IsDirectory() || entry.IsDeleted()) return;
        if (std::optional<std::string> path = ChainPath(entry.Name))
            given.emplace(*path, Given{&entry, chain.VolumeOf(entry)});
    });
    return given;
}

void CollectFiles(TR3PakDirEntry& folder, std::vector<TR3PakDirEntry*>& files) {
    for (auto& directory : folder.Directories) CollectFiles(*directory, files);
    for (auto& file : folder.Files) files.push_back(file.get());
}

// Every folder a path lies in: "a/b/c.txt" -> "a", "a/b".
void AddFolders(const std::string& path, std::unordered_set<std::string>& folders) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        folders.insert(path.substr(0, slash));
    }
}

enum class Verdict { Changed, Unchanged, Compare };

// An empty file takes no attributes when extracted, so only its presence counts.
Verdict Judge(const TR3PakDirEntry& file, const Given* given, bool checksum) {
    if (given == nullptr) return Verdict::Changed;
    const TR3PakEntry& entry = *given->Entry;
    if (file.Size != entry.Size) return Verdict::Changed;
    if (file.Size == 0) return Verdict::Unchanged;
    if ((file.Attributes & AttrReadOnly) != (entry.Attributes & AttrReadOnly)) return Verdict::Changed;
    if (!checksum && file.LastWriteTime == entry.LastWriteTime) return Verdict::Unchanged;
    return Verdict::Compare;
}

// The volumes' readers of content, one per thread that needs one.
class ContentReaders {
public:
    explicit ContentReaders(const VolumeChain& chain) : chain_(chain), idle_(chain.Count()) {}

    std::unique_ptr<VolumeData> Take(std::size_t volume) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_[volume].empty()) {
                std::unique_ptr<VolumeData> data = std::move(idle_[volume].back());
                idle_[volume].pop_back();
                return data;
            }
        }
        return std::make_unique<VolumeData>(chain_.PathOf(volume));
    }

    void Return(std::size_t volume, std::unique_ptr<VolumeData> data) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_[volume].push_back(std::move(data));
    }

private:
    const VolumeChain& chain_;
    std::mutex mutex_;
    std::vector<std::vector<std::unique_ptr<VolumeData>>> idle_;
};

// Reads the file and the chain's content side by side; both have Size bytes.
bool SameContent(VolumeData& data, const Given& given, const TR3PakDirEntry& file, const std::string& volumePath) {
    const FileHandle source = OpenSharedRead(file.FileName);
    std::vector<unsigned char> buffer;
    std::uint64_t offset = 0;
    bool same = true;
    try {
        data.ReadContent(*given.Entry, [&](const unsigned char* piece, std::size_t length) {
            if (!same) return;
            buffer.resize(length);
            const std::size_t got = ReadAt(source.Get(), buffer.data(), length, offset, file.FileName);
            same = got == length && std::memcmp(buffer.data(), piece, length) == 0;
            offset += length;
        });
    } catch (const DataError& damaged) {
        throw IoError(volumePath, "cannot read \"" + given.Entry->Name + "\"", damaged.what());
    }
    return same;
}

// For each file to compare, whether it differs from what the chain gives,
// read on Threads workers. Throws the first failure in file order, or
// OperationStopped when Sink asks for a stop.
std::vector<char> CompareContents(const std::vector<TR3PakDirEntry*>& files, const std::vector<const Given*>& given,
                                  const std::vector<Verdict>& verdicts, const VolumeChain& chain, unsigned threads,
                                  OperationSink& sink) {
    std::vector<char> differs(files.size());
    ContentReaders readers(chain);
    std::atomic<bool> failed{false};
    std::vector<std::future<void>> done;
    // Results are awaited, and a stop polled for, while the pool stands:
    // leaving its scope waits for every comparison queued.
    WorkerPool pool(threads);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (verdicts[i] != Verdict::Compare) continue;
        done.push_back(pool.Submit([&, i] {
            if (failed) return;
            try {
                const std::size_t volume = given[i]->Volume;
                std::unique_ptr<VolumeData> data = readers.Take(volume);
                differs[i] = SameContent(*data, *given[i], *files[i], chain.PathOf(volume)) ? 0 : 1;
                readers.Return(volume, std::move(data));
            } catch (...) {
                failed = true;
                throw;
            }
        }));
    }
    try {
        for (std::future<void>& each : done) {
            do {
                if (sink.StopRequested()) throw OperationStopped(0);
            } while (each.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
            each.get();
        }
    } catch (...) {
        // The comparisons still queued end at once.
        failed = true;
        throw;
    }
    return differs;
}

// Keeps the files in Keep, and the folders that still hold something.
bool Prune(TR3PakDirEntry& folder, const std::unordered_set<const TR3PakDirEntry*>& keep) {
    std::erase_if(folder.Files,
                  [&](const std::unique_ptr<TR3PakDirEntry>& file) { return keep.count(file.get()) == 0; });
    std::erase_if(folder.Directories,
                  [&](const std::unique_ptr<TR3PakDirEntry>& directory) { return !Prune(*directory, keep); });
    return !folder.Files.empty() || !folder.Directories.empty();
}

// The folder of a path under Root, made where the pruned tree has none.
TR3PakDirEntry& FolderOf(TR3PakDirEntry& root, const std::string& path,
                         std::unordered_map<std::string, TR3PakDirEntry*>& folders) {
    TR3PakDirEntry* folder = &root;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string name = path.substr(0, slash + 1);
        auto found = folders.find(name);
        if (found == folders.end()) {
            auto made = std::make_unique<TR3PakDirEntry>(folder);
            made->Name = name;
            made->Attributes = AttrDirectory;
            made->CreationTime = root.CreationTime;
            made->LastAccessTime = root.CreationTime;
            made->LastWriteTime = root.CreationTime;
            found = folders.emplace(name, made.get()).first;
            folder->Directories.push_back(std::move(made));
        }
        folder = found->second;
    }
    return *folder;
}

void IndexFolders(TR3PakDirEntry& folder, std::unordered_map<std::string, TR3PakDirEntry*>& folders) {
    for (auto& directory : folder.Directories) {
        folders.emplace(directory->Name, directory.get());
        IndexFolders(*directory, folders);
    }
}

bool HoldsAdditions(const TR3PakDirEntry& entry) {
    if ((entry.Attributes & AttrDirectory) == 0) return (entry.Attributes & AttrDeleted) == 0;
    const auto holds = [](const std::unique_ptr<TR3PakDirEntry>& child) { return HoldsAdditions(*child); };
    return std::any_of(entry.Directories.begin(), entry.Directories.end(), holds) ||
           std::any_of(entry.Files.begin(), entry.Files.end(), holds);
}

// In a sorted list, names equal but for case stand together; of those, the
// ones that only delete come first.
//   "A.txt" (added), "a.txt" (deleted) -> "a.txt", "A.txt"
void DeletionsFirst(std::vector<std::unique_ptr<TR3PakDirEntry>>& list) {
    for (auto run = list.begin(); run != list.end();) {
        const std::string lowered = FoldCase((*run)->Name);
        auto end = std::next(run);
        while (end != list.end() && FoldCase((*end)->Name) == lowered) ++end;
        if (std::distance(run, end) > 1) {
            std::stable_partition(run, end, [](const auto& entry) { return !HoldsAdditions(*entry); });
        }
        run = end;
    }
}

void OrderForPatch(TR3PakDirEntry& folder) {
    DeletionsFirst(folder.Directories);
    DeletionsFirst(folder.Files);
    for (auto& directory : folder.Directories) OrderForPatch(*directory);
}

}  // namespace

PatchSummary PlanPatch(TR3PakDirEntry& root, const VolumeChain& chain, bool checksum, unsigned threads,
                       OperationSink& sink) {
    const std::unordered_map<std::string, Given> givenFiles = GivenFiles(chain);
    std::vector<TR3PakDirEntry*> files;
    CollectFiles(root, files);

    std::unordered_set<std::string> folderPaths;
    std::unordered_set<std::string> folderFolders;
    std::vector<const Given*> given(files.size());
    std::vector<Verdict> verdicts(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = ChainPath(files[i]->Name).value_or(files[i]->Name);
        const auto found = givenFiles.find(path);
        given[i] = found == givenFiles.end() ? nullptr : &found->second;
        verdicts[i] = Judge(*files[i], given[i], checksum);
        AddFolders(path, folderFolders);
        folderPaths.insert(path);
    }

    std::unordered_set<std::string> givenFolders;
    for (const auto& [path, file] : givenFiles) AddFolders(path, givenFolders);
    for (const TR3PakDirEntry* file : files) {
        if (givenFolders.count(ChainPath(file->Name).value_or(file->Name)) != 0) {
            throw IoError(file->FileName, "cannot be put in a patch",
                          "the volumes have a folder of that name, and a patch cannot remove a folder");
        }
    }
    for (const auto& [path, file] : givenFiles) {
        if (folderFolders.count(path) == 0) continue;
        std::unordered_map<std::string, TR3PakDirEntry*> scanned;
        IndexFolders(root, scanned);
        const auto found = scanned.find(path + "/");
        throw IoError(found == scanned.end() ? path : found->second->FileName, "cannot be put in a patch",
                      "the volumes have a file of that name, and a patch cannot turn a file into a folder");
    }

    const std::vector<char> differs = CompareContents(files, given, verdicts, chain, threads, sink);
    std::unordered_set<const TR3PakDirEntry*> keep;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (verdicts[i] == Verdict::Changed || differs[i] != 0) keep.insert(files[i]);
    }
    Prune(root, keep);

    PatchSummary summary;
    summary.Written = keep.size();
    std::vector<std::string> deleted;
    for (const auto& [path, file] : givenFiles) {
        if (folderPaths.count(path) == 0) deleted.push_back(path);
    }
    std::unordered_map<std::string, TR3PakDirEntry*> folders;
    IndexFolders(root, folders);
    for (const std::string& path : deleted) {
        TR3PakDirEntry& folder = FolderOf(root, path, folders);
        auto deletion = std::make_unique<TR3PakDirEntry>(&folder);
        deletion->Name = path;
        deletion->Attributes = AttrDeleted | AttrArchive;
        deletion->CreationTime = root.CreationTime;
        deletion->LastAccessTime = root.CreationTime;
        deletion->LastWriteTime = root.CreationTime;
        folder.Files.push_back(std::move(deletion));
    }
    summary.Deleted = deleted.size();
    root.Sort(true);
    OrderForPatch(root);
    return summary;
}

}  // namespace zendrel
