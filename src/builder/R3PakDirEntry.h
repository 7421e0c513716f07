// One folder or file of a scanned source folder, on its way into a volume.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "volume/Operation.h"
#include "volume/R3PakDef.h"

namespace zendrel {

struct BuildOptions {
    bool NoCompression = false;  // store every file raw
    bool NoComments = false;     // give files an empty comment instead of their path on disk
    int Level = 6;               // zlib level 1 to 9; 0 stores every file raw
    // The root's times; the moment of the build when none, so that a build
    // can be made again to the same bytes.
    std::optional<FILETIME> BuildTime = std::nullopt;
};

struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The volume a build writes, which is never packed into itself.
struct BuildTarget {
    std::optional<FileIdentity> File;    // the file at its path before the build, if any
    std::optional<FileIdentity> Folder;  // the folder it is written in
    std::string Name;                    // its name in that folder
};

// What a scan needs besides the folder.
struct ScanContext {
    const BuildOptions& Options;
    const CodePage& Codes;
    // Hears what the scan left out or found worth a look (warnings) and each
    // name the code page cannot hold (errors); asked between folders whether
    // to stop.
    OperationSink& Sink;
    BuildTarget Target;
};

struct ListedName;

class TR3PakDirEntry {
public:
    explicit TR3PakDirEntry(TR3PakDirEntry* parent) : Parent(parent) {}
    // Frees the subtree without recursion: a tree may be thousands deep.
    ~TR3PakDirEntry();
    TR3PakDirEntry(const TR3PakDirEntry&) = delete;
    TR3PakDirEntry& operator=(const TR3PakDirEntry&) = delete;

    // Fills both lists from the folder RootPath/SubPath and everything below
    // it. Leaves out the target and the temporary files of runs, and warns
    // of links that lead outside the folder, whose content is packed all the
    // same. Throws IoError once the whole folder is scanned when a folder
    // cannot be listed or some name cannot be held by the code page, each of
    // them reported; OperationStopped.
    void Scan(const std::string& rootPath, const std::string& subPath, const ScanContext& context);
    // Orders both lists by Name, case-insensitively; with Recursive, the whole subtree.
    void Sort(bool recursive);
    // Whether the writer compresses this entry's data; sets AttrNoCompression
    // for .dds, .ogg and .wav.
    bool NeedsCompression(const BuildOptions& options);

    TR3PakDirEntry* Parent;
    std::string FileName;  // full path on disk; empty for the root
    FILETIME CreationTime = 0;
    FILETIME LastAccessTime = 0;
    FILETIME LastWriteTime = 0;
    std::uint32_t Attributes = 0;
    std::string Name;  // path inside the volume, in the volume's code page
    std::uint64_t Offset = 0;
    std::uint64_t StoredSize = 0;
    std::uint64_t Size = 0;
    std::string Comment;  // in the volume's code page
    std::vector<std::unique_ptr<TR3PakDirEntry>> Directories;
    std::vector<std::unique_ptr<TR3PakDirEntry>> Files;

private:
    struct Walk;
    void ScanFolders(const std::string& subPath, const ScanContext& context, Walk& walk);
    TR3PakDirEntry* ScanItem(const ListedName& item, const std::string& volumeName, const std::string& dir,
                             const FileIdentity& folder, const ScanContext& context, Walk& walk);
};

// Calls Visit(folder) for Root and every folder below it, each after the
// folders below it, in list order: where a walk that goes into a folder's
// sub-folders before its own files has finished it. No recursion, so any
// depth is safe.
template <typename Folder, typename Visit>
void WalkFoldersPostOrder(Folder& root, Visit&& visit) {
    std::vector<std::pair<Folder*, std::size_t>> open{{&root, 0}};
    while (!open.empty()) {
        auto& [folder, next] = open.back();
        if (next < folder->Directories.size()) {
            Folder* below = folder->Directories[next++].get();
            open.emplace_back(below, 0);
            continue;
        }
        Folder* done = folder;
        open.pop_back();
        visit(*done);
    }
}

}  // namespace zendrel
