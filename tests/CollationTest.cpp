#include <gtest/gtest.h>

#include "platform/Collation.h"

namespace zendrel {
namespace {

TEST(Collation, OrdersLikeTheWordSortForAsciiNames) {
    // Each row: a name that sorts strictly before the next one.
    const char* const ordered[] = {
        "",      " x",    "!x",  "_x.txt", "~x",  "+x",    "=x",    "0",    "10.txt", "9.txt",     "a",
        "A.txt", "a.txt", "a-b", "ab",     "abc", "B.txt", "co-op", "coop", "z",      "\xE9t\xE9",
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(CompareNames(ordered[i], ordered[i + 1]), 0) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_GT(CompareNames(ordered[i + 1], ordered[i]), 0) << ordered[i + 1] << " > " << ordered[i];
    }
    EXPECT_EQ(CompareNames("same", "same"), 0);
    // Letter case decides only between names that are otherwise equal.
    EXPECT_LT(CompareNames("a.TXT", "a.txu"), 0);
    // The hyphen counts only once the rest is equal.
    EXPECT_GT(CompareNames("a-c", "ab"), 0);
}

}  // namespace
}  // namespace zendrel
