#include <gtest/gtest.h>

#include <thread>

#include "platform/UsableCpus.h"

namespace zendrel {
namespace {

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
