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

    // Creates the file that will become Target, a path whose folder is
    // opened as it stands now. A target that another open file description
    // holds a lock on ("file is in use") or that is a folder is refused,
    // here or at the latest by Commit (see RefuseUnreplaceableTarget).
    // Throws IoError naming Target.
    explicit ReplacingFile(std::string target, Flush flush = Flush::BeforeRename,
                           Permissions permissions = Permissions::OfNewFile);
    // The same for the entry Name of the open Folder; Target names it in messages.
    ReplacingFile(std::shared_ptr<const FileHandle> folder, std::string name, std::string target,
                  Flush flush = Flush::BeforeRename);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int Fd() const { return temporary_.Get(); }
    const std::string& Target() const { return target_; }

    // Gives the file the permissions a newly created file gets (less
    // Removed); its content is final then. A named temporary file is closed.
    void Complete(unsigned removedPermissions = 0);
    // Completes the file if that has not been done, and puts it in place of the target.
    void Commit();

private:
    void Create();
    bool LinkUnnamedAs(const std::string& name) const;
    void CreateNamedTemporary();
    void TakePermissionsOfTarget();
    void ReplaceTarget();

    std::shared_ptr<const FileHandle> folder_;
    std::string name_;
    std::string target_;
    Flush flush_;
    Permissions permissions_ = Permissions::OfNewFile;
    std::string temporaryName_;  // empty while the file has no name
    FileHandle temporary_;
    bool completed_ = false;
    bool committed_ = false;
};

// Throws IoError when the entry Name of Folder is a folder or a file that
// another open file description holds a lock on, so that work which would
// end in replacing it can be refused before it starts. Target names it.
void RefuseUnreplaceableTarget(int folder, const std::string& name, const std::string& target);
void RefuseUnreplaceableTarget(const std::string& target);

// The umask of the process, read once before any thread could create files.
unsigned ProcessUmask();

}  // namespace zendrel
