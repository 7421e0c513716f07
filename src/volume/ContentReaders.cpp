/*
 * Lends out an idle reader of a volume or opens a new one, and takes it back when its lease ends.
 */
#include "volume/ContentReaders.h"

namespace zendrel {

ContentReaders::Lease ContentReaders::Take(const std::string& volumePath) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto [at, added] = idle_.try_emplace(volumePath);
    auto& idle = at->second;
    if (!idle.empty()) {
        std::unique_ptr<VolumeData> data = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, at->first, std::move(data));
    }
    // Opening happens outside the lock; the map node stays valid meanwhile, since no key is ever
    // erased.
    lock.unlock();
    return Lease(*this, at->first, std::make_unique<VolumeData>(volumePath));
}

void ContentReaders::Return(const std::string& path, std::unique_ptr<VolumeData> data) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_[path].push_back(std::move(data));
}

}  // namespace zendrel
