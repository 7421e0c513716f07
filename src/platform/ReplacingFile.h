// A new file that replaces its target only once it is complete: the content
// goes to a file without a name in the target's folder, which Commit links
// in as the target (through a temporary name and a rename when a target
// exists). Until then, and on any failure, the target is untouched and
// nothing is left behind. Where the file system has no unnamed files, a
// named temporary file beside the target serves instead.
#pragma once

#include <string>

#include "platform/FileHandle.h"

namespace zendrel {

class ReplacingFile {
public:
    // Whether Commit flushes the content to disk before the rename: worth its
    // cost for one volume, not for every file of an extraction.
    enum class Flush { BeforeRename, No };

    // Creates the file. A target that another open file description holds a
    // lock on ("file is in use") or that is a folder is refused, here or at
    // the latest by Commit (see RefuseUnreplaceableTarget). Throws IoError.
    explicit ReplacingFile(std::string target, Flush flush = Flush::BeforeRename);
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
    bool LinkUnnamedAs(const std::string& path) const;
    void CreateNamedTemporary();

    std::string target_;
    Flush flush_;
    std::string temporaryPath_;  // empty while the file has no name
    FileHandle temporary_;
    bool completed_ = false;
    bool committed_ = false;
};

// Throws IoError when Target is a folder or a file that another open file
// description holds a lock on, so that work which would end in replacing it
// can be refused before it starts.
void RefuseUnreplaceableTarget(const std::string& target);

}  // namespace zendrel
