// What the folder scan takes from a file or folder on disk, in volume terms.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "volume/R3PakDef.h"

namespace zendrel {

struct FileInfo {
    FileKind Kind = FileKind::Missing;
    int Error = 0;              // errno when Kind is Missing
    FILETIME CreationTime = 0;  // birth time where the file system keeps one, else the last write
    FILETIME LastAccessTime = 0;
    FILETIME LastWriteTime = 0;
    std::uint32_t Attributes = 0;  // archive always; read-only without owner write; hidden for dot names
    std::uint64_t Size = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// Follows symbolic links, as opening the file would.
FileInfo QueryFileInfo(const std::string& path, const std::string& name);

}  // namespace zendrel
