/*
 * Hands out shared contents by key, with each load run outside the lock so that other keys stay
 * available. The first caller for a key leaves a slot with an unfinished future, and later callers
 * wait on their own copy of it. When the load ends, Keep counts its bytes or Forget removes the
 * slot.
 */
#include "volume/ContentCache.h"

namespace zendrel {

ContentCache::Content ContentCache::Get(std::uint64_t key, const Load& load) {
    std::promise<Content> promise;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto found = slots_.find(key);
        if (found != slots_.end()) {
            uses_.splice(uses_.begin(), uses_, found->second.Use);
            std::shared_future<Content> future = found->second.Future;
            lock.unlock();
            return future.get();
        }
        uses_.push_front(key);
        slots_.emplace(key, Slot{promise.get_future().share(), uses_.begin()});
    }
    Content content;
    try {
        content = std::make_shared<const std::vector<unsigned char>>(load());
    } catch (...) {
        // Waiters hold copies of the future, so the exception reaches them even after the slot is
        // gone.
        promise.set_exception(std::current_exception());
        Forget(key);
        throw;
    }
    promise.set_value(content);
    if (content->size() > budget_) {
        Forget(key);
    } else {
        Keep(key, content->size());
    }
    return content;
}

std::uint64_t ContentCache::Kept() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
}

// Makes room by dropping the least recently used contents that have loaded;
// their readers still hold what they were given.
void ContentCache::Keep(std::uint64_t key, std::uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_.at(key);
    slot.Bytes = bytes;
    slot.Loaded = true;
    kept_ += bytes;
    // Goes from the oldest use forward and passes over unfinished loads, whose slots Keep or
    // Forget must still find. With a budget of 100, A (40, oldest) and B (30), adding C (50) makes
    // 120; dropping A leaves 80.
    for (auto use = uses_.end(); kept_ > budget_ && use != uses_.begin();) {
        --use;
        const auto victim = slots_.find(*use);
        if (!victim->second.Loaded || *use == key) continue;
        kept_ -= victim->second.Bytes;
        slots_.erase(victim);
        use = uses_.erase(use);
    }
}

void ContentCache::Forget(std::uint64_t key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = slots_.find(key);
    uses_.erase(found->second.Use);
    slots_.erase(found);
}

}  // namespace zendrel
