/*
 * Runs submitted tasks on threads that share one queue guarded by mutex_. Submit appends a task
 * and wakes one thread, and Work takes tasks from the front and runs them outside the lock, so a
 * long task does not block the queue. The destructor sets stopping_, wakes all threads and joins
 * them.
 */
#include "platform/WorkerPool.h"

#include "platform/UsableCpus.h"

namespace zendrel {

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

unsigned WorkerPool::DefaultThreads() { return UsableCpus(); }

std::future<void> WorkerPool::Submit(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> result = packaged.get_future();
    if (threads_.empty()) {
        packaged();
        return result;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(packaged));
    }
    wake_.notify_one();
    return result;
}

void WorkerPool::Work() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Empty here means stopping_ is set, so tasks still queued at destruction run first.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace zendrel
