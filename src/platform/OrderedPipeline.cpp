#include "platform/OrderedPipeline.h"

#include <chrono>

namespace zendrel {

namespace {

// A batch is handed over once it holds this many items or this much weight;
// an item as heavy as a whole batch goes alone.
constexpr std::size_t kBatchItems = 64;
constexpr std::uint64_t kBatchWeight = 1 << 20;
// Items weighing less than this on average make a light batch: their cost is
// opening and closing files rather than their bytes.
constexpr std::uint64_t kLightItemWeight = 16 << 10;

}  // namespace

OrderedPipeline::OrderedPipeline(unsigned threads, Limits limits)
    : limits_(limits),
      pool_(threads),
      lightPool_(limits.LightThreads != 0 && limits.LightThreads < threads ? limits.LightThreads : 0) {}

OrderedPipeline::~OrderedPipeline() { Abandon(); }

void OrderedPipeline::Add(std::function<void()> prepare, std::function<void()> finish, std::uint64_t weight) {
    try {
        if (lastOpen_ && weight >= kBatchWeight) Close();
        if (!lastOpen_) {
            waiting_.push_back(std::make_unique<Batch>());
            lastOpen_ = true;
        }
        Batch& batch = *waiting_.back();
        batch.Items.push_back(Item{std::move(prepare), std::move(finish), {}});
        batch.Weight += weight;
        ++items_;
        weight_ += weight;
        if (batch.Items.size() >= kBatchItems || batch.Weight >= kBatchWeight) Close();
        FinishReady(false);
        while (OverLimits()) {
            if (lastOpen_ && waiting_.size() == 1) Close();
            FinishReady(true);
        }
    } catch (...) {
        Abandon();
        throw;
    }
}

void OrderedPipeline::Drain() {
    try {
        if (lastOpen_) Close();
        while (!waiting_.empty()) FinishReady(true);
    } catch (...) {
        Abandon();
        throw;
    }
}

void OrderedPipeline::Abandon() {
    for (const std::unique_ptr<Batch>& batch : waiting_) {
        if (batch->Prepared.valid()) batch->Prepared.wait();
    }
    waiting_.clear();
    lastOpen_ = false;
    items_ = 0;
    weight_ = 0;
}

// Hands the open batch to the workers: a light one to those kept for light
// batches, if any. Each item's failure is kept for its turn, so the items
// after it are prepared as they would be alone.
void OrderedPipeline::Close() {
    Batch* batch = waiting_.back().get();
    lastOpen_ = false;
    const bool light = batch->Weight < kLightItemWeight * batch->Items.size();
    WorkerPool& pool = light && lightPool_.Threads() != 0 ? lightPool_ : pool_;
    batch->Prepared = pool.Submit([batch] {
        for (Item& item : batch->Items) {
            if (!item.Prepare) continue;
            try {
                item.Prepare();
            } catch (...) {
                item.Failure = std::current_exception();
            }
        }
    });
}

bool OrderedPipeline::OverLimits() const {
    return !waiting_.empty() && (items_ > limits_.Items || weight_ > limits_.Weight);
}

// Finishes the batches at the front whose preparation is done; with
// WaitForFirst, the first one in any case. The open batch waits for more.
void OrderedPipeline::FinishReady(bool waitForFirst) {
    while (!waiting_.empty() && !(lastOpen_ && waiting_.size() == 1)) {
        Batch& front = *waiting_.front();
        const bool ready = front.Prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!ready && !waitForFirst) return;
        waitForFirst = false;
        front.Prepared.get();
        for (Item& item : front.Items) {
            if (item.Failure) std::rethrow_exception(item.Failure);
            item.Finish();
            --items_;
        }
        weight_ -= front.Weight;
        waiting_.pop_front();
    }
}

}  // namespace zendrel
