// A fixed set of threads running submitted tasks, for work whose results are
// then taken up in order by the submitting thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace zendrel {

class WorkerPool {
public:
    // With no threads, Submit runs each task at once on the caller's thread.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The future carries the task's exception, if any.
    std::future<void> Submit(std::function<void()> task);

    unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

    // One a CPU this process may use, and at least one.
    static unsigned DefaultThreads();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zendrel
