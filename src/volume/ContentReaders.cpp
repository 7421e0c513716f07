#include "volume/ContentReaders.h"

namespace zendrel {

ContentReaders::Lease ContentReaders::Take(const VolumeChain& chain, std::size_t volume) {
    const Key key{&chain, volume};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& idle = idle_[key];
        if (!idle.empty()) {
            std::unique_ptr<VolumeData> data = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, key, std::move(data));
        }
    }
    return Lease(*this, key, std::make_unique<VolumeData>(chain.PathOf(volume)));
}

void ContentReaders::Return(const Key& key, std::unique_ptr<VolumeData> data) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_[key].push_back(std::move(data));
}

}  // namespace zendrel
