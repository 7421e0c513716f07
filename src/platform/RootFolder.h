// The folder an extraction writes into. Folders below it are reached only by
// ways that stay inside it, whatever links lie below it: a link that leads
// back inside is followed, one that leads outside is never taken.
//   root/link -> ../outside:  "link/a.txt" is refused, nothing is made or touched
//   root/alias -> sub:        "alias/a.txt" lands in root/sub/a.txt
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/FileHandle.h"

namespace zendrel {

class RootFolder {
public:
    // The root itself may be a link; "" is the current folder. Nothing is
    // opened or made before the first Open.
    explicit RootFolder(std::string rootPath);

    enum class Status { Found, Missing, Outside };
    struct Folder {
        Status What = Status::Missing;
        std::shared_ptr<const FileHandle> Handle;  // when Found; usable as the folder of *at calls
        // Made by this object, so that only what its callers put there can be in it.
        bool Made = false;
    };

    // The folder Relative ("a/b", "" for the root) below the root. With
    // Create, missing folders are made on the way (the root too); a folder
    // that cannot be made or opened throws IoError naming that folder with
    // the reason. Safe to call from several threads.
    Folder Open(const std::string& relative, bool create);

    // Whether the root could not be opened or made, or was removed since:
    // nothing more can be put there.
    bool IsGone();

private:
    Folder OpenRoot(bool create);
    std::string FolderPath(const std::string& relative) const;
    Folder OpenBelow(const std::string& relative, bool create);
    Folder MakeBelow(const Folder& root, const std::string& relative);
    Folder Found(const std::string& relative, FileHandle handle);
    bool InMadeFolder(const std::string& relative);
    std::shared_ptr<const FileHandle> Recall(const std::string& relative);  // with mutex_ held
    void Remember(const std::string& relative, const std::shared_ptr<const FileHandle>& handle);
    bool WasMade(const std::string& relative) const;  // with mutex_ held

    std::string rootPath_;
    std::mutex mutex_;
    std::shared_ptr<const FileHandle> root_;
    // The folders opened last, the latest first.
    std::deque<std::pair<std::string, std::shared_ptr<const FileHandle>>> folders_;
    std::unordered_set<std::string> made_;  // "" for the root
};

}  // namespace zendrel
