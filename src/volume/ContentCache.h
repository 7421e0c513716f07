// Contents of files kept in memory for readers that come back for them, such
// as the inflated blocks behind a mounted volume: shared by every reader,
// within a budget of bytes, the least recently used leaving first.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zendrel {

class ContentCache {
public:
    using Content = std::shared_ptr<const std::vector<unsigned char>>;
    using Load = std::function<std::vector<unsigned char>()>;

    explicit ContentCache(std::uint64_t budget) : budget_(budget) {}

    std::uint64_t Budget() const { return budget_; }

    // The content kept under Key, else what Load makes of it, then kept.
    // Whoever asks for Key while it loads waits for that one Load; its
    // exception reaches each of them, and nothing is kept. A content larger
    // than the budget is handed out but not kept.
    Content Get(std::uint64_t key, const Load& load);

    // The bytes kept now; never more than the budget.
    std::uint64_t Kept() const;

private:
    struct Slot {
        std::shared_future<Content> Future;
        std::list<std::uint64_t>::iterator Use;
        std::uint64_t Bytes = 0;
        bool Loaded = false;
    };

    void Keep(std::uint64_t key, std::uint64_t bytes);
    void Forget(std::uint64_t key);

    const std::uint64_t budget_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    std::list<std::uint64_t> uses_;  // the most recent first
    std::uint64_t kept_ = 0;
};

}  // namespace zendrel
