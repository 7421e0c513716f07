// One folder or file of a scanned source folder, on its way into a volume.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "volume/R3PakDef.h"

namespace zendrel {

struct BuildOptions {
    bool NoCompression = false;  // store every file raw
    bool NoComments = false;     // give files an empty comment instead of their path on disk
    int Level = 6;               // zlib level 1 to 9; 0 stores every file raw
};

struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a scan needs besides the folder.
struct ScanContext {
    const BuildOptions& Options;
    const CodePage& Codes;
    // Folders that cannot be listed and items left out, with the reason.
    std::function<void(const std::string& text)> OnWarning;
    // The volume being built, which must not be packed into itself.
    std::optional<FileIdentity> Excluded;
};

class TR3PakDirEntry {
public:
    explicit TR3PakDirEntry(TR3PakDirEntry* parent) : Parent(parent) {}
    TR3PakDirEntry(const TR3PakDirEntry&) = delete;
    TR3PakDirEntry& operator=(const TR3PakDirEntry&) = delete;

    // Fills both lists from the folder RootPath/SubPath, recursively.
    // Throws IoError for a name the code page cannot hold.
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
    void ScanFolder(const std::string& rootPath, const std::string& subPath, const ScanContext& context,
                    std::vector<FileIdentity>& ancestors);
};

}  // namespace zendrel
