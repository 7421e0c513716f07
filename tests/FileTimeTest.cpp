#include <gtest/gtest.h>

#include "platform/FileTime.h"
#include "volume/AttributeLetters.h"

namespace zendrel {
namespace {

TEST(FileTime, FormatsAsStoredInUtc) {
    EXPECT_EQ(FormatFileTime(0), "<none>");
    EXPECT_EQ(FormatFileTime(0x8000000000000000ULL), "<invalid>");
    EXPECT_EQ(FormatFileTime(128052219090700000ULL), "2006-10-13 14:05:09,070");
    EXPECT_EQ(FormatFileTime(1), "1601-01-01 00:00:00,000");
    EXPECT_EQ(FormatFileTime(0x7FFFFFFFFFFFFFFFULL), "30828-09-14 02:48:05,477");
}

TEST(FileTime, ConvertsToAndFromTimespecAt100Nanoseconds) {
    for (const FILETIME time : std::initializer_list<FILETIME>{kUnixEpochAsFileTime, kUnixEpochAsFileTime + 1, kUnixEpochAsFileTime - 1,
                                FILETIME{128052219090700001ULL}, FILETIME{1}}) {
        EXPECT_EQ(FileTimeFromTimespec(TimespecFromFileTime(time)), time);
    }
    const struct timespec before1970 = TimespecFromFileTime(kUnixEpochAsFileTime - 1);
    EXPECT_EQ(before1970.tv_sec, -1);
    EXPECT_EQ(before1970.tv_nsec, 999999900);
}

TEST(AttributeLetters, FollowTheBrowsersOrder) {
    EXPECT_EQ(AttributeLetters(0x00020010), "VD");
    EXPECT_EQ(AttributeLetters(0x000688B7), "-VDNRHSAC");
    EXPECT_EQ(AttributeLetters(0), "");
}

}  // namespace
}  // namespace zendrel
