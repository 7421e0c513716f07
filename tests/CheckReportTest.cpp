/*
 * Checks how a reader's message becomes JSON: the quoted name at the end of the text is split off
 * as the entry field, a message without one gets no such field, and the kinds are tallied into the
 * summary.
 */
#include <gtest/gtest.h>

#include "cli/CheckReport.h"

namespace zendrel::cli {
namespace {

TEST(CheckReport, FindsTheEntryAMessageNames) {
    // An empty name differs from no name: the text ending in - "") yields an empty string, while
    // in x - ") the single quote opens the name and cannot also close it, so the result is
    // nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Unexpected value in Entry.Unknown1 (0x00000005 - \"a.txt\")", "a.txt"},
        {"Attribute \"virtual\" not set (0x00000020 - \"d/\")", "d/"},
        {"Damaged data (corrupt - \"odd - \"name\")", "odd - \"name"},  // the first suffix start counts
        {"Unexpected value in Entry.Unknown0 (0x0000000000000001 - \"\")", ""},
        {"Unexpected value in Header.Unknown1 (0x0000000000000001)", std::nullopt},
        {"Invalid string terminator! (#7)", std::nullopt},
        {"Data block is a zlib stream of the file's size, but reads as stored data - \"b.bin\"", "b.bin"},
        {"x - \")", std::nullopt},
        {"x - \"", std::nullopt},
    };
    for (const auto& [text, entry] : cases) EXPECT_EQ(EntryNameOfMessage(text), entry) << text;
    EXPECT_EQ(DamagedDataMessage("cut short", "a.txt"), "Damaged data (cut short - \"a.txt\")");
}

TEST(CheckReport, CountsKindsForTheSummary) {
    CheckReport report;
    report.Add(TR3PakMessageKind::mkWarning, "Unexpected value in Header.Unknown1 (0x0000000000000001)");
    report.Add(TR3PakMessageKind::mkError, "Damaged data (cut short - \"a.txt\")");
    // The data flag and the exit status 2 are passed in by the caller; the two counts come from
    // the messages added above.
    EXPECT_EQ(report.ToJson("v.pak", true, 2).dump(),
              R"j({"volume":"v.pak","messages":[)j"
              R"j({"kind":"warning","text":"Unexpected value in Header.Unknown1 (0x0000000000000001)"},)j"
              R"j({"kind":"error","text":"Damaged data (cut short - \"a.txt\")","entry":"a.txt"}],)j"
              R"j("summary":{"errors":1,"warnings":1,"data_checked":true},"exit_status":2})j");
}

}  // namespace
}  // namespace zendrel::cli
