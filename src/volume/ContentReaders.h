// Readers of the content of volumes, lent one to each thread that needs one
// and kept for the next: a VolumeData is for one thread at a time.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "volume/VolumeData.h"
#include "volume/VolumeChain.h"

namespace zendrel {

class ContentReaders {
public:
    // A reader of one volume, given back when it goes out of scope.
    class Lease {
    public:
        Lease(ContentReaders& owner, const std::string& path, std::unique_ptr<VolumeData> data)
            : owner_(&owner), path_(&path), data_(std::move(data)) {}
        ~Lease() {
            if (data_) owner_->Return(*path_, std::move(data_));
        }
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        VolumeData& operator*() const { return *data_; }
        VolumeData* operator->() const { return data_.get(); }

    private:
        ContentReaders* owner_;
        const std::string* path_;  // the pool's own key
        std::unique_ptr<VolumeData> data_;
    };

    // Throws IoError when the volume cannot be opened.
    Lease Take(const std::string& volumePath);
    Lease Take(const VolumeChain& chain, std::size_t volume) { return Take(chain.PathOf(volume)); }

private:
    void Return(const std::string& path, std::unique_ptr<VolumeData> data);

    std::mutex mutex_;
    // A node map: the leases point at its keys.
    std::map<std::string, std::vector<std::unique_ptr<VolumeData>>> idle_;
};

}  // namespace zendrel
