#include "platform/RootFolder.h"

#include <algorithm>

namespace zendrel {

namespace {

// Folders are visited in walk order, so a few handles serve nearly every
// lookup while the open-file limit stays free for the files themselves.
constexpr std::size_t kRememberedFolders = 64;

}  // namespace

RootFolder::RootFolder(std::string rootPath) : rootPath_(std::move(rootPath)) {}

RootFolder::Folder RootFolder::Open(const std::string& relative, bool create) {
    std::string trimmed = relative;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty()) return OpenRoot(create);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::shared_ptr<const FileHandle> known = Recall(trimmed)) {
            return {Status::Found, std::move(known), WasMade(trimmed)};
        }
    }
    return OpenBelow(trimmed, create);
}

bool RootFolder::WasMade(const std::string& relative) const { return made_.count(relative) != 0; }

// The folder found moves to the front: the ones a walk is in stay, however
// many workers it has.
std::shared_ptr<const FileHandle> RootFolder::Recall(const std::string& relative) {
    const auto known = std::find_if(folders_.begin(), folders_.end(),
                                    [&relative](const auto& folder) { return folder.first == relative; });
    if (known == folders_.end()) return nullptr;
    std::rotate(folders_.begin(), known, known + 1);
    return folders_.front().second;
}

void RootFolder::Remember(const std::string& relative, const std::shared_ptr<const FileHandle>& handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Recall(relative)) return;
    folders_.emplace_front(relative, handle);
    if (folders_.size() > kRememberedFolders) folders_.pop_back();
}

}  // namespace zendrel
