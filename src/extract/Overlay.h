// Where a writable mount keeps what changed, so that a mount killed and
// mounted again goes on from it: a folder "upper" holding every file written
// to (whole) and every folder made or touched, with their times and
// read-only bits, and a list of the chain's paths that were deleted or moved
// away ("whiteouts"). Paths are relative to the root: "scripts/ai/boss.lua".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

namespace zendrel {

class Overlay {
public:
    // Opens Folder, making it and the folders in it where missing, and reads its
    // whiteouts; it is this overlay's alone while it lives. Throws IoError
    // naming the file that cannot be made or read, or Folder when another
    // overlay has it.
    explicit Overlay(std::string folder);

    // One overlay per chain under the user's cache folder ($XDG_CACHE_HOME,
    // else ~/.cache): zendrel/overlays/NAME-HASH from the base's absolute path.
    static std::string DefaultFolder(const std::string& basePath);

    const std::string& Folder() const { return folder_; }
    // "upper/scripts/ai/boss.lua" under the overlay; Path "" is "upper" itself.
    std::string UpperPath(const std::string& path) const;
    // A fresh name in the overlay's work folder, for a file made whole before
    // it is moved into upper.
    std::string WorkName();

    bool Hidden(const std::string& path) const { return whiteouts_.count(path) != 0; }
    // Records Paths as hidden, on disk before it returns, so that a process
    // killed after the operation keeps it. Throws IoError.
    void Hide(const std::vector<std::string>& paths);
    // Whether anything was ever recorded: files or folders in upper, or whiteouts.
    bool Empty() const;
    // Removes every change: upper's content, the whiteouts, the work folder.
    void Clear();

private:
    std::string folder_;
    std::set<std::string> whiteouts_;
    FileHandle whiteoutFile_;
    unsigned long long workCount_ = 0;
};

}  // namespace zendrel
