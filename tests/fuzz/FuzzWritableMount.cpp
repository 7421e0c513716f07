// The writable mount's tree, without FUSE, under operations taken from the
// input: each is done both on a MergedFolder over a fixed chain and on a
// plain model of files and folders. A refusal must be one the model finds
// (a path missing or taken, a folder not empty, a file where the chain has a
// folder or the reverse), a success must leave the tree the model's, and
// the patch built at the end, with the chain, must extract to the model.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builder/OverlayPatch.h"
#include "builder/PatchBuild.h"
#include "builder/VolumeBuild.h"
#include "extract/Extraction.h"
#include "extract/FolderView.h"
#include "extract/MergedFolder.h"
#include "extract/Overlay.h"
#include "platform/FileTime.h"
#include "platform/ReplacingFile.h"
#include "volume/VolumeChain.h"

namespace {

using namespace zendrel;
namespace fs = std::filesystem;

// Traps rather than asserts, so the check also holds in builds with NDEBUG, and the fuzzer records
// the input as a crash.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

// Letters running on from a start the seed picks: seed 1 starts at 7, "h", and goes on "ijk".
// Neighbouring seeds start seven letters apart, so a shifted or mixed-up read shows as a
// difference; seeds 26 apart give the same text.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (seed * 7 + i) % 26);
    return text;
}

// What the model knows of a file: its bytes and its read-only bit. Times are not kept, so no
// comparison covers them.
struct ModelFile {
    std::string Content;
    bool ReadOnly = false;
};

// Sizes and times all differ: a patch takes an equal size and modification
// time as unchanged, so a file moved onto another's path must not look like it.
struct ChainFile {
    // Relative to the source folder the volumes are built from, with "/" between parts, and also
    // the key of the file in the model.
    const char* Path;
    std::size_t Size;
    bool ReadOnly;
};
constexpr ChainFile kBase[] = {
    {"a.txt", 300, false},     {"b.txt", 120, false},         {"docs/c.txt", 250, false},
    {"docs/e.txt", 170, true}, {"docs/old/d.txt", 90, false},
};
constexpr std::size_t kPatchedSize = 410;  // docs/c.txt in the patch; b.txt is deleted there

// The order matters: writing the content would change the modification time, so the time is set
// after it, and the mode comes last so that a read-only file can still be written first.
void WriteWithTime(const fs::path& path, const std::string& content, bool readOnly, long seconds) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    Check(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0);
    Check(::chmod(path.c_str(), readOnly ? 0444 : 0644) == 0);
}

// The fixed volumes under each run, with the files and folders they hold together. Run copies
// Files and Folders as its model's starting state and keeps the original to know which kind of
// item the chain has at a path.
struct Chain {
    fs::path Dir;
    std::vector<std::string> Volumes;
    std::map<std::string, ModelFile> Files;  // what the chain extracts to
    std::set<std::string> Folders{"docs", "docs/old"};
};

