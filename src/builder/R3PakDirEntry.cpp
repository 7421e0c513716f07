#include "builder/R3PakDirEntry.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Collation.h"
#include "builder/FileInfo.h"
#include "platform/IoError.h"

namespace zendrel {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string Encode(const std::string& text, const std::string& fileName, const CodePage& codes) {
    std::optional<std::string> encoded = codes.FromUtf8(text);
    if (!encoded) {
        throw IoError(fileName, "cannot be stored in the volume",
                      "its name has characters that " + codes.Name() + " cannot hold");
    }
    return *encoded;
}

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
    if (context.OnWarning) context.OnWarning(text);
}

}  // namespace

void TR3PakDirEntry::Scan(const std::string& rootPath, const std::string& subPath, const ScanContext& context) {
    std::vector<FileIdentity> ancestors;
    const std::string base = rootPath.empty() ? "." : rootPath;
    const FileInfo root = QueryFileInfo(subPath.empty() ? base : base + "/" + subPath, "");
    if (root.Kind == FileKind::Directory) ancestors.push_back({root.Device, root.Inode});
    ScanFolder(rootPath, subPath, context, ancestors);
}

// Paths are joined as they stand: a root given as "/src/" yields "/src//a.txt"
// on disk and in comments, while names inside the volume are unaffected.
void TR3PakDirEntry::ScanFolder(const std::string& rootPath, const std::string& subPath, const ScanContext& context,
                                std::vector<FileIdentity>& ancestors) {
    const std::string base = rootPath.empty() ? "." : rootPath;
    const std::string dir = subPath.empty() ? base : base + "/" + subPath;

    std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.c_str()));
    if (!listing) {
        // The build goes on without it: a missing source folder gives an empty volume.
        Warn(context, dir + ": cannot list the folder: " + std::strerror(errno));
        return;
    }
    while (const dirent* item = ::readdir(listing.get())) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string fileName = dir + "/" + name;
        const FileInfo info = QueryFileInfo(fileName, name);
        const std::string volumeName = subPath.empty() ? name : subPath + "/" + name;

        if (info.Kind == FileKind::Directory) {
            if (name[0] == '.') continue;
            const FileIdentity identity{info.Device, info.Inode};
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) {
                Warn(context, fileName + ": left out: it links back to a folder that contains it");
                continue;
            }
            auto child = NewChild(this, fileName, info);
            child->Attributes = AttrDirectory;
            child->Name = Encode(volumeName + "/", fileName, context.Codes);
            TR3PakDirEntry& added = *Directories.emplace_back(std::move(child));
            ancestors.push_back(identity);
            added.ScanFolder(rootPath, volumeName, context, ancestors);
            ancestors.pop_back();
        } else if (info.Kind == FileKind::Regular) {
            if (context.Excluded == FileIdentity{info.Device, info.Inode}) continue;
            auto child = NewChild(this, fileName, info);
            child->Attributes = info.Attributes & AttrFileMask;
            child->Name = Encode(volumeName, fileName, context.Codes);
            child->Size = info.Size;
            if (!context.Options.NoComments) child->Comment = Encode(fileName, fileName, context.Codes);
            Files.push_back(std::move(child));
        } else if (info.Kind == FileKind::Other) {
            Warn(context, fileName + ": left out: not a regular file or folder");
        } else {
            Warn(context, fileName + ": left out: " + std::strerror(info.Error));
        }
    }
}

void TR3PakDirEntry::Sort(bool recursive) {
    const auto byName = [](const std::unique_ptr<TR3PakDirEntry>& a, const std::unique_ptr<TR3PakDirEntry>& b) {
        return CompareNames(a->Name, b->Name) < 0;
    };
    std::sort(Directories.begin(), Directories.end(), byName);
    std::sort(Files.begin(), Files.end(), byName);
    if (!recursive) return;
    for (auto& directory : Directories) directory->Sort(true);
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
