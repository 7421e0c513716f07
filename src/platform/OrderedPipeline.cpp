#include "platform/OrderedPipeline.h"

#include <chrono>

namespace zendrel {

OrderedPipeline::OrderedPipeline(unsigned threads, Limits limits) : limits_(limits), pool_(threads) {}

OrderedPipeline::~OrderedPipeline() { Abandon(); }

void OrderedPipeline::Add(std::function<void()> prepare, std::function<void()> finish, std::uint64_t weight) {
    Item item{{}, std::move(finish), weight};
    if (prepare) item.Prepared = pool_.Submit(std::move(prepare));
    weight_ += weight;
    waiting_.push_back(std::move(item));
    try {
        FinishReady(false);
        while (OverLimits()) FinishReady(true);
    } catch (...) {
        Abandon();
        throw;
    }
}

void OrderedPipeline::Drain() {
    try {
        while (!waiting_.empty()) FinishReady(true);
    } catch (...) {
        Abandon();
        throw;
    }
}

void OrderedPipeline::Abandon() {
    for (Item& item : waiting_) {
        if (item.Prepared.valid()) item.Prepared.wait();
    }
    waiting_.clear();
    weight_ = 0;
}

bool OrderedPipeline::OverLimits() const {
    return !waiting_.empty() && (waiting_.size() > limits_.Items || weight_ > limits_.Weight);
}

// Finishes the items at the front whose preparation is done; with
// WaitForFirst, the first one in any case.
void OrderedPipeline::FinishReady(bool waitForFirst) {
    while (!waiting_.empty()) {
        Item& front = waiting_.front();
        const bool ready =
            !front.Prepared.valid() || front.Prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!ready && !waitForFirst) return;
        waitForFirst = false;
        if (front.Prepared.valid()) front.Prepared.get();
        front.Finish();
        weight_ -= front.Weight;
        waiting_.pop_front();
    }
}

}  // namespace zendrel
