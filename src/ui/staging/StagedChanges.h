// Changes staged over a chain, to be written as its next patch. They live in
// a folder of their own, so that a crash loses none: the overlay a writable
// mount keeps (the files added or replaced, whole, and the chain's paths
// removed), a snapshot of the overlay taken before each change, which undo
// puts back, and a journal of the changes in order. A change that fails, or
// that a crash cut short, leaves the overlay as the snapshot before it.
// Paths are decoded names relative to the root: "scripts/ai/boss.lua".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extract/FolderView.h"
#include "extract/MergedFolder.h"
#include "extract/Overlay.h"
#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "volume/VolumeChain.h"

namespace zendrel::ui {

class StagedChanges {
public:
    struct Change {
        enum class Kind : char { Add = 'a', Delete = 'd', Rename = 'r', MakeFolder = 'm' };
        Kind What;
        std::string Path;  // of the entry added, deleted, made or renamed
        std::string To;    // a rename's new path
        bool operator==(const Change&) const = default;
    };

    // Opens the changes kept in Folder over Chain (which must outlive them),
    // making the folder where missing, and takes back a change a crash cut
    // short. Throws IoError, also while another window has them open.
    StagedChanges(const VolumeChain& chain, const CodePage& codes, std::string folder);
    // Removes the folder when nothing is staged.
    ~StagedChanges();

    // The folder of the chain of Volumes under the user's cache folder.
    static std::string FolderOf(const std::vector<std::string>& volumes);
    // Whether Folder holds changes staged earlier.
    static bool HasChanges(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    const std::vector<Change>& Changes() const { return changes_; }
    bool Empty() const { return changes_.empty(); }

    // Each change throws std::runtime_error (IoError) with the reason, and
    // then nothing is staged of it.
    // Files and folders on disk into Folder, each as its name there, all
    // one change; a file the tree has there is replaced, a folder's content
    // merged with it. Each source is a path and the name it goes in under.
    struct Source {
        std::string Path;
        std::string Name;
    };
    void Add(const std::vector<Source>& sources, const std::string& folder);
    // Files and folders, with everything below them, all one change.
    void Delete(const std::vector<std::string>& paths);
    void Rename(const std::string& path, const std::string& name);
    void MakeFolder(const std::string& folder, const std::string& name);
    // The last change taken back; nothing happens when none is staged.
    void Undo();
    // Every change taken back, and the folder removed.
    void Discard();

    // The tree as the changes leave it.
    const MergedFolder& Tree() const { return *tree_; }
    const FolderView& ChainView() const { return *view_; }
    // Writes the content the tree gives File to Target. Throws IoError.
    void CopyOut(const std::string& file, const std::string& target);
    // For the patch: the overlay's files and the chain's still shown.
    std::string UpperFolder() const { return overlay_->UpperPath(""); }
    std::vector<const TR3PakEntry*> ChainFilesShown() const { return tree_->ChainFilesShown(); }

private:
    // Throws IoError when another window has the folder.
    void Lock();
    std::string OverlayFolder() const;
    std::string SnapshotFolder(std::size_t change) const;
    void OpenTree();
    void CloseTree();
    // Applies Apply as change Change: snapshot first, journal last.
    template <typename Apply>
    void Stage(const Change& change, Apply&& apply);
    void TakeSnapshot(std::size_t change);
    void RestoreSnapshot(std::size_t change);
    void WriteJournal(const std::vector<Change>& changes);
    void ReadJournal();
    MergedFolder::Node Existing(const std::string& path) const;
    // An errno of the tree as an error, with its refusal when it gave one.
    void Check(int error, const std::string& path);
    // The path to copy of what was dropped at Source. Throws IoError.
    std::string DroppedSource(const std::string& source) const;
    // Throws IoError when no patch could hold the name in the code page.
    void RefuseUnholdableName(const std::string& path) const;
    // Throws IoError when Name is another entry's of Folder but for letter
    // case; Itself is the entry given the name, when it has one.
    void RefuseNameSeenAsAnother(MergedFolder::Node folder, const std::string& name,
                                 std::optional<MergedFolder::Node> itself) const;
    void AddFile(const std::string& source, MergedFolder::Node folder, const std::string& name);
    void AddTree(const std::string& source, MergedFolder::Node folder, const std::string& name);
    void DeleteTree(MergedFolder::Node node);

    const VolumeChain& chain_;
    const CodePage& codes_;
    std::string folder_;
    FileHandle lock_;
    std::vector<Change> changes_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<FolderView> view_;
    std::unique_ptr<MergedFolder> tree_;
    std::string refusal_;
};

}  // namespace zendrel::ui
