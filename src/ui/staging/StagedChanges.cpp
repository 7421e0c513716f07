/*
 * Keeps a user's changes to a volume chain in a folder of their own, so that they outlast the
 * program and can be undone one by one. A change goes through Stage, which takes a numbered
 * snapshot of the overlay, applies the change to the merged tree and then writes the journal. The
 * journal decides what counts: a snapshot numbered one past its last record belongs to a change
 * that did not finish, and the next start puts it back. Before the overlay's files are swapped the
 * tree is closed, and afterwards it is opened again, so nodes from before are no longer valid.
 */
#include "ui/staging/StagedChanges.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "extract/ShownAttributes.h"
#include "platform/Collation.h"
#include "platform/FileHandle.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournal = "journal";
constexpr const char* kLock = "lock";
// Large enough for whole files of a game at a time, small enough for a stack of undos.
constexpr std::uint64_t kCacheBytes = 16u << 20;

std::string Join(const std::string& folder, const std::string& name) {
    // The root's path is empty, and paths in the tree have no leading slash.
    return folder.empty() ? name : folder + "/" + name;
}

// "scripts/ai/boss.lua" gives "scripts/ai" and "boss.lua"; a name at the top gives "" and the
// name, which Join puts together again.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

void Remove(const fs::path& path) {
    std::error_code error;
    // A path that does not exist is no error here; the snapshot steps rely on that when they clear
    // leftovers.
    fs::remove_all(path, error);
    if (error) throw IoError(path.string(), "cannot remove", error.value());
}

void MoveTo(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // A rename replaces an existing file in one step, but works only within one file system; here
    // both ends lie in the changes' folder.
    fs::rename(from, to, error);
    if (error) throw IoError(from.string(), "cannot move", error.value());
}

}  // namespace

StagedChanges::StagedChanges(const VolumeChain& chain, const CodePage& codes, std::string folder)
    : chain_(chain), codes_(codes), folder_(std::move(folder)) {
    std::error_code error;
    // Comes before Lock, since the lock file lives in this folder. The journal is read only under
    // the lock, and the overlay is repaired before OpenTree reads it.
    fs::create_directories(folder_ + "/undo", error);
    if (error) throw IoError(folder_, "cannot make the folder", error.value());
    Lock();
    ReadJournal();
    // A snapshot beyond the journal is of a change that never ended, or of
    // one undone before its snapshot was put back.
    const std::size_t unfinished = changes_.size() + 1;
    // With 3 records in the journal, snapshot 4 is the one to put back; snapshots 1 to 3 stay for
    // Undo.
    if (fs::exists(SnapshotFolder(unfinished))) RestoreSnapshot(unfinished);
    OpenTree();
}

// Nothing staged, the folder keeps nothing worth a place in the cache.
StagedChanges::~StagedChanges() {
    if (!changes_.empty()) return;
    // The overlay is let go before its folder is deleted. An error is dropped, as a destructor
    // must not throw.
    CloseTree();
    std::error_code error;
    fs::remove_all(folder_, error);
}

// Needs at least one volume. The count in the name keeps a base alone apart from the same base
// with patches: an overlay folder "c/overlays/base" with 3 volumes gives "c/staged/base-3".
std::string StagedChanges::FolderOf(const std::vector<std::string>& volumes) {
    // Beside the writable mount's overlays, one for each chain of the base.
    const fs::path overlay = Overlay::DefaultFolder(volumes.front());
    return (overlay.parent_path().parent_path() / "staged" /
            (overlay.filename().string() + "-" + std::to_string(volumes.size())))
        .string();
}

bool StagedChanges::HasChanges(const std::string& folder) {
    std::error_code error;
    // For a missing file file_size returns the largest value and sets error, so the size alone
    // would say yes; error is tested after the call has set it.
    return fs::file_size(folder + "/" + kJournal, error) > 0 && !error;
}

