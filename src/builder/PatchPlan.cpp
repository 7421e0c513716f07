/*
 * Turns a scanned tree into the content of a patch by comparing it with the files a chain gives.
 * Both sides are keyed by ComparedPath; conflicts between files and folders are refused and
 * contents compared before the tree is touched. Then the tree is pruned to the changed files,
 * entries for deletions are added, and the lists are sorted and reordered. Files are tracked by
 * pointer until the pruning, which destroys the entries it drops.
 */
#include "builder/PatchPlan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "builder/FileComparison.h"
#include "platform/Collation.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

void CollectFiles(TR3PakDirEntry& root, std::vector<TR3PakDirEntry*>& files) {
    WalkFoldersPostOrder(root, [&files](TR3PakDirEntry& folder) {
        for (auto& file : folder.Files) files.push_back(file.get());
    });
}

// Every folder a path lies in: "a/b/c.txt" -> "a", "a/b".
void AddFolders(const std::string& path, std::unordered_set<std::string>& folders) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        folders.insert(path.substr(0, slash));
    }
}

// Keeps the files in Keep, and the folders that still hold something.
bool Prune(TR3PakDirEntry& folder, const std::unordered_set<const TR3PakDirEntry*>& keep) {
    // Matches by address, not by name. Each subfolder is pruned by the very call that decides
    // whether it stays, so a chain of folders left empty disappears from the bottom up.
    std::erase_if(folder.Files,
                  [&](const std::unique_ptr<TR3PakDirEntry>& file) { return keep.count(file.get()) == 0; });
    std::erase_if(folder.Directories,
                  [&](const std::unique_ptr<TR3PakDirEntry>& directory) { return !Prune(*directory, keep); });
    return !folder.Files.empty() || !folder.Directories.empty();
}

// The folder of a path under Root, made where the pruned tree has none.
TR3PakDirEntry& FolderOf(TR3PakDirEntry& root, const std::string& path,
                         std::unordered_map<std::string, TR3PakDirEntry*>& folders) {
    // Folder names carry their whole path and a trailing slash: for "a/b/c.txt" this finds or
    // makes "a/" and then "a/b/" inside it. A path without a slash belongs to the root itself.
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
            // The raw pointer stays valid after the move below, and when the list grows, because
            // only the owning pointer moves and not the entry.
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

// A folder counts as soon as one file at any depth is not marked deleted; one that holds nothing
// but deletions, or nothing at all, does not.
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
            // The partition is stable, so names keep their sorted order within the deletions and
            // within the additions.
            std::stable_partition(run, end, [](const auto& entry) { return !HoldsAdditions(*entry); });
        }
        run = end;
    }
}

// Folders need this as much as files: if "Data/" holds only deletions and "data/" holds additions,
// "Data/" must come first. The lists must already be sorted.
void OrderForPatch(TR3PakDirEntry& folder) {
    DeletionsFirst(folder.Directories);
    DeletionsFirst(folder.Files);
    for (auto& directory : folder.Directories) OrderForPatch(*directory);
}

}  // namespace

PatchSummary PlanPatch(TR3PakDirEntry& root, const VolumeChain& chain, const CodePage& codes, bool checksum,
                       unsigned threads, OperationSink& sink) {
    const std::unordered_map<std::string, ComparedFile> givenFiles = ChainFiles(chain, codes, sink);
    std::vector<TR3PakDirEntry*> files;
    CollectFiles(root, files);
    std::vector<ComparedFile> onDisk;
    onDisk.reserve(files.size());
    // The list is complete before addresses of its elements are taken for the comparison, so
    // growth cannot invalidate them.
    for (const TR3PakDirEntry* file : files) onDisk.push_back(FileOnDisk(*file));

    std::unordered_set<std::string> folderPaths;
    std::unordered_set<std::string> folderFolders;
    std::vector<std::optional<std::string>> paths(files.size());
    std::vector<const ComparedFile*> given(files.size());
    std::vector<Verdict> verdicts(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        paths[i] = ComparedPath(files[i]->Name, codes, sink);
        if (!paths[i]) {
            // Extraction would never write it: the patch leaves it out, as diff does.
            verdicts[i] = Verdict::Unchanged;
            // Skipping the rest also keeps this file out of the path sets, so it neither causes a
            // conflict nor holds back a deletion.
            continue;
        }
        const auto found = givenFiles.find(*paths[i]);
        given[i] = found == givenFiles.end() ? nullptr : &found->second;
        // A file the chain lacks is Changed at once and needs no reading.
        verdicts[i] = given[i] == nullptr ? Verdict::Changed : Judge(*given[i], onDisk[i], checksum);
        AddFolders(*paths[i], folderFolders);
        // Unchanged files are recorded too; without them the search for deletions would take each
        // one as gone from the folder.
        folderPaths.insert(*paths[i]);
    }

    std::unordered_set<std::string> givenFolders;
    for (const auto& [path, file] : givenFiles) AddFolders(path, givenFolders);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // With "a/b.txt" in the chain, givenFolders holds "a", so a scanned file "a" is refused.
        if (paths[i] && givenFolders.count(*paths[i]) != 0) {
            throw IoError(files[i]->FileName, "cannot be put in a patch",
                          "the volumes have a folder of that name, and a patch cannot remove a folder");
        }
    }
    for (const auto& [path, file] : givenFiles) {
        if (folderFolders.count(path) == 0) continue;
        // Built only once a conflict is found, to name the folder as it is on disk. Scanned folder
        // names end in a slash, hence the lookup of "a/" for the path "a"; if none matches, the
        // path itself is named.
        std::unordered_map<std::string, TR3PakDirEntry*> scanned;
        IndexFolders(root, scanned);
        const auto found = scanned.find(path + "/");
        throw IoError(found == scanned.end() ? path : found->second->FileName, "cannot be put in a patch",
                      "the volumes have a file of that name, and a patch cannot turn a file into a folder");
    }

    std::vector<ComparedPair> compared;
    std::vector<std::size_t> comparedFiles;
    std::unordered_set<const TR3PakDirEntry*> keep;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (verdicts[i] == Verdict::Changed) keep.insert(files[i]);
        if (verdicts[i] != Verdict::Compare) continue;
        // The two lists grow together, so differs[i] belongs to files[comparedFiles[i]]. With
        // verdicts Changed, Compare, Unchanged, Compare, comparedFiles is 1, 3, and differs of 0,
        // 1 keeps files[3].
        compared.push_back({given[i], &onDisk[i]});
        comparedFiles.push_back(i);
    }
    const std::vector<char> differs = CompareContents(compared, threads, sink);
    for (std::size_t i = 0; i < compared.size(); ++i) {
        if (differs[i] != 0) keep.insert(files[comparedFiles[i]]);
    }
    // From here on, pointers in files to entries outside keep are dangling and must not be
    // followed.
    Prune(root, keep);

    PatchSummary summary;
    summary.Written = keep.size();
    std::vector<std::string> deleted;
    for (const auto& [path, file] : givenFiles) {
        if (folderPaths.count(path) == 0) deleted.push_back(path);
    }
    std::unordered_map<std::string, TR3PakDirEntry*> folders;
    // Indexed after the pruning, so that deletions are not hung on folders that no longer exist.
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
    // Sorting comes first because OrderForPatch relies on names that differ only in case being
    // neighbours. It also removes the arbitrary order in which the hash map gave the deletions.
    root.Sort(true);
    OrderForPatch(root);
    return summary;
}

}  // namespace zendrel
