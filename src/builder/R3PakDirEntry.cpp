#include "builder/R3PakDirEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/Collation.h"
#include "platform/FileSystem.h"
#include "builder/FileInfo.h"
#include "platform/IoError.h"
#include "platform/TemporaryName.h"

namespace zendrel {

namespace {

// A child with its path on disk and the times of the listing.
std::unique_ptr<TR3PakDirEntry> NewChild(TR3PakDirEntry* parent, const std::string& fileName, const FileInfo& info) {
    auto child = std::make_unique<TR3PakDirEntry>(parent);
    child->FileName = fileName;
    child->CreationTime = info.CreationTime;
    child->LastAccessTime = info.LastAccessTime;
    child->LastWriteTime = info.LastWriteTime;
    return child;
}

void Warn(const ScanContext& context, const std::string& text) {
    context.Sink.Message(TR3PakMessageKind::mkWarning, text);
}

// Component by component: "/src2" is not inside "/src".
bool Contains(const std::string& folder, const std::string& path) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

bool IsLink(const ListedName& item, const std::string& fileName) {
    if (item.Kind != FileKind::Missing) return item.Kind == FileKind::Link;
    return StatusOfPath(fileName, Links::DoNotFollow).Kind == FileKind::Link;
}

// Why a file is not packed, or nothing: the volume being written and the
// temporary files that runs write beside their targets.
std::optional<std::string> NotPacked(const std::string& name, const FileInfo& info, const FileIdentity& folder,
                                     const BuildTarget& target) {
    const bool isTarget = target.File == FileIdentity{info.Device, info.Inode} ||
                          (target.Folder == folder && name == target.Name);
    if (isTarget) return "file is the volume being written; not packed";
    const std::optional<TemporaryName> temporary = ParseTemporaryName(name);
    if (!temporary) return std::nullopt;
    if (temporary->Pid == CurrentProcessId()) return "file is the volume being written; not packed";
    if (WriterIsGone(*temporary)) {
        return fmt::format("not packed: a temporary file left by an interrupted run (process {} is gone)",
                           temporary->Pid);
    }
    return fmt::format("not packed: a temporary file that process {} is still writing", temporary->Pid);
}

}  // namespace

// What one scan carries from folder to folder.
struct TR3PakDirEntry::Walk {
    std::string RootPath;
    std::string RealRoot;                  // the folder with its links resolved
    std::vector<FileIdentity> Ancestors;   // the folders the current one lies in, itself included
    std::size_t UnstorableNames = 0;       // names the code page cannot hold
    std::size_t UnlistedFolders = 0;       // folders that could not be listed

    // The name in the volume's code page, or an error for a file or folder
    // whose own name it cannot hold: each is reported once, not again for
    // everything below it.
    std::string Encode(const std::string& volumeName, const std::string& name, const std::string& fileName,
                       const ScanContext& context) {
        if (!context.Codes.FromUtf8(name)) {
            Unstorable(fileName, "its name", context);
            return {};
        }
        return context.Codes.FromUtf8(volumeName).value_or(std::string());
    }