// Two windows on one chain would each journal over the other's changes, and
// one's recovery would take back a change the other is making.
void StagedChanges::Lock() {
    const std::string name = folder_ + "/" + kLock;
    // Close-on-exec keeps a child process from inheriting the descriptor, which would hold the
    // lock on after this object is gone.
    lock_ = FileHandle(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock_.IsValid()) throw IoError(name, "cannot open", errno);
    // Does not wait: a lock held elsewhere is reported at once. It lasts as long as lock_ stays
    // open.
    if (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw IoError(folder_, "cannot keep the changes", "another window has the changes to this chain open");
        }
        throw IoError(name, "cannot lock", errno);
    }
}

std::string StagedChanges::OverlayFolder() const { return folder_ + "/overlay"; }

std::string StagedChanges::SnapshotFolder(std::size_t change) const {
    return folder_ + "/undo/" + std::to_string(change);
}

void StagedChanges::OpenTree() {
    // The merged tree refers to the overlay and the view, so both are made before it; CloseTree
    // takes them down in the opposite order.
    overlay_ = std::make_unique<Overlay>(OverlayFolder());
    view_ = std::make_unique<FolderView>(chain_, codes_, kCacheBytes, [](TR3PakMessageKind, const std::string&) {});
    const MountIdentity identity = CurrentIdentity();
    MergedFolder::Telling telling;
    // The tree's calls return only an error number; the text kept here lets Check say more.
    telling.Refused = [this](const std::string& refusal) { refusal_ = refusal; };
    telling.Unreadable = [this](FolderView::Node file, const std::exception& error) {
        refusal_ = view_->PathOf(file) + ": " + error.what();
    };
    // The identity is captured by value, because the callback is used after this function has
    // returned.
    tree_ = std::make_unique<MergedFolder>(
        *view_, *overlay_, [identity](const FolderView::Item& item) { return DescribeChainItem(item, identity); },
        telling);
}

void StagedChanges::CloseTree() {
    tree_.reset();
    view_.reset();
    overlay_.reset();
}

