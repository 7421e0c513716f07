/*
 * Checks that temporary names are built and read back in one exact form, and that a writer counts
 * as gone only once its process has ended.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "TestSupport.h"
#include "platform/TemporaryName.h"

namespace zendrel {
namespace {

TEST(TemporaryNameTest, NamesAreReadBackAndOnlyThoseNames) {
    EXPECT_EQ(TemporaryNameFor("a.pak", 4711, 3), ".a.pak.zendrel-4711-3");
    // The target runs from behind the first dot to the last ".zendrel-", so "a.zendrel-b" can be a
    // target. Refused are an empty target, a pid that is 0, signed or too large, and a last number
    // that is missing or followed by other characters.
    const struct {
        const char* Name;
        const char* Target;  // none when null
        ProcessId Pid;
    } cases[] = {
        {".a.pak.zendrel-4711-3", "a.pak", 4711},
        {".x.zendrel-1-0", "x", 1},
        {".a.zendrel-b.zendrel-5-18446744073709551615", "a.zendrel-b", 5},
        {"a.pak.zendrel-1-2", nullptr, 0},
        {"..zendrel-1-2", nullptr, 0},
        {".a.zendrel-1-", nullptr, 0},
        {".a.zendrel--1-2", nullptr, 0},
        {".a.zendrel-+1-2", nullptr, 0},
        {".a.zendrel-0-2", nullptr, 0},
        {".a.zendrel-x-2", nullptr, 0},
        {".a.zendrel-12", nullptr, 0},
        {".a.zendrel-1-2x", nullptr, 0},
        {".a.zendrel-99999999999-2", nullptr, 0},
    };
    for (const auto& c : cases) {
        const std::optional<TemporaryName> parsed = ParseTemporaryName(c.Name);
        ASSERT_EQ(parsed.has_value(), c.Target != nullptr) << c.Name;
        // Refused names stop here, as there is no parsed value to read.
        if (!parsed) continue;
        EXPECT_EQ(parsed->Target, c.Target) << c.Name;
        EXPECT_EQ(parsed->Pid, c.Pid) << c.Name;
    }
}

TEST(TemporaryNameTest, AWriterIsGoneOnceItsProcessHasEnded) {
    EXPECT_TRUE(WriterIsGone({"a.pak", test::EndedProcessId()}));
    EXPECT_FALSE(WriterIsGone({"a.pak", CurrentProcessId()}));
    EXPECT_FALSE(WriterIsGone({"a.pak", test::RunningProcessId()}));  // alive, though perhaps another user's
}

}  // namespace
}  // namespace zendrel
