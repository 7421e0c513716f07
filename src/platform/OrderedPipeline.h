// Work prepared ahead by workers and finished strictly in the order it was
// added, on the thread that adds it: what shows (messages, progress, bytes
// written, where a failure stops) is that of doing each item in turn, for
// any number of workers.
//
// Light items travel to the workers in batches, so that handing work over
// costs per batch and not per item: thousands of small files would
// otherwise spend more time waking threads than being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/WorkerPool.h"

namespace zendrel {

class OrderedPipeline {
public:
    struct Limits {
        std::size_t Items;     // items that may wait for their turn
        std::uint64_t Weight;  // and what they may hold together (bytes in memory, say)
        // Threads that prepare batches of light items (0: all of them).
        // Where finishing a light item costs as much as preparing it, the
        // finishing thread is one of those at work, and a worker more than
        // the cores left only makes them take turns.
        unsigned LightThreads = 0;
    };

    OrderedPipeline(unsigned threads, Limits limits);
    // Abandons what was not finished.
    ~OrderedPipeline();
    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;

    // Queues an item: Prepare runs on a worker (none when empty), Finish on
    // this thread once Prepare is done and every earlier item is finished.
    // Weight is what the item holds until finished, and how much work its
    // preparation is: a heavy item travels alone. Finishes the items at the
    // front that are ready, and waits for more while the limits are
    // exceeded. An exception from Prepare or Finish abandons the rest and
    // leaves through here, Drain or Flush.
    void Add(std::function<void()> prepare, std::function<void()> finish, std::uint64_t weight = 0);
    // Finishes every queued item.
    void Drain();
    // Waits for the workers on the items not yet finished and drops them.
    void Abandon();

private:
    struct Item {
        std::function<void()> Prepare;
        std::function<void()> Finish;
        std::exception_ptr Failure;  // of Prepare, thrown at the item's turn
    };
    struct Batch {
        std::vector<Item> Items;
        std::uint64_t Weight = 0;
        std::future<void> Prepared;  // valid once handed to the workers
    };

    void Close();
    void FinishReady(bool waitForFirst);
    bool OverLimits() const;

    Limits limits_;
    std::deque<std::unique_ptr<Batch>> waiting_;  // the last one is still open while not handed over
    bool lastOpen_ = false;
    std::size_t items_ = 0;
    std::uint64_t weight_ = 0;
    // Last, so that their threads end before what they use.
    WorkerPool pool_;
    WorkerPool lightPool_;  // without threads when light batches go to the pool too
};

}  // namespace zendrel