// Hard links: the overlay never writes into a file it holds, it puts a new one in its place.
void StagedChanges::TakeSnapshot(std::size_t change) {
    const fs::path snapshot = SnapshotFolder(change);
    // Built under another name and renamed when whole, so a folder that bears a snapshot's number
    // is complete. What a crash left under ".new" is cleared first.
    const fs::path making = snapshot.string() + ".new";
    Remove(making);
    std::error_code error;
    fs::create_directories(making, error);
    // Each step runs only if the one before succeeded, so error still holds the first failure when
    // it is tested below.
    if (!error) {
        fs::copy(OverlayFolder() + "/upper", making / "upper",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    }
    if (!error) fs::copy_file(OverlayFolder() + "/whiteouts", making / "whiteouts", error);
    if (error) {
        Remove(making);
        throw IoError(snapshot.string(), "cannot keep the state before the change", error.value());
    }
    MoveTo(making, snapshot);
}

// Each step can be done again after a crash cut the one before short.
void StagedChanges::RestoreSnapshot(std::size_t change) {
    const fs::path snapshot = SnapshotFolder(change);
    // Nothing may have the overlay open while its folders are swapped; callers run OpenTree
    // afterwards.
    CloseTree();
    // If an earlier, interrupted restore has already moved "upper" back, the snapshot no longer
    // has it, and the overlay's copy is the right one and must not be removed.
    if (fs::exists(snapshot / "upper")) {
        Remove(OverlayFolder() + "/upper");
        MoveTo(snapshot / "upper", OverlayFolder() + "/upper");
    }
    if (fs::exists(snapshot / "whiteouts")) MoveTo(snapshot / "whiteouts", OverlayFolder() + "/whiteouts");
    Remove(OverlayFolder() + "/work");
    // Last, because the snapshot's presence is what makes the next start carry on with an
    // unfinished restore.
    Remove(snapshot);
}

// Each change a record of its kind and two paths, each ending in a NUL; a
// record a crash cut short is no record.
void StagedChanges::ReadJournal() {
    changes_.clear();
    // Without a journal the stream fails at the first read, which leaves no changes.
    std::ifstream in(folder_ + "/" + kJournal, std::ios::binary);
    std::string kind, path, to;
    while (std::getline(in, kind, '\0') && std::getline(in, path, '\0') && std::getline(in, to, '\0')) {
        // The kind is stored as one character; a record with any other length ends the reading
        // there.
        if (kind.size() != 1) break;
        changes_.push_back({static_cast<Change::Kind>(kind[0]), path, to});
    }
}

// Whole or not at all, through a rename.
void StagedChanges::WriteJournal(const std::vector<Change>& changes) {
    std::string bytes;
    for (const Change& change : changes) {
        bytes += static_cast<char>(change.What);
        bytes += '\0';
        // Added as characters, since a "\0" literal would append nothing. A change of "a/b"
        // without a second path takes 7 bytes: the kind, a NUL, the 3 of the path, a NUL, and the
        // NUL of the empty path.
        bytes += change.Path + '\0' + change.To + '\0';
    }
    ReplacingFile journal(folder_ + "/" + kJournal);
    // The journal is written out in full each time, from offset 0 of a new file.
    WriteAt(journal.Fd(), bytes.data(), bytes.size(), 0, folder_ + "/" + kJournal);
    journal.Commit();
}

template <typename Apply>
void StagedChanges::Stage(const Change& change, Apply&& apply) {
    const std::size_t number = changes_.size() + 1;
    // Outside the try: if the snapshot cannot be taken, nothing has changed and there is nothing
    // to put back.
    TakeSnapshot(number);
    // Otherwise Check could report the reason for an earlier failure.
    refusal_.clear();
    try {
        apply();
        // Worked out on a copy, so changes_ still matches the journal if writing it throws.
        std::vector<Change> changes = changes_;
        changes.push_back(change);
        WriteJournal(changes);
        changes_ = std::move(changes);
    } catch (...) {
        // Puts back whatever part of the change was applied and removes the snapshot, which frees
        // its number for the next try.
        RestoreSnapshot(number);
        OpenTree();
        throw;
    }
}

MergedFolder::Node StagedChanges::Existing(const std::string& path) const {
    // Goes down one name at a time: "scripts/ai/boss.lua" takes three lookups, and "" gives the
    // root.
    MergedFolder::Node node = MergedFolder::kRoot;
    std::string rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        const std::optional<MergedFolder::Node> child = tree_->Child(node, name);
        if (!child) throw IoError(path, "cannot be changed", ENOENT);
        node = *child;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return node;
}

void StagedChanges::Check(int error, const std::string& path) {
    if (error == 0) return;
    // A reason recorded by the tree's callbacks says more than the error number, so it comes
    // first.
    if (!refusal_.empty()) throw std::runtime_error(refusal_);
    throw IoError(path, "cannot be changed", error);
}

void StagedChanges::AddFile(const std::string& source, MergedFolder::Node folder, const std::string& name) {
    const std::string path = Join(tree_->PathOf(folder), name);
    RefuseUnholdableName(path);
    RefuseNameSeenAsAnother(folder, name, std::nullopt);
    // Opened before the old file is removed, so an unreadable source fails with the staged file
    // still there.
    std::ifstream in(source, std::ios::binary);
    if (!in) throw IoError(source, "cannot open", errno);
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) throw IoError(source, "cannot read", errno);
    // A file of the same name is removed and made anew rather than written over; a folder in its
    // place is refused.
    if (const std::optional<MergedFolder::Node> there = tree_->Child(folder, name)) {
        if (tree_->At(*there).Directory) throw IoError(path, "cannot be replaced by a file", EISDIR);
        Check(tree_->RemoveFile(folder, name), path);
    }
    MergedFolder::Node made = 0;
    Check(tree_->MakeFile(folder, name, info.st_mode, made), path);
    std::vector<char> buffer(1 << 20);
    std::uint64_t offset = 0;
    // The last block usually comes up short and fails the stream, but gcount still tells what to
    // write: 2.5 MiB comes as two blocks of 1048576 bytes and one of 524288.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        Check(tree_->Write(made, offset, buffer.data(), got), path);
        offset += got;
    }
    if (in.bad()) throw IoError(source, "cannot read", errno);
    // The source's times, as a copy that keeps them would give a folder to build from.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    const bool readOnly = (info.st_mode & S_IWUSR) == 0;
    // Set after the last write, so that the file can still be written until then even if it ends
    // up read-only.
    Check(tree_->SetAttributes(made, nullptr, &readOnly, times), path);
    tree_->Release(made);
}

