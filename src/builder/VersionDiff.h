// What changed between two versions of a tree of files, each a chain of
// volumes or a folder on disk, decided as a patch decides it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "builder/FileComparison.h"

namespace zendrel {

using FilesByPath = std::unordered_map<std::string, ComparedFile>;

// The files of a scanned folder, by their ComparedPath; Sink hears of those
// left out. The tree's files go as they are listed, so that a folder of
// millions of files is never held twice.
FilesByPath FolderFiles(TR3PakDirEntry&& root, const CodePage& codes, OperationSink& sink);

enum class ChangeKind { Added, Removed, Changed };

struct FileChange {
    std::string Path;  // ComparedPath, in the code page of the names
    ChangeKind Kind;
    const ComparedFile* Before;  // none when added
    const ComparedFile* After;   // none when removed
};

// Every path that one side has and the other lacks, or that both have with
// another size, read-only bit or content, in byte order of the paths. With
// Quick, files of equal size are compared by modification time instead of
// content. See CompareContents for Threads, Sink and what is thrown.
std::vector<FileChange> DiffFiles(const FilesByPath& before, const FilesByPath& after, bool quick, unsigned threads,
                                  OperationSink& sink);

}  // namespace zendrel
