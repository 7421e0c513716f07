/*
 * Turns a scanned tree into a map of files by path and compares two such maps. DiffFiles settles
 * each path as far as Judge can and queues the rest for one CompareContents run, whose answers it
 * reads back by position. The changes it returns point into both maps, which must outlive them.
 */
#include "builder/VersionDiff.h"

#include <algorithm>
#include <optional>

namespace zendrel {

FilesByPath FolderFiles(TR3PakDirEntry&& root, const CodePage& codes, OperationSink& sink) {
    FilesByPath files;
    WalkFoldersPostOrder(root, [&](TR3PakDirEntry& folder) {
        for (auto& file : folder.Files) {
            if (std::optional<std::string> path = ComparedPath(file->Name, codes, sink)) {
                ComparedFile compared = FileOnDisk(*file);
                compared.DiskPath = std::move(file->FileName);
                // When two names give the same path, emplace keeps the first; files of sub-folders
                // come before those of the folder above.
                files.emplace(std::move(*path), std::move(compared));
            }
            file.reset();
        }
        folder.Files.clear();
        folder.Files.shrink_to_fit();
    });
    return files;
}

std::vector<FileChange> DiffFiles(const FilesByPath& before, const FilesByPath& after, bool quick, unsigned threads,
                                  OperationSink& sink) {
    std::vector<FileChange> changes;
    std::vector<ComparedPair> compared;
    std::vector<FileChange> candidates;
    for (const auto& [path, file] : before) {
        const auto found = after.find(path);
        if (found == after.end()) {
            changes.push_back({path, ChangeKind::Removed, &file, nullptr});
            continue;
        }
        const Verdict verdict = Judge(file, found->second, !quick);
        if (verdict == Verdict::Unchanged) continue;
        // With quick, whatever Judge leaves open counts as changed and nothing is queued for
        // CompareContents.
        if (verdict == Verdict::Changed || quick) {
            changes.push_back({path, ChangeKind::Changed, &file, &found->second});
        } else {
            // Both lists grow together, so that differs[i] answers for candidates[i].
            compared.push_back({&file, &found->second});
            candidates.push_back({path, ChangeKind::Changed, &file, &found->second});
        }
    }
    for (const auto& [path, file] : after) {
        if (before.count(path) == 0) changes.push_back({path, ChangeKind::Added, nullptr, &file});
    }
    const std::vector<char> differs = CompareContents(compared, threads, sink);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (differs[i] != 0) changes.push_back(std::move(candidates[i]));
    }
    // The maps have no order of their own; no path occurs twice here, so no ties are left to
    // chance.
    std::sort(changes.begin(), changes.end(), [](const FileChange& a, const FileChange& b) { return a.Path < b.Path; });
    return changes;
}

}  // namespace zendrel
