// r3pak diff: each side a folder, a volume or a chain, on exact output and
// exit status.
#include <gtest/gtest.h>


#include <filesystem>

#include <nlohmann/json.hpp>

#include "TestSupport.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

// Each test starts from two folders and a volume built from each, and runs the real program in the
// temporary folder. Exit status 0 means no difference, 1 differences, 2 an error and 3 a wrong
// command line.
class DiffTest : public ::testing::Test {
protected:
    // "old" and "new" with one change of every kind, "old.pak" built from
    // the first, "fix.pak" a volume of the changes alone.
    void SetUp() override {
        Write("old/same.txt", "same");
        Write("old/grows.txt", "a");
        Write("old/content.txt", "12345");
        Write("old/ro.txt", "ro");
        Write("old/gone.txt", "gone");
        Write("old/Case.txt", "case");
        Write("old/dir/sub/a.txt", "a");
        fs::copy(dir_ / "old", dir_ / "new", fs::copy_options::recursive);
        // A copied file does not keep the time of its source, so the copies are set back to the
        // common time; otherwise --quick would report every one of them.
        for (const auto& item : fs::recursive_directory_iterator(dir_ / "new")) {
            if (item.is_regular_file()) SetTime(item.path());
        }
        Write("new/grows.txt", "abc");
        Write("new/content.txt", "54321");  // same size and time
        // Only the read-only state changes here, which is why ro.txt is reported with size 2 -> 2.
        fs::permissions(dir_ / "new/ro.txt", fs::perms::owner_write, fs::perm_options::remove);
        fs::remove(dir_ / "new/gone.txt");
        // A rename has no line of its own in a diff: it appears as Case.txt removed and case2.txt
        // added.
        fs::rename(dir_ / "new/Case.txt", dir_ / "new/case2.txt");
        Write("new/added/new.txt", "new");
        ASSERT_EQ(R3pak({"create", "-q", "old", "-o", "old.pak"}).Status, 0);
        ASSERT_EQ(R3pak({"create", "-q", "new", "-o", "new.pak"}).Status, 0);
    }

    // Every file gets one time, so that only size, bit or content tells a change.
    void Write(const std::string& name, const std::string& content) {
        fs::create_directories((dir_ / name).parent_path());
        test::WriteFile(dir_ / name, content);
        SetTime(dir_ / name);
    }

    static void SetTime(const fs::path& path) {
        test::SetFileTimes(path, test::FileTimeOfUnixSeconds(1000000000),
                           test::FileTimeOfUnixSeconds(1000000000));
    }

    // Takes the list by value because it puts the program's path in front.
    test::RunResult R3pak(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), R3PAK_BINARY);
        return test::Run(arguments, dir_.Path());
    }

    test::TempDir dir_;
};

// The order is by byte value, so the capital C of Case.txt comes before the small a of
// added/new.txt.
constexpr const char* kChanges =
    "removed Case.txt\n"
    "added added/new.txt\n"
    "added case2.txt\n"
    "changed content.txt (size 5 -> 5)\n"
    "removed gone.txt\n"
    "changed grows.txt (size 1 -> 3)\n"
    "changed ro.txt (size 2 -> 2)\n";

TEST_F(DiffTest, EverySideKindGivesTheSameChangesInNameOrder) {
    // Creates old.p00, which the chain old.pak+old.p00 below needs. content.txt has the same size
    // and time in both folders, so --checksum is there to have its change found by content.
    ASSERT_EQ(R3pak({"create", "-q", "new", "--patch-of", "old.pak", "--checksum"}).Status, 0);
    const std::vector<std::pair<std::string, std::string>> sides = {
        {"old", "new"},         {"old.pak", "new"},           {"old", "new.pak"},
        {"old.pak", "new.pak"}, {"old.pak", "old.pak+old.p00"}, {"old.pak+old.p00", "old"},
    };
    for (const auto& [before, after] : sides) {
        const test::RunResult result = R3pak({"diff", before, after});
        // The last pair has the changed side first: added and removed trade places and the sizes
        // turn round, while the order of names stays.
        const bool reversed = before == "old.pak+old.p00";
        std::string expected = kChanges;
        if (reversed) {
            expected =
                "added Case.txt\n"
                "removed added/new.txt\n"
                "removed case2.txt\n"
                "changed content.txt (size 5 -> 5)\n"
                "added gone.txt\n"
                "changed grows.txt (size 3 -> 1)\n"
                "changed ro.txt (size 2 -> 2)\n";
        }
        EXPECT_EQ(result.Out, expected) << before << " " << after;
        EXPECT_EQ(result.Status, 1) << before << " " << after << ": " << result.Err;
    }
    for (const std::string side : {"old", "old.pak"}) {
        const test::RunResult same = R3pak({"diff", side, "old.pak"});
        EXPECT_EQ(same.Out, "");
        EXPECT_EQ(same.Status, 0) << same.Err;
    }
}

TEST_F(DiffTest, QuickTrustsSizeAndTime) {
    // content.txt is absent from the result: its size and time are equal, and --quick does not
    // look further.
    const test::RunResult quick = R3pak({"diff", "--quick", "old.pak", "new"});
    EXPECT_EQ(quick.Out,
              "removed Case.txt\n"
              "added added/new.txt\n"
              "added case2.txt\n"
              "removed gone.txt\n"
              "changed grows.txt (size 1 -> 3)\n"
              "changed ro.txt (size 2 -> 2)\n");
    // The opposite case: the content is equal and only the time moves by two seconds. --quick
    // reports a change, while the full comparison reads equal bytes and exits with 0.
    test::SetFileTimes(dir_ / "new/same.txt", test::FileTimeOfUnixSeconds(1000000002),
                       test::FileTimeOfUnixSeconds(1000000002));
    EXPECT_EQ(R3pak({"diff", "--quick", "old", "new", "-i", "same.txt"}).Out, "changed same.txt (size 4 -> 4)\n");
    EXPECT_EQ(R3pak({"diff", "old", "new", "-i", "same.txt"}).Status, 0);
}