    void Unstorable(const std::string& fileName, const std::string& what, const ScanContext& context) {
        ++UnstorableNames;
        context.Sink.Message(TR3PakMessageKind::mkError,
                             IoError(fileName, "cannot be stored in the volume",
                                     what + " has characters that " + context.Codes.Name() + " cannot hold")
                                 .what());
    }
};

void TR3PakDirEntry::Scan(const std::string& rootPath, const std::string& subPath, const ScanContext& context) {
    Walk walk{rootPath, {}, {}, 0, 0};
    const std::string base = rootPath.empty() ? "." : rootPath;
    walk.RealRoot = RealPath(base);
    const FileInfo root = QueryFileInfo(subPath.empty() ? base : base + "/" + subPath, "");
    if (root.Kind == FileKind::Directory) walk.Ancestors.push_back({root.Device, root.Inode});
    ScanFolders(subPath, context, walk);
    // A folder left out would make a patch delete everything in it.
    if (walk.UnlistedFolders > 0) {
        throw IoError(base, "cannot be packed",
                      fmt::format("{} {} not be listed", walk.UnlistedFolders,
                                  walk.UnlistedFolders == 1 ? "folder could" : "folders could"));
    }
    if (walk.UnstorableNames > 0) {
        throw IoError(base, "cannot be packed",
                      fmt::format("{} {} characters that {} cannot hold", walk.UnstorableNames,
                                  walk.UnstorableNames == 1 ? "name has" : "names have", context.Codes.Name()));
    }
}

// Depth-first, as the folders are met in their listings, with a stack of
// its own rather than the program's: a tree may be thousands of folders
// deep. Paths are joined as they stand: a root given as "/src/" yields
// "/src//a.txt" on disk and in comments, while names inside the volume are
// unaffected.
void TR3PakDirEntry::ScanFolders(const std::string& subPath, const ScanContext& context, Walk& walk) {
    struct Folder {
        TR3PakDirEntry* Entry;
        std::string SubPath;
        std::string Dir;
        FileIdentity Identity;
        std::vector<ListedName> Names;
        std::size_t Next = 0;
    };
    const std::string base = walk.RootPath.empty() ? "." : walk.RootPath;
    std::vector<Folder> open;
    const auto enter = [&](TR3PakDirEntry& entry, const std::string& sub) {
        if (context.Sink.StopRequested()) throw OperationStopped(0);
        std::string dir = sub.empty() ? base : base + "/" + sub;
        std::optional<std::vector<ListedName>> names = ListFolder(dir);
        if (!names) {
            ++walk.UnlistedFolders;
            context.Sink.Message(TR3PakMessageKind::mkError, IoError(dir, "cannot list the folder", errno).what());
            names.emplace();
        }
        const FileIdentity identity = walk.Ancestors.empty() ? FileIdentity{} : walk.Ancestors.back();
        open.push_back({&entry, sub, std::move(dir), identity, std::move(*names)});
    };
    enter(*this, subPath);
    while (!open.empty()) {
        Folder& folder = open.back();
        if (folder.Next == folder.Names.size()) {
            open.pop_back();
            if (!open.empty()) walk.Ancestors.pop_back();
            continue;
        }
        const ListedName& item = folder.Names[folder.Next++];
        const std::string volumeName = folder.SubPath.empty() ? item.Name : folder.SubPath + "/" + item.Name;
        if (TR3PakDirEntry* below = folder.Entry->ScanItem(item, volumeName, folder.Dir, folder.Identity, context, walk)) {
            enter(*below, volumeName);
        }
    }
}

// Adds one listed name; a folder to walk next is returned, its identity
// already among the ancestors.
TR3PakDirEntry* TR3PakDirEntry::ScanItem(const ListedName& item, const std::string& volumeName, const std::string& dir,
                                         const FileIdentity& folder, const ScanContext& context, Walk& walk) {
    const std::string& name = item.Name;
    const std::string fileName = dir + "/" + name;
    const FileInfo info = QueryFileInfo(fileName, name);
    if (info.Kind == FileKind::Directory && name[0] == '.') return nullptr;
    if (info.Kind != FileKind::Missing && IsLink(item, fileName)) {
        const std::string leadsTo = RealPath(fileName);
        if (!walk.RealRoot.empty() && !Contains(walk.RealRoot, leadsTo)) {
            Warn(context, fileName + ": packed, though it is a link that leads outside the folder, to " + leadsTo);
        }
    }

    if (info.Kind == FileKind::Directory) {
        const FileIdentity identity{info.Device, info.Inode};
        if (std::find(walk.Ancestors.begin(), walk.Ancestors.end(), identity) != walk.Ancestors.end()) {
            Warn(context, fileName + ": left out: it links back to a folder that contains it");
            return nullptr;
        }
        auto child = NewChild(this, fileName, info);
        child->Attributes = AttrDirectory;
        // Walked even when its name cannot be held, so that every such
        // name below it is reported in the same run.
        child->Name = walk.Encode(volumeName + "/", name, fileName, context);
        TR3PakDirEntry& added = *Directories.emplace_back(std::move(child));
        walk.Ancestors.push_back(identity);
        return &added;
    }
    if (info.Kind == FileKind::Regular) {
        if (const std::optional<std::string> reason = NotPacked(name, info, folder, context.Target)) {
            Warn(context, fileName + ": " + *reason);
            return nullptr;
        }
        auto child = NewChild(this, fileName, info);
        child->Attributes = info.Attributes & AttrFileMask;
        child->Name = walk.Encode(volumeName, name, fileName, context);
        child->Size = info.Size;
        // A comment is free text: a path on disk that the code page cannot
        // hold, such as a folder named in another encoding, is kept as its
        // bytes.
        if (!context.Options.NoComments) child->Comment = context.Codes.FromUtf8(fileName).value_or(fileName);
        Files.push_back(std::move(child));
    } else if (info.Kind == FileKind::Other) {
        Warn(context, fileName + ": left out: not a regular file or folder");
    } else {
        Warn(context, IoError(fileName, "left out", info.Error).what());
    }
    return nullptr;
}

TR3PakDirEntry::~TR3PakDirEntry() {
    std::vector<std::unique_ptr<TR3PakDirEntry>> pending = std::move(Directories);
    while (!pending.empty()) {
        std::unique_ptr<TR3PakDirEntry> folder = std::move(pending.back());
        pending.pop_back();
        for (auto& below : folder->Directories) pending.push_back(std::move(below));
        folder->Directories.clear();
    }
}

void TR3PakDirEntry::Sort(bool recursive) {
    const auto byName = [](const std::unique_ptr<TR3PakDirEntry>& a, const std::unique_ptr<TR3PakDirEntry>& b) {
        return CompareNames(a->Name, b->Name) < 0;
    };
    const auto sort = [&byName](TR3PakDirEntry& folder) {
        std::sort(folder.Directories.begin(), folder.Directories.end(), byName);
        std::sort(folder.Files.begin(), folder.Files.end(), byName);
    };
    if (!recursive) return sort(*this);
    WalkFoldersPostOrder(*this, sort);
}

bool TR3PakDirEntry::NeedsCompression(const BuildOptions& options) {
    const std::size_t slash = FileName.rfind('/');
    const std::size_t dot = FileName.rfind('.');
    std::string extension;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = FileName.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (extension == ".DDS" || extension == ".OGG" || extension == ".WAV") {
        Attributes |= AttrNoCompression;
        return false;
    }
    // A stream at level 0 is the content in stored deflate blocks, larger than
    // the content itself.
    if (options.NoCompression || options.Level == 0) return false;
    return static_cast<std::int64_t>(Size) >= 1024;
}

}  // namespace zendrel
