// A new file that replaces its target only once it is complete: the content
// goes to a temporary file beside the target, which is renamed over the
// target by Commit. Until then, and on any failure, the target is untouched.
#pragma once

#include <string>

#include "platform/FileHandle.h"

namespace zendrel {

class ReplacingFile {
public:
    // Whether Commit flushes the content to disk before the rename: worth its
    // cost for one volume, not for every file of an extraction.
    enum class Flush { BeforeRename, No };

    // Refuses a target that another open file description holds a lock on
    // ("file is in use"), then creates the temporary file. Throws IoError.
    explicit ReplacingFile(std::string target, Flush flush = Flush::BeforeRename);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int Fd() const { return temporary_.Get(); }
    const std::string& Target() const { return target_; }

    // Gives the file the permissions a newly created file gets (less
    // Removed) and closes it; its content is final then.
    void Complete(unsigned removedPermissions = 0);
    // Completes the file if that has not been done, and renames it over the target.
    void Commit();

private:
    std::string target_;
    Flush flush_;
    std::string temporaryPath_;
    FileHandle temporary_;
    bool completed_ = false;
    bool committed_ = false;
};

}  // namespace zendrel