TEST_F(DiffTest, StatJsonAndPatterns) {
    const test::RunResult stat = R3pak({"diff", "--stat", "old.pak", "new"});
    // Added are new.txt with 3 bytes and case2.txt with 4; removed are Case.txt and gone.txt with
    // 4 each. The changed files go from 5 + 1 + 2 = 8 bytes to 5 + 3 + 2 = 10.
    EXPECT_EQ(stat.Out,
              "added:   2 files, 7 bytes\n"
              "removed: 2 files, 8 bytes\n"
              "changed: 3 files, 8 -> 10 bytes\n");
    EXPECT_EQ(stat.Status, 1);

    // The pattern "added" names a folder and takes what is below it. The result is in name order,
    // not in the order of the patterns.
    const test::RunResult json = R3pak({"diff", "--json", "old.pak", "new", "-i", "grows.txt", "-i", "added"});
    const auto changes = nlohmann::json::parse(json.Out);
    ASSERT_EQ(changes.size(), 2u) << json.Out;
    EXPECT_EQ(changes[0]["name"], "added/new.txt");
    EXPECT_EQ(changes[0]["change"], "added");
    EXPECT_TRUE(changes[0]["old_size"].is_null());
    // The new side is a folder, so there is no volume to name; old_size is null because the file
    // did not exist before.
    EXPECT_TRUE(changes[0]["new_volume"].is_null());
    EXPECT_EQ(changes[1]["name"], "grows.txt");
    EXPECT_EQ(changes[1]["old_size"], 1);
    EXPECT_EQ(changes[1]["new_size"], 3);
    EXPECT_EQ(changes[1]["old_volume"], "old.pak");
    EXPECT_EQ(changes[1]["old_last_write_time"], changes[1]["new_last_write_time"]);
    EXPECT_EQ(changes[1]["old_last_write_time_iso"], "2001-09-09T01:46:40.0000000Z");

    const test::RunResult excluded = R3pak({"diff", "old.pak", "new", "-x", "*.txt", "-x", "nothing"});
    EXPECT_EQ(excluded.Out, "");
    EXPECT_EQ(excluded.Err, "Warning: no entry matches \"nothing\"\n");
    // With every change excluded the status is 0, and the pattern without a match does not raise
    // it.
    EXPECT_EQ(excluded.Status, 0);
}

// A volume against its own extraction: each name is compared where
// extraction put it, and those it skipped are named once, as it named them.
TEST_F(DiffTest, AVolumeMatchesItsExtractionWhateverItsNames) {
    test::ByteWriter table;
    table.Directory("", 0).U32(5);
    // All five entries point at the same single byte, since only their names matter here.
    table.File("./ok1", 48, 1, 1).File("x/./ok2", 48, 1, 1).File("\\\\srv\\share\\X", 48, 1, 1);
    table.File("C:x", 48, 1, 1).File(".", 48, 1, 1);
    test::WriteFile(dir_ / "hostile.pak", test::BuildVolume("c", table.Bytes()));
    const test::RunResult extract = R3pak({"extract", "-q", "hostile.pak", "-C", "out"});
    // Skipped entries make extraction exit with 1. The diff repeats the warnings but exits with 0,
    // because what was extracted is equal.
    EXPECT_EQ(extract.Status, 1) << extract.Err;
    const test::RunResult diff = R3pak({"diff", "hostile.pak", "out"});
    EXPECT_EQ(diff.Out, "");
    EXPECT_EQ(diff.Err, extract.Err);
    EXPECT_EQ(diff.Err,
              "Warning: Entry would be written outside the root folder, entry skipped. (C:x)\n"
              "Warning: Entry would be written as the root folder itself, entry skipped. (.)\n");
    EXPECT_EQ(diff.Status, 0);
}

TEST_F(DiffTest, AnErrorExitsWithTwo) {
    struct Case {
        std::vector<std::string> Arguments;
        std::string Err;
        int Status;
    };
    const Case cases[] = {
        {{"diff", "missing.pak", "new"},
         "Error: missing.pak: No such file or directory\n", 2},
        {{"diff", "old", "old.pak+missing.p00"},
         "Error: missing.p00: No such file or directory\n", 2},
        {{"diff", "old"}, "", 3},
        {{"diff", "--stat", "--json", "old", "new"}, "", 3},
    };
    for (const Case& c : cases) {
        const test::RunResult result = R3pak(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments[1];
        EXPECT_EQ(result.Out, "");
        // An empty Err means that the row checks only status and output, so the usage text is not
        // fixed here.
        if (!c.Err.empty()) {
            // Compares from the last "Error:" onward and so ignores anything printed before it.
            EXPECT_EQ(result.Err.substr(result.Err.rfind("Error:")), c.Err);
        }
    }
}

TEST_F(DiffTest, ADamagedBlockIsAnError) {
    test::WriteFile(dir_ / "damaged.pak", test::VolumeWithADamagedStream());
    ASSERT_EQ(R3pak({"extract", "-q", "damaged.pak", "-C", "x"}).Status, 2);
    // The file gets the 3000 bytes the entry declares, so the sizes agree and the diff has to read
    // the damaged block to compare them.
    test::WriteFile(dir_ / "x/bad.txt", std::string(3000, 'b'));
    const test::RunResult result = R3pak({"diff", "damaged.pak", "x"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("bad.txt"), std::string::npos) << result.Err;
}

}  // namespace
}  // namespace zendrel
