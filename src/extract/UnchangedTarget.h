// A file of an earlier extraction that already is what extracting an entry
// would put there: a regular file of this user with no other name, of the
// entry's size, modification time and content. Keeping it, with the times
// and permissions a new file would get, leaves the same result as
// replacing it, without writing it again; extracting over the tree of an
// earlier version of a volume meets mostly such files. An empty entry, or
// one without a modification time, gives a new file the present moment:
// any empty file, or any file of its content, is then such a file.
#pragma once

#include <optional>
#include <string>

#include "volume/VolumeData.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "volume/R3PakCls.h"

namespace zendrel {

class UnchangedTarget {
public:
    // The entry Name of Folder when it is such a file; nothing otherwise,
    // also when it is in use elsewhere or cannot be read. Reads the entry's
    // content from Data, whose DataError and IoError pass through.
    static std::optional<UnchangedTarget> Find(NativeFile folder, const std::string& name, const TR3PakEntry& entry,
                                               VolumeData& data);

    // Whether the entry Name of Folder is still this file.
    bool StillAt(NativeFile folder, const std::string& name) const;
    // Gives it the times and permissions of a new file of the entry.
    // Throws IoError naming Target.
    void Settle(const TR3PakEntry& entry, const std::string& target) const;

private:
    UnchangedTarget(FileHandle file, const FileStatus& status) : file_(std::move(file)), status_(status) {}

    FileHandle file_;
    FileStatus status_;
};

}  // namespace zendrel
