#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/OrderedPipeline.h"

namespace zendrel {
namespace {

// Items of mixed weights: light ones travel in batches, heavy ones alone.
std::uint64_t WeightOf(int item) { return item % 7 == 0 ? (2 << 20) : 100; }

// Whatever the number of workers and however items are batched, each is
// finished after its own preparation and in the order it was added, and
// never more wait than the limits allow.
TEST(OrderedPipelineTest, FinishesInOrderWithinTheLimits) {
    for (const unsigned threads : {0U, 1U, 3U}) {
        for (const OrderedPipeline::Limits limits : {OrderedPipeline::Limits{1, UINT64_MAX},
                                                     OrderedPipeline::Limits{256, UINT64_MAX},
                                                     OrderedPipeline::Limits{256, UINT64_MAX, 1},
                                                     OrderedPipeline::Limits{512, 4 << 20}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(limits.Items) + " items");
            constexpr int kItems = 1000;
            std::vector<std::atomic<bool>> prepared(kItems);
            std::vector<int> finished;
            std::size_t most = 0;
            OrderedPipeline pipeline(threads, limits);
            for (int i = 0; i < kItems; ++i) {
                pipeline.Add([&prepared, i] { prepared[i] = true; },
                             [&, i] {
                                 EXPECT_TRUE(prepared[i]) << i;
                                 finished.push_back(i);
                             },
                             WeightOf(i));
                most = std::max(most, static_cast<std::size_t>(i + 1) - finished.size());
            }
            pipeline.Drain();
            ASSERT_EQ(finished.size(), kItems);
            for (int i = 0; i < kItems; ++i) ASSERT_EQ(finished[i], i);
            EXPECT_LE(most, limits.Items);
        }
    }
}

// A failure, of a preparation or of a finish, comes out at its item's turn:
// every item before it is finished, none after it.
TEST(OrderedPipelineTest, AFailureEndsTheRunAtItsTurn) {
    for (const bool inPrepare : {true, false}) {
        for (const unsigned threads : {0U, 2U}) {
            SCOPED_TRACE(std::string(inPrepare ? "prepare" : "finish") + ", " + std::to_string(threads) + " threads");
            constexpr int kFailing = 150;
            std::vector<int> finished;
            OrderedPipeline pipeline(threads, {256, UINT64_MAX, 1});
            const auto fail = [](int i) {
                if (i == kFailing) throw std::runtime_error("item " + std::to_string(i));
            };
            try {
                for (int i = 0; i < 400; ++i) {
                    pipeline.Add([&, i] { if (inPrepare) fail(i); },
                                 [&, i] {
                                     if (!inPrepare) fail(i);
                                     finished.push_back(i);
                                 },
                                 WeightOf(i));
                }
                pipeline.Drain();
                ADD_FAILURE() << "no failure came out";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), "item 150");
            }
            ASSERT_EQ(finished.size(), kFailing);
            EXPECT_EQ(finished.back(), kFailing - 1);
        }
    }
}

}  // namespace
}  // namespace zendrel
