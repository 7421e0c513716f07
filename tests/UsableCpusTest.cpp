/*
 * Checks how a quota line becomes a number of CPUs, and that the number found for the running
 * process is a sensible one. The parsing runs on fixed text, so its results are exact; the real
 * query depends on the machine, so only its bounds are tested.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/UsableCpus.h"

namespace zendrel {
namespace {

TEST(UsableCpusTest, QuotaLinesGiveTheirCpusRoundedUp) {
    struct Case {
        const char* Line;
        std::optional<unsigned> Cpus;
    };
    // The first number divided by the second, rounded up: 150000 / 100000 gives 2, and 1 / 1000000
    // still gives 1. A line with "max", a missing, extra or non-numeric field, or a number not
    // above zero gives no value, never 0.
    for (const Case& c : std::vector<Case>{
             {"max 100000", std::nullopt},
             {"200000 100000", 2},
             {"150000 100000", 2},
             {"100000 100000", 1},
             {"50000 100000", 1},
             {"1 1000000", 1},
             {"1600000 100000", 16},
             {"", std::nullopt},
             {"max", std::nullopt},
             {"100000", std::nullopt},
             {"100000 0", std::nullopt},
             {"0 100000", std::nullopt},
             {"-100000 100000", std::nullopt},
             {"100000 100000 1", std::nullopt},
             {"lots 100000", std::nullopt},
         }) {
        EXPECT_EQ(CpusOfQuota(c.Line), c.Cpus) << '"' << c.Line << '"';
    }
}

// On every system: never none, never more than the machine has.
TEST(UsableCpusTest, AtLeastOneAndAtMostTheMachinesCpus) {
    const unsigned cpus = UsableCpus();
    EXPECT_GE(cpus, 1U);
    const unsigned machine = std::thread::hardware_concurrency();  // 0 where it cannot tell
    if (machine != 0) {
        EXPECT_LE(cpus, machine);
    }
}

}  // namespace
}  // namespace zendrel
