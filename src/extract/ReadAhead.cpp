/*
 * One thread takes nodes from the queue in order, reads each file whole and hands it to store_. A
 * node's state only moves forward, from None to Queued to Done, which is what keeps a file from
 * being read ahead twice. The mutex guards the queue, the states and the stop flag; reading and
 * storing run without it.
 */
#include "extract/ReadAhead.h"

#include "platform/IoError.h"

namespace zendrel {

ReadAhead::ReadAhead(FolderView& view, Store store)
    : view_(view), store_(std::move(store)), states_(view.Count(), State::None), thread_([this] { Run(); }) {}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ReadAhead::Queue(const std::vector<FolderView::Node>& nodes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const FolderView::Node node : nodes) {
            const FolderView::Item& item = view_.At(node);
            if (item.Directory || item.Entry->Size == 0 || item.Entry->Size > kLargestFile) continue;
            if (states_[node] != State::None) continue;
            states_[node] = State::Queued;
            queue_.push_back(node);
        }
    }
    wake_.notify_one();
}

// The node may stay in the queue: Run drops it when its turn comes, as its state is no longer
// Queued. A file whose reading has already begun is still read and stored.
void ReadAhead::Taken(FolderView::Node file) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[file] = State::Done;
}

void ReadAhead::Run() {
    std::vector<unsigned char> content;
    for (;;) {
        FolderView::Node file = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue is looked at, so stopping leaves the remaining nodes unread.
            if (stopping_) return;
            file = queue_.front();
            queue_.pop_front();
            if (states_[file] != State::Queued) continue;
            states_[file] = State::Done;
        }
        ReadAndStore(file, content);
    }
}

void ReadAhead::ReadAndStore(FolderView::Node file, std::vector<unsigned char>& content) {
    content.resize(static_cast<std::size_t>(view_.At(file).Entry->Size));
    try {
        FolderView::Reader reader(view_, file);
        for (std::size_t filled = 0; filled < content.size();) {
            const std::size_t got = reader.Read(filled, content.data() + filled, content.size() - filled);
            // The file ended before the entry's size. The buffer is reused, so its tail may hold
            // bytes of an earlier file and must not be stored.
            if (got == 0) return;
            filled += got;
        }
    } catch (const DataError&) {
        return;
    } catch (const IoError&) {
        return;
    }
    store_(file, content);
}

}  // namespace zendrel
