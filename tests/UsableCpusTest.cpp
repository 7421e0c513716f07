#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/UsableCpus.h"

namespace zendrel {
namespace {

TEST(UsableCpusTest, QuotaLinesGiveTheirCpusRoundedUp) {
    struct Case {
        const char* Line;
        std::optional<unsigned> Cpus;
    };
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

}  // namespace
}  // namespace zendrel