void StagedChanges::AddTree(const std::string& source, MergedFolder::Node folder, const std::string& name) {
    // Does not follow links, so links inside a dropped folder are left out; the dropped item
    // itself was already resolved by DroppedSource.
    const fs::file_status status = fs::symlink_status(source);
    if (fs::is_regular_file(status)) return AddFile(source, folder, name);
    if (!fs::is_directory(status)) return;  // what a scan of a folder would leave out too
    RefuseUnholdableName(Join(tree_->PathOf(folder), name));
    RefuseNameSeenAsAnother(folder, name, std::nullopt);
    MergedFolder::Node made = 0;
    if (const std::optional<MergedFolder::Node> there = tree_->Child(folder, name)) {
        if (!tree_->At(*there).Directory) {
            throw IoError(Join(tree_->PathOf(folder), name), "cannot be replaced by a folder", ENOTDIR);
        }
        // A folder that is already there is merged into: its other contents stay, and files of the
        // same name are replaced.
        made = *there;
    } else {
        Check(tree_->MakeFolder(folder, name, 0777, made), Join(tree_->PathOf(folder), name));
    }
    for (const auto& item : fs::directory_iterator(source)) AddTree(item.path().string(), made, item.path().filename());
}

// What was dropped is taken as the file manager showed it: a link as what it
// points to. Anything else but a file or a folder would stage nothing, and a
// folder that holds the changes' own would grow while it is copied.
std::string StagedChanges::DroppedSource(const std::string& source) const {
    std::error_code error;
    // Resolves all links, and fails for a path that does not exist.
    const fs::path path = fs::canonical(source, error);
    if (error) throw IoError(source, "cannot be staged", error.value());
    const fs::file_status status = fs::status(path, error);
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
        throw IoError(source, "cannot be staged", "it is neither a file nor a folder");
    }
    const fs::path kept = fs::weakly_canonical(folder_, error);
    const fs::path inside = kept.lexically_relative(path);
    // With the changes kept in "/c/staged/x", dropping "/c" gives "staged/x" and is refused, while
    // "/d" gives "../c/staged/x" and passes. The kept folder itself gives "." and is refused too.
    if (fs::is_directory(status) && !inside.empty() && *inside.begin() != "..") {
        throw IoError(source, "cannot be staged", "it holds " + kept.string() + ", where the staged changes are kept");
    }
    return path.string();
}

void StagedChanges::RefuseUnholdableName(const std::string& path) const {
    if (!codes_.FromUtf8(path)) {
        throw IoError(path, "cannot be staged", "its name has characters that " + codes_.Name() + " cannot hold");
    }
}

// Of two names that differ only in letter case the game finds one.
void StagedChanges::RefuseNameSeenAsAnother(MergedFolder::Node folder, const std::string& name,
                                            std::optional<MergedFolder::Node> itself) const {
    // Folding works on the bytes of the code page; a name that it cannot hold is folded as it is.
    const std::string folded = FoldCase(codes_.FromUtf8(name).value_or(name));
    for (const auto& [other, node] : tree_->At(folder).Children) {
        // The exact same name is no clash, as it means a replacement. Itself lets a rename change
        // only the case of a name, such as "Readme" to "README".
        if (other != name && node != itself && FoldCase(codes_.FromUtf8(other).value_or(other)) == folded) {
            throw IoError(Join(tree_->PathOf(folder), name), "cannot be staged",
                          "the game takes it for " + other + ", as it ignores letter case");
        }
    }
}

void StagedChanges::Add(const std::vector<Source>& sources, const std::string& folder) {
    if (sources.empty()) return;
    std::vector<std::string> paths;
    // Checked before Stage, so a source that cannot be taken costs no snapshot.
    for (const Source& source : sources) paths.push_back(DroppedSource(source.Path));
    // The journal has one path per change: the item itself for a single source, the folder for
    // several.
    const std::string path = sources.size() == 1 ? Join(folder, sources.front().Name) : folder;
    Stage({Change::Kind::Add, path, ""}, [&] {
        for (std::size_t i = 0; i < sources.size(); ++i) AddTree(paths[i], Existing(folder), sources[i].Name);
    });
}

