// Readers of the content of a chain's volumes, lent one to each thread that
// needs one and kept for the next: a VolumeData is for one thread at a time.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "volume/VolumeData.h"
#include "volume/VolumeChain.h"

namespace zendrel {

class ContentReaders {
public:
    using Key = std::pair<const VolumeChain*, std::size_t>;

    // A reader of one volume, given back when it goes out of scope.
    class Lease {
    public:
        Lease(ContentReaders& owner, Key key, std::unique_ptr<VolumeData> data)
            : owner_(&owner), key_(key), data_(std::move(data)) {}
        ~Lease() {
            if (data_) owner_->Return(key_, std::move(data_));
        }
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        VolumeData& operator*() const { return *data_; }
        VolumeData* operator->() const { return data_.get(); }

    private:
        ContentReaders* owner_;
        Key key_;
        std::unique_ptr<VolumeData> data_;
    };

    // Throws IoError when the volume cannot be opened.
    Lease Take(const VolumeChain& chain, std::size_t volume);

private:
    void Return(const Key& key, std::unique_ptr<VolumeData> data);

    std::mutex mutex_;
    std::map<Key, std::vector<std::unique_ptr<VolumeData>>> idle_;
};

}  // namespace zendrel
