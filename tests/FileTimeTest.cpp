/*
 * Checks how 64-bit file times, counted in units of 100 nanoseconds from 1601, turn into display
 * text, ISO 8601 text and timespec values, and how attribute bits turn into letters. The cases sit
 * at the edges: zero, the top bit, the Unix epoch and the end of year 9999.
 */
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
    // The fraction here is .4775807 seconds and shows as 477, so milliseconds are cut off and not
    // rounded.
    EXPECT_EQ(FormatFileTime(0x7FFFFFFFFFFFFFFFULL), "30828-09-14 02:48:05,477");
}

TEST(FileTime, Iso8601KeepsEveryUnitAndLeavesOutWhatIsNoTime) {
    const std::pair<FILETIME, std::optional<std::string>> cases[] = {
        {0, std::nullopt},
        {0x8000000000000000ULL, std::nullopt},
        {0x7FFFFFFFFFFFFFFFULL, std::nullopt},  // year 30828
        {1, "1601-01-01T00:00:00.0000001Z"},
        {128052219090700000ULL, "2006-10-13T14:05:09.0700000Z"},
        {128052219090712345ULL, "2006-10-13T14:05:09.0712345Z"},
        {kUnixEpochAsFileTime, "1970-01-01T00:00:00.0000000Z"},
        {2650467743999999999ULL, "9999-12-31T23:59:59.9999999Z"},
        {2650467744000000000ULL, std::nullopt},
    };
    // The last two cases differ by one unit: a year of five digits gives no text.
    for (const auto& [time, iso] : cases) EXPECT_EQ(FileTimeToIso8601(time), iso) << time;
}

TEST(FileTime, ConvertsToAndFromTimespecAt100Nanoseconds) {
    for (const FILETIME time :
         std::initializer_list<FILETIME>{kUnixEpochAsFileTime, kUnixEpochAsFileTime + 1, kUnixEpochAsFileTime - 1,
                                         FILETIME{128052219090700001ULL}, FILETIME{1}}) {
        EXPECT_EQ(FileTimeFromTimespec(TimespecFromFileTime(time)), time);
    }
    const struct timespec before1970 = TimespecFromFileTime(kUnixEpochAsFileTime - 1);
    // One unit before 1970 is -1 s plus 999999900 ns, since tv_nsec must not be negative.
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