void StagedChanges::DeleteTree(MergedFolder::Node node) {
    const MergedFolder::Item& item = tree_->At(node);
    const MergedFolder::Node parent = item.Parent;
    const std::string name = item.Name;
    if (!item.Directory) return Check(tree_->RemoveFile(parent, name), tree_->PathOf(node));
    std::vector<MergedFolder::Node> children;
    // Copied first, because deleting a child changes the map being walked. Children go before
    // their folder, so it is empty when it is removed.
    for (const auto& [childName, child] : item.Children) children.push_back(child);
    for (const MergedFolder::Node child : children) DeleteTree(child);
    Check(tree_->RemoveFolder(parent, name), tree_->PathOf(node));
}

void StagedChanges::Delete(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // Several paths are recorded as the folder of the first: "a/b" and "a/c" give "a".
    const std::string path = paths.size() == 1 ? paths.front() : SplitPath(paths.front()).first;
    Stage({Change::Kind::Delete, path, ""}, [&] {
        for (const std::string& deleted : paths) DeleteTree(Existing(deleted));
    });
}

void StagedChanges::Rename(const std::string& path, const std::string& name) {
    const std::string to = Join(SplitPath(path).first, name);
    RefuseUnholdableName(to);
    Stage({Change::Kind::Rename, path, to}, [&] {
        const MergedFolder::Node node = Existing(path);
        const MergedFolder::Node parent = tree_->At(node).Parent;
        // Passes the node itself, so that its own present name does not count as a clash.
        RefuseNameSeenAsAnother(parent, name, node);
        Check(tree_->Rename(parent, tree_->At(node).Name, parent, name, true), to);
    });
}

void StagedChanges::MakeFolder(const std::string& folder, const std::string& name) {
    RefuseUnholdableName(Join(folder, name));
    Stage({Change::Kind::MakeFolder, Join(folder, name), ""}, [&] {
        // Looked up inside Stage, so a missing folder throws there and the snapshot is put back
        // and removed.
        const MergedFolder::Node into = Existing(folder);
        RefuseNameSeenAsAnother(into, name, std::nullopt);
        MergedFolder::Node made = 0;
        Check(tree_->MakeFolder(into, name, 0777, made), Join(folder, name));
    });
}

// The journal loses the change first: a crash after it finds the snapshot
// beyond the journal and puts it back.
void StagedChanges::Undo() {
    if (changes_.empty()) return;
    // Snapshot n holds the state before change n: undoing the last of 3 changes puts back snapshot
    // 3 and leaves two.
    const std::size_t number = changes_.size();
    std::vector<Change> changes(changes_.begin(), changes_.end() - 1);
    WriteJournal(changes);
    changes_ = std::move(changes);
    RestoreSnapshot(number);
    OpenTree();
}

// The lock stays, or another window could take the folder meanwhile.
void StagedChanges::Discard() {
    CloseTree();
    changes_.clear();
    for (const auto& item : fs::directory_iterator(folder_)) {
        if (item.path().filename() != kLock) Remove(item.path());
    }
    // The loop removed this folder with the rest.
    fs::create_directories(folder_ + "/undo");
    OpenTree();
}

void StagedChanges::CopyOut(const std::string& file, const std::string& target) {
    const MergedFolder::Node node = Existing(file);
    // The target takes on the new content only at Commit, so a read that fails midway does not get
    // that far.
    ReplacingFile out(target, ReplacingFile::Flush::No);
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t offset = 0;
    for (;;) {
        std::size_t got = 0;
        refusal_.clear();
        Check(tree_->Read(node, offset, buffer.data(), buffer.size(), got), file);
        // Only an empty read ends the copy; a short one just moves offset on by what came.
        if (got == 0) break;
        WriteAt(out.Fd(), buffer.data(), got, offset, target);
        offset += got;
    }
    out.Commit();
}

}  // namespace zendrel::ui