// Built on the first call and shared by the inputs that follow, since building two volumes for
// each input would be slow. It writes a source folder, packs it, changes the folder, packs the
// difference as a patch, and then moves both volumes into memory.
const Chain& TheChain() {
    static const Chain chain = [] {
        Chain made;
        char name[] = "/tmp/fuzz-writable-chain-XXXXXX";
        Check(::mkdtemp(name) != nullptr);
        made.Dir = name;
        const fs::path source = made.Dir / "src";
        // Each file is written 1000 seconds after the one before: a.txt gets 1500001000,
        // docs/old/d.txt 1500005000 and the patched docs/c.txt 1500006000.
        long seconds = 1500000000;
        unsigned seed = 0;
        for (const ChainFile& file : kBase) {
            const std::string content = Pattern(file.Size, ++seed);
            WriteWithTime(source / file.Path, content, file.ReadOnly, seconds += 1000);
            made.Files[file.Path] = {content, file.ReadOnly};
        }
        const CodePage codes;
        SilentSink sink;
        made.Volumes.push_back((made.Dir / "g.pak").string());
        BuildVolumeFromFolder(source.string(), made.Volumes[0], BuildOptions{}, codes, sink, 1);
        const std::string patched = Pattern(kPatchedSize, 99);
        // Written over the base's file once g.pak is built, with a new size and a new time, so the
        // patch takes it as changed.
        WriteWithTime(source / "docs/c.txt", patched, false, seconds += 1000);
        made.Files["docs/c.txt"].Content = patched;
        // Removed from the source so that the patch records a deletion, and from the expected
        // files below, so that a run may later make a file or a folder of that name.
        fs::remove(source / "b.txt");
        made.Files.erase("b.txt");
        made.Volumes.push_back((made.Dir / "g.p00").string());
        // Compares the changed source with g.pak, so it must come after both the base volume and
        // the changes to the folder.
        BuildPatchFromFolder(source.string(), {made.Volumes[0]}, made.Volumes[1], PatchOptions{}, codes, sink, 1);
        // In memory, since a fuzzer's exit runs no cleanup: nothing is left on disk.
        for (std::string& volume : made.Volumes) {
            std::ifstream in(volume, std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            // The descriptor is left open for the life of the process, since the path under
            // /proc/self/fd names the volume just as long as it is open.
            const int fd = ::memfd_create("volume", 0);
            Check(fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
            volume = "/proc/self/fd/" + std::to_string(fd);
        }
        // Possible once both volumes are copied into memory; the paths in Volumes no longer lead
        // into this folder.
        fs::remove_all(made.Dir);
        return made;
    }();
    return chain;
}

// What the mount shows of the chain's items, as the command's own does.
struct stat ChainItem(const FolderView::Item& item) {
    // Starts zeroed, so fields not set below are 0, among them a folder's size.
    struct stat info {};
    info.st_nlink = 1;
    const TR3PakEntry* entry = item.Entry;
    // Times and attributes count for folders and for files with content. An empty file gets
    // neither, which is why its read-only bit is ignored below as well.
    const bool timed = entry != nullptr && (item.Directory || entry->Size > 0);
    const auto time = [&](FILETIME value) {
        // A missing or zero time is shown as one second after the epoch rather than converted.
        return timed && value != 0 ? TimespecFromFileTime(value) : timespec{1, 0};
    };
    info.st_atim = time(entry != nullptr ? entry->LastAccessTime : 0);
    info.st_mtim = time(entry != nullptr ? entry->LastWriteTime : 0);
    info.st_ctim = info.st_mtim;
    const auto umask = static_cast<mode_t>(ProcessUmask());
    if (item.Directory) {
        info.st_mode = S_IFDIR | (0777 & ~umask);
        return info;
    }
    const bool readOnly = timed && (entry->Attributes & AttrReadOnly) != 0;
    // With a umask of 022 a plain file gets 0644 and a read-only one 0444. Compare reads a missing
    // owner write bit as read-only, so the umask the fuzzer runs under must leave that bit alone.
    info.st_mode = S_IFREG | (0666 & ~umask & ~(readOnly ? 0222 : 0));
    info.st_size = static_cast<off_t>(entry->Size);
    return info;
}

// Names that meet the chain's: its files and folders, and new ones.
constexpr const char* kFolders[] = {"", "docs", "docs/old", "x", "docs/x", "x/old"};
// Eight names and six folders give 48 paths, few enough that random operations often meet on the
// same item. Some names serve as a file in one place and a folder in another, which brings out
// clashes of kind.
constexpr const char* kNames[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "docs", "old", "x"};

// The remainder by 8 picks the name and the quotient the folder: 11 gives folder 1 and name 3,
// "docs/d.txt". Bytes 48 apart give the same path, and the path is never empty, so no operation is
// aimed at the root itself.
std::string PathFrom(std::uint8_t byte) {
    const std::string folder = kFolders[byte / std::size(kNames) % std::size(kFolders)];
    const std::string name = kNames[byte % std::size(kNames)];
    return folder.empty() ? name : folder + "/" + name;
}

// The root is the empty string, so an item at the top, such as "a.txt", has "" for its parent.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Without a "/" rfind gives npos, and adding 1 wraps it to 0, so the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Strictly below: a folder is not below itself, and the "/" test keeps "docs2/a" out of "docs".
// Nothing counts as below the empty root path.
bool Below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The plain picture of what the mounted tree should be. Folders and files are kept by full path,
// and a path is in at most one of the two. The operations in Run change it after the real tree has
// reported success.
struct Model {
    std::map<std::string, ModelFile> Files;
    std::set<std::string> Folders;
    // The chain as built, never changed by a run: a path the model has lost may still be taken by
    // the chain's item of the other kind.
    const Chain& Given;

    // The root is a folder without being listed in Folders.
    bool IsFolder(const std::string& path) const { return path.empty() || Folders.count(path) != 0; }
    bool IsFile(const std::string& path) const { return Files.count(path) != 0; }
    bool Exists(const std::string& path) const { return IsFolder(path) || IsFile(path); }
    // Both maps are searched, since a folder holding just another empty folder is not empty
    // either.
    bool Empty(const std::string& folder) const {
        for (const auto& [path, file] : Files)
            if (Below(path, folder)) return false;
        for (const std::string& path : Folders)
            if (Below(path, folder)) return false;
        return true;
    }
};

using Errors = std::set<int>;

// A result the model allows: success where it finds nothing wrong, else
// one of the faults it finds.
bool Allowed(int result, const Errors& errors) { return errors.empty() ? result == 0 : errors.count(result) != 0; }

// One input's life: a MergedFolder over the shared chain with an overlay of its own, and the model
// beside it. Step does one operation on both, Compare walks the tree against the model, and Finish
// builds the patch and extracts it. Each operation works out the allowed errors from the model
// before calling the tree, and changes the model just when the tree succeeds.
class Run {
public:
    Run(const Chain& chain, const fs::path& dir)
        : dir_(dir),
          model_{chain.Files, chain.Folders, chain},
          overlay_((dir / "overlay").string()),
          view_(chain_, codes_, 1 << 20, nullptr),
          merged_(view_, overlay_, ChainItem, Telling()) {}

    // The argument counts on the first call alone; later calls return the chain opened then, which
    // fits since TheChain gives the same volumes each time.
    static VolumeChain& OpenChain(const Chain& chain) {
        // Opened once, as the chain never changes; kept to the end.
        static VolumeChain* const opened = [&chain] {
            auto* made = new VolumeChain;
            made->Open(chain.Volumes);
            return made;
        }();
        return *opened;
    }

    // Four bytes make an operation: its kind, the path it is about, and two parameters. The bytes
    // 4, 0, 11, 1 rename "a.txt" to "docs/d.txt" and forbid replacing.
    void Step(const std::uint8_t* op) {
        const std::string path = PathFrom(op[1]);
        const std::string parentPath = ParentOf(path);
        // The kernel finds the folder before the tree is asked.
        const std::optional<MergedFolder::Node> parent = Find(parentPath);
        // Tree and model must agree on whether the parent folder is there, even when the operation
        // then has nowhere to happen.
        Check(parent.has_value() == model_.IsFolder(parentPath));
        if (!parent) return;
        const std::string name = NameOf(path);
        const std::optional<MergedFolder::Node> node = merged_.Child(*parent, name);
        // The item may be missing; MakeFile and MakeFolder want that, and the operations on an
        // existing node return early without one.
        Check(node.has_value() == model_.Exists(path));
        switch (op[0] % 12) {
            case 0: MakeFile(*parent, path, (op[2] & 1) != 0); break;
            case 1: MakeFolder(*parent, path); break;
            case 2: RemoveFile(*parent, path); break;
            case 3: RemoveFolder(*parent, path); break;
            case 4: Rename(*parent, path, PathFrom(op[2]), (op[3] & 1) != 0); break;
            // Offsets reach 127 and lengths 199, so a write can start past the end of a short file
            // or be empty.
            case 5: Write(node, path, op[2] % 128, op[3] % 200, op[0]); break;
            // Twice a byte plus one bit covers the sizes 0 to 511. With writes ending at 326 at
            // most, no file outgrows the buffer ReadAll uses.
            case 6: Truncate(node, path, static_cast<off_t>(op[2]) * 2 + op[3] % 2); break;
            case 7: SetReadOnly(node, path, (op[2] & 1) != 0); break;
            case 8: SetTimes(node, op[2], op[3]); break;
            case 9: Hold(node, path, (op[2] & 1) != 0); break;
            case 10: ReleaseHeld(op[2]); break;
            case 11: ReadAt(node, path, op[2], op[3]); break;
        }
    }

    // Every item found from the root is one of the model's, with its size,
    // read-only bit and content; none of the model's is missing.
    void Compare() {
        std::size_t found = 0;
        std::vector<std::pair<MergedFolder::Node, std::string>> open{{MergedFolder::kRoot, ""}};
        while (!open.empty()) {
            // Copied out of the vector, since the pop and the additions in the loop would leave
            // references into it dangling.
            const auto [folder, folderPath] = open.back();
            open.pop_back();
            for (const auto& [name, child] : merged_.At(folder).Children) {
                const std::string path = folderPath.empty() ? name : folderPath + "/" + name;
                struct stat info {};
                Check(merged_.Describe(child, info) == 0);
                // The tree's own mark and the mode it describes must name the same kind.
                Check(merged_.At(child).Directory == S_ISDIR(info.st_mode));
                ++found;
                if (merged_.At(child).Directory) {
                    Check(model_.Folders.count(path) != 0);
                    open.emplace_back(child, path);
                    continue;
                }
                const auto file = model_.Files.find(path);
                Check(file != model_.Files.end());
                Check(S_ISREG(info.st_mode));
                Check(static_cast<std::size_t>(info.st_size) == file->second.Content.size());
                Check(((info.st_mode & S_IWUSR) == 0) == file->second.ReadOnly);
                Check(ReadAll(child) == file->second.Content);
            }
        }
        // Each item found was matched to the model by its path, so equal counts mean the model has
        // nothing the tree lacks.
        Check(found == model_.Files.size() + model_.Folders.size());
    }

    // As the unmount does once programs are done: the patch, and the chain
    // with it extracts to the model.
    void Finish() {
        while (!held_.empty()) ReleaseHeld(0);
        std::vector<std::string> volumes = model_.Given.Volumes;
        // With nothing in the overlay there is no patch to build, and the chain alone must already
        // extract to the model.
        if (!overlay_.Empty()) {
            const std::string patch = (dir_ / "g.p01").string();
            SilentSink sink;
            const PatchSummary summary =
                BuildPatchFromOverlay(overlay_.UpperPath(""), merged_.ChainFilesShown(), dir_.string(), volumes, patch,
                                      PatchOptions{}, codes_, sink, 1);
            // The patch file exists exactly when the summary says that something changed.
            Check(summary.Empty() != fs::exists(patch));
            if (!summary.Empty()) volumes.push_back(patch);
        }
        VolumeChain chain;
        chain.Open(volumes);
        // A volume that did not open would make the count fall short, and the extraction would be
        // compared without it.
        Check(chain.Count() == volumes.size());
        SilentSink sink;
        ExtractionOptions options;
        options.Threads = 1;
        const fs::path out = dir_ / "out";
        ExtractFromChain(chain, std::nullopt, out.string(), codes_, sink, options);
        std::size_t files = 0;
        // With no file left in the model the output folder may never be made, and iterating over a
        // missing folder throws.
        if (fs::exists(out)) {
            for (const auto& item : fs::recursive_directory_iterator(out)) {
                // Folders are passed over, so this comparison is about files; Compare has already
                // checked the folders in the tree.
                if (item.is_directory()) continue;
                ++files;
                const auto file = model_.Files.find(fs::relative(item.path(), out).string());
                Check(file != model_.Files.end());
                std::ifstream in(item.path(), std::ios::binary);
                Check(std::string(std::istreambuf_iterator<char>(in), {}) == file->second.Content);
                // An empty file takes no attributes when extracted.
                const bool readOnly = (item.status().permissions() & fs::perms::owner_write) == fs::perms::none;
                if (!file->second.Content.empty()) Check(readOnly == file->second.ReadOnly);
            }
        }
        // As in Compare, each file was matched by path, so the count shows that none is missing.
        Check(files == model_.Files.size());
    }

private:
    static MergedFolder::Telling Telling() {
        MergedFolder::Telling telling;
        // Refusals are judged by the error codes the operations return, so the message is dropped.
        telling.Refused = [](const std::string&) {};
        // The chain is whole: nothing of it may fail to read.
        telling.Unreadable = [](FolderView::Node, const std::exception&) { __builtin_trap(); };
        return telling;
    }

    // The node of a folder, walked part by part from the root; "" gives the root. A missing part,
    // a file on the way or a file at the end gives nothing, so callers can use the result as a
    // parent without asking its kind.
    std::optional<MergedFolder::Node> Find(const std::string& path) const {
        MergedFolder::Node node = MergedFolder::kRoot;
        std::size_t at = 0;
        while (at < path.size()) {
            const std::size_t slash = std::min(path.find('/', at), path.size());
            if (!merged_.At(node).Directory) return std::nullopt;
            const std::optional<MergedFolder::Node> child = merged_.Child(node, path.substr(at, slash - at));
            if (!child) return std::nullopt;
            node = *child;
            at = slash + 1;
        }
        if (!merged_.At(node).Directory) return std::nullopt;
        return node;
    }

    std::string ReadAll(MergedFolder::Node file) {
        // Larger than any file here can grow, so one read gets the whole content.
        std::string content(4096, '\0');
        std::size_t got = 0;
        Check(merged_.Read(file, 0, reinterpret_cast<unsigned char*>(content.data()), content.size(), got) == 0);
        content.resize(got);
        return content;
    }

    void MakeFile(MergedFolder::Node parent, const std::string& path, bool readOnly) {
        Errors errors;
        if (model_.Exists(path)) errors.insert(EEXIST);
        // Even when the folder is gone from the model: after "docs/old" is emptied and removed, a
        // file of that name is still refused, as a chain folder lies there.
        if (model_.Given.Folders.count(path) != 0) errors.insert(EPERM);
        MergedFolder::Node made = 0;
        const int result = merged_.MakeFile(parent, NameOf(path), readOnly ? 0444 : 0644, made);
        Check(Allowed(result, errors));
        if (result != 0) return;
        // The file just made counts as open, so it is released at once, as Write releases what it
        // opened.
        merged_.Release(made);
        model_.Files[path] = {"", readOnly};
    }

    void MakeFolder(MergedFolder::Node parent, const std::string& path) {
        Errors errors;
        if (model_.Exists(path)) errors.insert(EEXIST);
        // The reverse of MakeFile: "a.txt" cannot become a folder even after its removal, while
        // "b.txt" can, since the patch has already deleted it from the chain.
        if (model_.Given.Files.count(path) != 0) errors.insert(EPERM);
        MergedFolder::Node made = 0;
        const int result = merged_.MakeFolder(parent, NameOf(path), 0755, made);
        Check(Allowed(result, errors));
        if (result == 0) model_.Folders.insert(path);
    }

    void RemoveFile(MergedFolder::Node parent, const std::string& path) {
        Errors errors;
        // A missing path and a path of the wrong kind exclude each other, so at most one error is
        // possible here.
        if (!model_.Exists(path)) errors.insert(ENOENT);
        if (model_.IsFolder(path)) errors.insert(EISDIR);
        const int result = merged_.RemoveFile(parent, NameOf(path));
        Check(Allowed(result, errors));
        // A held file may be removed too; held_ keeps its node until ReleaseHeld gives it back.
        if (result == 0) model_.Files.erase(path);
    }

    void RemoveFolder(MergedFolder::Node parent, const std::string& path) {
        Errors errors;
        if (!model_.Exists(path)) errors.insert(ENOENT);
        if (model_.IsFile(path)) errors.insert(ENOTDIR);
        if (model_.IsFolder(path) && !model_.Empty(path)) errors.insert(ENOTEMPTY);
        const int result = merged_.RemoveFolder(parent, NameOf(path));
        Check(Allowed(result, errors));
        if (result == 0) model_.Folders.erase(path);
    }

    void Rename(MergedFolder::Node parent, const std::string& from, const std::string& to, bool noReplace) {
        const std::optional<MergedFolder::Node> toParent = Find(ParentOf(to));
        // Both lookups of the target's parent must agree before the rename is tried, as the kernel
        // would look it up first.
        Check(toParent.has_value() == model_.IsFolder(ParentOf(to)));
        if (!toParent) return;
        Errors errors;
        // Taken before the model changes, as it decides which kind of target may be replaced.
        const bool folder = model_.IsFolder(from);
        if (!model_.Exists(from)) {
            errors.insert(ENOENT);
        } else if (from != to) {
            // Several faults can hold at once, such as a forbidden replacement of a folder that is
            // also not empty. They are all gathered, since the tree may report whichever it meets
            // first.
            if (model_.Exists(to)) {
                if (noReplace) errors.insert(EEXIST);
                if (folder && model_.IsFile(to)) errors.insert(ENOTDIR);
                if (!folder && model_.IsFolder(to)) errors.insert(EISDIR);
                if (model_.IsFolder(to) && !model_.Empty(to)) errors.insert(ENOTEMPTY);
            }
            // A folder cannot move into itself, as "docs" to "docs/x" would.
            if (Below(to, from)) errors.insert(EINVAL);
            // Everything that moves lands where the chain has its kind, or nothing.
            const auto lands = [&](const std::string& path, bool isFolder) {
                // The part after the old path is kept: moving "docs" to "x" takes "docs/old/d.txt"
                // to "x/old/d.txt".
                const std::string target = to + path.substr(from.size());
                if (isFolder ? model_.Given.Files.count(target) != 0 : model_.Given.Folders.count(target) != 0)
                    errors.insert(EPERM);
            };
            // The moved item is tested first and then what lies below it, since one clash deep
            // inside refuses the whole move. Moving "x" to a removed "docs" fails if "x/old" is a
            // file, because the chain has a folder at "docs/old".
            lands(from, folder);
            for (const auto& [path, file] : model_.Files)
                if (Below(path, from)) lands(path, false);
            for (const std::string& path : model_.Folders)
                if (Below(path, from)) lands(path, true);
        }
        const int result = merged_.Rename(parent, NameOf(from), *toParent, NameOf(to), noReplace);
        Check(Allowed(result, errors));
        // Renaming a path to itself must succeed and change nothing, even when replacing is
        // forbidden.
        if (result != 0 || from == to) return;
        // The replaced item goes first, or it would share its path with the one moving in.
        model_.Files.erase(to);
        model_.Folders.erase(to);
        // Built as a new map, since the keys of a map cannot be changed in place and adding to it
        // while walking it could visit a moved file twice.
        std::map<std::string, ModelFile> files;
        for (auto& [path, file] : model_.Files) {
            const bool moves = path == from || Below(path, from);
            files[moves ? to + path.substr(from.size()) : path] = std::move(file);
        }
        std::set<std::string> folders;
        for (const std::string& path : model_.Folders) {
            const bool moves = path == from || Below(path, from);
            folders.insert(moves ? to + path.substr(from.size()) : path);
        }
        model_.Files = std::move(files);
        model_.Folders = std::move(folders);
    }

    // As a program writes: open, write, close. The kernel lets no one open a
    // read-only file for writing.
    void Write(std::optional<MergedFolder::Node> node, const std::string& path, std::size_t offset, std::size_t length,
               std::uint8_t seed) {
        // Checking IsFile first also keeps the lookup by index from adding an empty file to the
        // model.
        if (!node || !model_.IsFile(path) || model_.Files[path].ReadOnly) return;
        const std::string data = Pattern(length, seed);
        Check(merged_.Open(*node, true) == 0);
        Check(merged_.Write(*node, offset, data.data(), data.size()) == 0);
        merged_.Release(*node);
        // Writing nothing extends nothing, at any offset.
        if (length == 0) return;
        std::string& content = model_.Files[path].Content;
        // Grown before the replacement, as replace throws when the offset is past the end. Five
        // bytes written at 100 into an empty file give 105 bytes, the first 100 of them zero.
        if (content.size() < offset + length) content.resize(offset + length, '\0');
        content.replace(offset, length, data);
    }

    void Truncate(std::optional<MergedFolder::Node> node, const std::string& path, off_t size) {
        if (!node) return;
        if (model_.IsFolder(path)) {
            // A folder has no size to set, so the tree must refuse and the model stays as it is.
            Check(merged_.SetAttributes(*node, &size, nullptr, nullptr) == EISDIR);
            return;
        }
        // Step has checked that the node exists exactly when the model has the path, and folders
        // have returned above, so the file is there to index.
        if (model_.Files[path].ReadOnly) return;
        Check(merged_.SetAttributes(*node, &size, nullptr, nullptr) == 0);
        model_.Files[path].Content.resize(static_cast<std::size_t>(size), '\0');
    }

    // A folder keeps no read-only bit.
    void SetReadOnly(std::optional<MergedFolder::Node> node, const std::string& path, bool readOnly) {
        if (!node) return;
        // The call succeeds for a folder as well; just a file's bit is recorded in the model.
        Check(merged_.SetAttributes(*node, nullptr, &readOnly, nullptr) == 0);
        if (model_.IsFile(path)) model_.Files[path].ReadOnly = readOnly;
    }

    // Times long before the chain's, so that no file comes to look unchanged.
    void SetTimes(std::optional<MergedFolder::Node> node, std::uint8_t access, std::uint8_t modification) {
        if (!node) return;
        // One access byte in four leaves the access time alone. The latest modification time is
        // 1000000000 + 255 * 7919 = 1002019345, well before the chain's first at 1500001000.
        const struct timespec times[2] = {
            access % 4 == 0 ? timespec{0, UTIME_OMIT} : timespec{1000000000 + access * 7919L, access * 100L},
            {1000000000 + modification * 7919L, modification * 100L}};
        Check(merged_.SetAttributes(*node, nullptr, nullptr, times) == 0);
    }

    // A program that keeps a file open while others change the tree.
    void Hold(std::optional<MergedFolder::Node> node, const std::string& path, bool writing) {
        if (!node || !model_.IsFile(path) || (writing && model_.Files[path].ReadOnly)) return;
        // At most four are held; a fifth releases the oldest. The same file may be held more than
        // once, and each hold is released on its own.
        if (held_.size() == 4) ReleaseHeld(0);
        Check(merged_.Open(*node, writing) == 0);
        held_.push_back(*node);
    }

    void ReleaseHeld(std::size_t which) {
        if (held_.empty()) return;
        // The remainder keeps any byte within the list, which must not be empty here.
        const auto at = held_.begin() + static_cast<std::ptrdiff_t>(which % held_.size());
        merged_.Release(*at);
        held_.erase(at);
    }

    void ReadAt(std::optional<MergedFolder::Node> node, const std::string& path, std::size_t offset,
                std::size_t length) {
        if (!node || !model_.IsFile(path)) return;
        std::string buffer(length, '\0');
        std::size_t got = 0;
        Check(merged_.Read(*node, offset, reinterpret_cast<unsigned char*>(buffer.data()), length, got) == 0);
        const std::string& content = model_.Files[path].Content;
        // A read past the end gives nothing, and one across it is cut short: 20 bytes at 80 of a
        // 90-byte file give 10. The offset is tested first because substr throws beyond the end.
        Check(buffer.substr(0, got) == (offset >= content.size() ? "" : content.substr(offset, length)));
    }

    // Members are built in the order they are declared, and that order is needed: chain_ is opened
    // from model_, view_ uses chain_ and codes_, and merged_ uses view_ and overlay_.
    fs::path dir_;
    Model model_;
    const CodePage codes_;
    VolumeChain& chain_ = OpenChain(model_.Given);
    Overlay overlay_;
    FolderView view_;
    MergedFolder merged_;
    std::vector<MergedFolder::Node> held_;
};

// Bounds the time an input takes, as the whole tree is compared after each step; bytes after the
// first 256 have no effect.
constexpr std::size_t kMaxSteps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Chain& chain = TheChain();
    char name[] = "/tmp/fuzz-writable-run-XXXXXX";
    Check(::mkdtemp(name) != nullptr);
    const fs::path dir = name;
    {
        // In a block of its own, so that the run and the overlay it keeps in the folder are gone
        // before the folder is removed.
        Run run(chain, dir);
        // Checks the untouched chain first, so a difference found later belongs to a step.
        run.Compare();
        for (std::size_t i = 0; i + 4 <= size && i / 4 < kMaxSteps; i += 4) {
            run.Step(data + i);
            run.Compare();
        }
        run.Finish();
    }
    fs::remove_all(dir);
    return 0;
}
