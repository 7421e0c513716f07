// What the core asks of the file system beyond reading and writing open
// files: what stands at a name, times and permissions, removal, listing.
// Names inside a folder are taken in an open folder, so that the folder
// cannot be swapped for another on the way, and a link at the name is never
// followed. Each system has its own implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "platform/FileTime.h"

namespace zendrel {

enum class FileKind { Missing, Directory, Regular, Link, Other };

struct FileStatus {
    FileKind Kind = FileKind::Missing;
    int Error = 0;  // errno when Kind is Missing
    std::uint64_t Size = 0;
    // Together they tell one file from another (device and inode, or the
    // volume's serial number and the file's index).
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Links = 1;
    FILETIME LastWriteTime = 0;
    // Whether the system keeps the time to more than the 100 ns of a FILETIME.
    bool LastWriteFiner = false;
    unsigned Permissions = 0;    // the POSIX bits 07777; read-only as 0444 where there are none
    bool OwnedByProcess = true;  // of this process's user and group, where files have owners
};

// The entry Name of the open Folder.
FileStatus StatusAt(NativeFile folder, const std::string& name);
FileStatus StatusOf(NativeFile file);
enum class Links { Follow, DoNotFollow };
FileStatus StatusOfPath(const std::string& path, Links links = Links::Follow);

// Opens the entry Name of Folder to read, when it is neither a link nor
// something whose opening could block; an invalid handle otherwise.
FileHandle OpenExistingAt(NativeFile folder, const std::string& name);
// The same for a path, whose links are followed.
FileHandle OpenExisting(const std::string& path);

// Removes the file (or link) Name of Folder; whether it is gone.
bool RemoveFileAt(NativeFile folder, const std::string& name);

// A time to give a file: the one it has, the present moment, or a FILETIME.
struct NewTime {
    enum class Kind { Keep, Now, At } What = Kind::Keep;
    FILETIME Time = 0;
    static NewTime Keep() { return {}; }
    static NewTime Now() { return {Kind::Now, 0}; }
    // A time of 0 is none: the file keeps its own.
    static NewTime AtOrKeep(FILETIME time) { return time != 0 ? NewTime{Kind::At, time} : NewTime{}; }
};
// Throws IoError naming Target. The creation time is kept where the
// system does not let it be set.
void SetFileTimes(NativeFile file, NewTime access, NewTime write, const std::string& target,
                  NewTime creation = NewTime::Keep());
// Throws IoError naming Target.
void SetPermissions(NativeFile file, unsigned permissions, const std::string& target);
// Gives the file the hidden, system and archive bits of Attributes (the
// volume's bits 0x26), its other bits as they are; the read-only bit goes by
// SetPermissions. Nothing where files have no such bits. Throws IoError
// naming Target.
void SetSystemAttributes(NativeFile file, std::uint32_t attributes, const std::string& target);

// The path with its links resolved; empty when it cannot be.
std::string RealPath(const std::string& path);

// A folder's names as listed, with their kinds where the listing tells them
// (Missing where it does not); nothing when it cannot be listed. Read whole
// and closed at once, so that a deep walk holds no folder open.
struct ListedName {
    std::string Name;
    FileKind Kind = FileKind::Missing;
};
std::optional<std::vector<ListedName>> ListFolder(const std::string& path);
std::optional<std::vector<ListedName>> ListFolderAt(NativeFile folder);

// Opens a folder to take names in; an invalid handle when it cannot be.
FileHandle OpenFolder(const std::string& path);

// How many files the process may hold open; nothing where there is no such limit.
std::optional<std::uint64_t> OpenFileLimit();

using ProcessId = std::uint64_t;
ProcessId CurrentProcessId();
// Whether the process is known to have ended.
bool ProcessHasEnded(ProcessId process);

// Copies Length bytes from the offset of one file to the end of another
// inside the system, where it can; the bytes copied, fewer where the source
// ends; nothing where the system cannot, so that the caller copies through
// memory. Throws IoError naming Target.
std::optional<std::uint64_t> CopyInsideSystem(NativeFile from, std::uint64_t offset, NativeFile to,
                                              std::uint64_t length, const std::string& target);

}  // namespace zendrel
