// A new file that replaces its target only once it is complete: the content
// goes to a file without a name in the target's folder, which Commit links
// in as the target (through a temporary name and a rename when a target
// exists). Until then, and on any failure, the target is untouched and
// nothing is left behind. Where the file system has no unnamed files, a
// named temporary file beside the target serves instead.
//
// The target is a name in an open folder, so the folder cannot be swapped
// for another on the way; a target that is a link is replaced itself, never
// the file it leads to.
#pragma once

#include <memory>
#include <string>

#include "platform/FileHandle.h"

namespace zendrel {

class ReplacingFile {
public:
    // Whether Commit flushes the content to disk before the rename: worth its
    // cost for one volume, not for every file of an extraction.
    enum class Flush { BeforeRename, No };
    // Whether a replaced file's permission bits pass to the new one.
    enum class Permissions { OfNewFile, KeepExisting };
    // Whether Commit may replace whatever stands at the target.
    enum class Existing { Replace, Keep };
    enum class Outcome { Created, Replaced, KeptExisting };

    // Creates the file that will become Target, a path whose folder is
    // opened as it stands now. A target that another open file description
    // holds a lock on ("file is in use") or that is a folder is refused,
    // here or at the latest by Commit (see RefuseUnreplaceableTarget).
    // Throws IoError naming Target.
    explicit ReplacingFile(std::string target, Flush flush = Flush::BeforeRename,
                           Permissions permissions = Permissions::OfNewFile);
    // Whether Commit removes the content it replaced at once, or leaves that
    // to the destructor, which another thread may run.
    enum class Earlier { RemoveAtCommit, RemoveWhenDestroyed };

    // The same for the entry Name of the open Folder; Target names it in messages.
    ReplacingFile(std::shared_ptr<const FileHandle> folder, std::string name, std::string target,
                  Flush flush = Flush::BeforeRename, Earlier earlier = Earlier::RemoveAtCommit);
    // Removes the temporary file unless Commit succeeded, and the replaced
    // content that Commit left.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    NativeFile Fd() const { return temporary_.Get(); }
    const std::string& Target() const { return target_; }

    // Gives the file the permissions a newly created file gets (less
    // Removed); its content is final then. A named temporary file is closed
    // (on Windows it stays open, to be put in place through its handle).
    void Complete(unsigned removedPermissions = 0);
    // Completes the file if that has not been done, and puts it in place of
    // the target. With Keep, anything at the target (a file, a link, a folder)
    // stays and the new file is dropped; the test and the placing are one
    // step, so nothing that appears meanwhile is replaced.
    Outcome Commit(Existing existing = Existing::Replace);
    // May be done ahead of Replace's Commit, on any thread, to spare it the
    // work: when something stands at the target now, refuses it as Commit
    // would, so that Commit goes straight to the swap.
    void CheckTargetAhead();

private:
    void Create();
    bool LinkUnnamedAs(const std::string& name) const;
    void CreateNamedTemporary();
    void TakePermissionsOfTarget();
    Outcome ReplaceTarget();
    Outcome PlaceNamedUnlessExists();

    std::shared_ptr<const FileHandle> folder_;
    std::string name_;
    std::string target_;
    Flush flush_;
    Permissions permissions_ = Permissions::OfNewFile;
    Earlier earlier_ = Earlier::RemoveAtCommit;
    bool earlierLeft_ = false;   // the replaced content is under the temporary name
    std::string temporaryName_;  // empty while the file has no name
    FileHandle temporary_;
    bool completed_ = false;
    bool committed_ = false;
    bool targetSeen_ = false;  // found and accepted by CheckTargetAhead
};

// Throws IoError when the entry Name of Folder is a folder or a file that
// another open file description holds a lock on, so that work which would
// end in replacing it can be refused before it starts. Target names it.
// Answers whether anything stands there.
bool RefuseUnreplaceableTarget(NativeFile folder, const std::string& name, const std::string& target);
void RefuseUnreplaceableTarget(const std::string& target);

// The umask of the process, read once before any thread could create files.
unsigned ProcessUmask();

}  // namespace zendrel
