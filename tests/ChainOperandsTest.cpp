/*
 * Runs the r3pak program on small volumes and compares its output, error text and exit status with
 * exact expectations. Before each test the fixture writes a base, two patches and a source folder
 * into a temporary directory, and the program runs inside it, so messages show the short names as
 * typed. The tests cover how a chain may be named, which mistakes are refused and which only
 * warned about, and how entries are picked by name or pattern. In these runs status 0 means
 * nothing to report, 1 a warning, 2 an error and 3 a wrong use of an option.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace zendrel {
namespace {

using test::RunResult;

constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;

// g.pak gives a.txt and b.txt; g.p00 replaces a.txt and deletes b.txt;
// g.p01 adds c.txt.
class ChainOperandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // a[1].txt and a1.txt belong together: read as a pattern, the first name matches the
        // second and not itself, which shows whether a word was taken as a name or as a pattern.
        Volume("g.pak", {{"a.txt", "base a"}, {"b.txt", "base b"}, {"a[1].txt", "bracket"}, {"a1.txt", "plain"}});
        Volume("g.p00", {{"a.txt", "new a"}, {"b.txt", "", kFile | AttrDeleted}});
        Volume("g.p01", {{"c.txt", "c"}});
        std::filesystem::create_directory(dir_ / "src");
        test::WriteFile(dir_ / "src/a.txt", "folder a");
    }

    // The list is taken by value because the program's path is put in front of it. The working
    // directory is the fixture's, so a relative name such as g.pak finds the volume written there.
    RunResult R3pak(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), R3PAK_BINARY);
        return test::Run(arguments, dir_.Path());
    }

    void Volume(const std::string& name, const std::vector<test::VolumeFile>& files) {
        test::WriteFile(dir_ / name, test::VolumeOfFiles(files));
    }

    test::TempDir dir_;
};

// Every command that reads volumes refuses a misnamed chain with the same
// words before it reads, writes or shows anything of it.
TEST_F(ChainOperandsTest, AMisnamedChainIsRefusedTheSameWayEverywhere) {
    // Err is what the commands print on stderr. The two check fields matter only where CheckOut is
    // filled in; otherwise check has to print Err and leave stdout empty like the rest.
    struct Mistake {
        std::vector<std::string> Volumes;
        std::string Err;
        std::string CheckOut = {};  // check prints the reader's own lines on stdout
        std::string CheckErr = {};  // and then why nothing of the volume is used, when it says that apart
    };
    // In the first mistake the second g.pak is also a base after a patch, but the expected words
    // are those for a volume given twice, so that test comes first. In the second, ./g.p00 and
    // g.p00 are spelled differently and still count as one file.
    const Mistake mistakes[] = {
        {{"g.pak", "g.p00", "g.p01", "g.pak"},
         "Error: g.pak is given twice: name each volume of a chain once (a pattern such as a.p* matches the base "
         "too; a.p[0-9][0-9] matches only its patches)\n"},
        {{"g.pak", "./g.p00", "g.p00"}, "Error: g.p00 is given twice: name each volume of a chain once\n"},
        {{"g.p00", "g.pak"},
         "Error: g.pak is a base volume after the patch g.p00: give the base first, then its patches in number "
         "order\n"},
        {{"g.pak", "g.p01", "g.p00"},
         "Error: g.p00 comes after g.p01: give the patches in number order, .p00 before .p01\n"},
        {{"g.pak", "g.p0"}, "Error: g.p0: No such file or directory\n",
         "Error: g.p0: Failed to open the volume for read access! (0x00000002)\n",
         "Error: g.p0: cannot open the volume: No such file or directory\n"},
    };
    for (const Mistake& mistake : mistakes) {
        std::string joined;
        // Builds the one-word spelling, for example g.pak+g.p01+g.p00, with no plus sign before
        // the first name.
        for (const std::string& volume : mistake.Volumes) joined += (joined.empty() ? "" : "+") + volume;
        std::vector<std::vector<std::string>> runs = {
            {"list"}, {"info"}, {"check", "--data"}, {"extract", "-C", "out"}, {"extract", "--dry-run", "-C", "out"},
            {"extract", "-k", "-C", "out"},
        };
        // These commands take the volumes as separate words at the end. The runs added below
        // already hold the joined word, so they have to come after this loop or they would get the
        // volumes a second time.
        for (auto& run : runs) run.insert(run.end(), mistake.Volumes.begin(), mistake.Volumes.end());
        runs.push_back({"list", joined});
        // The mount point does not exist, so a mount that looked at it before the chain would fail
        // with other words than the ones expected.
        if (test::kMounts) runs.push_back({"mount", joined, "no-such-mount-point"});
        runs.push_back({"diff", joined, "src"});
        runs.push_back({"diff", "src", joined});
        runs.push_back({"cat", joined, "a.txt"});
        runs.push_back({"create", "src", "--base", joined, "-o", "new.p05"});
        for (const auto& run : runs) {
            const RunResult result = R3pak(run);
            const bool check = run.front() == "check";
            // Only the missing g.p0 fills in CheckOut, so only there does check answer with its
            // own pair of texts.
            const std::string& err = check && !mistake.CheckOut.empty() ? mistake.CheckErr : mistake.Err;
            EXPECT_EQ(result.Err, err) << run.front() << " " << joined;
            EXPECT_EQ(result.Out, check ? mistake.CheckOut : "") << run.front() << " " << joined;
            EXPECT_EQ(result.Status, 2) << run.front() << " " << joined;
        }
        // Looked at after all the runs of a mistake: neither an extraction nor create may have
        // left anything behind.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "new.p05"));
    }
}

TEST_F(ChainOperandsTest, ThreeSpellingsOfOneChainGiveTheSameResult) {
    // a.txt stands once although two volumes give it, b.txt is gone because g.p00 deletes it, and
    // c.txt comes from g.p01.
    const std::string merged = "\na.txt\na[1].txt\na1.txt\nc.txt\n";
    EXPECT_EQ(R3pak({"list", "g.pak", "g.p00", "g.p01"}).Out, merged);
    EXPECT_EQ(R3pak({"list", "g.pak+g.p00+g.p01"}).Out, merged);
    EXPECT_EQ(R3pak({"list", "--with-patches", "g.pak"}).Out, merged);
    // "new a" and "c" follow each other directly, as cat puts nothing between two entries.
    EXPECT_EQ(R3pak({"cat", "--with-patches", "g.pak", "a.txt", "c.txt"}).Out, "new ac");

    const RunResult extracted = R3pak({"extract", "--with-patches", "g.pak", "-C", "out"});
    EXPECT_EQ(extracted.Status, 0) << extracted.Err;
    EXPECT_EQ(test::ReadFile(dir_ / "out/a.txt"), "new a");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out/b.txt"));

    // The folder that --patch-of would compare with is the same chain.
    EXPECT_EQ(R3pak({"diff", "--with-patches", "g.pak", "out"}).Status, 0);
}

TEST_F(ChainOperandsTest, CatOfAChainNamesThePatchThatDeletesAFile) {
    // The deleted entry is named first on purpose: a.txt must still be printed after the error,
    // and the status must still be 2.
    RunResult result = R3pak({"cat", "g.pak+g.p00", "b.txt", "a.txt"});
    EXPECT_EQ(result.Out, "new a");
    EXPECT_EQ(result.Err, "Error: b.txt: deleted by g.p00\n");
    EXPECT_EQ(result.Status, 2);
    // cat takes only its first word as the volume, so g.p00 is looked up as an entry here. The
    // hint appears because a file of that name exists.
    result = R3pak({"cat", "g.pak", "g.p00", "a.txt"});
    EXPECT_EQ(result.Err,
              "Error: no entry matches \"g.p00\"\n"
              "Hint: g.p00 is a file here: cat names a chain as g.pak+g.p00\n");
}

TEST_F(ChainOperandsTest, PatchesOfAnotherNameAreAppliedWithAWarning) {
    // The copy has the content of g.p01 and differs in name alone, so c.txt in the listing proves
    // that the patch was applied in spite of the warning.
    std::filesystem::copy_file(dir_ / "g.p01", dir_ / "other.p01");
    const RunResult result = R3pak({"list", "g.pak", "other.p01"});
    EXPECT_EQ(result.Err, "Warning: other.p01 is not named as a patch of g.pak: it is applied over it all the same\n");
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Out.find("c.txt"), std::string::npos);
}

TEST_F(ChainOperandsTest, ASecondBaseOrAPatchFromElsewhereIsAppliedWithAWarning) {
    std::filesystem::create_directory(dir_ / "other");
    // The file name fits g.pak, but the folder does not, and that is enough for the warning.
    std::filesystem::copy_file(dir_ / "g.p01", dir_ / "other/g.p01");
    std::filesystem::copy_file(dir_ / "g.p01", dir_ / "second.pak");
    RunResult result = R3pak({"list", "g.pak", "other/g.p01"});
    EXPECT_EQ(result.Err,
              "Warning: other/g.p01 is not named as a patch of g.pak: it is applied over it all the same\n");
    EXPECT_EQ(result.Status, 1);
    // A base after another base is only warned about, while the same base after a patch is
    // refused, as the misnamed chains show.
    result = R3pak({"list", "g.pak", "second.pak"});
    EXPECT_EQ(result.Err, "Warning: second.pak is a base volume too: it is applied over g.pak as a patch would be\n");
    EXPECT_NE(result.Out.find("c.txt"), std::string::npos);
    // The counterpart to other/g.p01: a leading ./ is still the folder of g.pak, so no warning may
    // raise the status.
    EXPECT_EQ(R3pak({"list", "g.pak", "./g.p00"}).Status, 0);
}

TEST_F(ChainOperandsTest, PatchOfRefusesAPatchAndNamesItsBase) {
    const RunResult result = R3pak({"create", "src", "--patch-of", "g.p00"});
    EXPECT_EQ(result.Err, "Error: g.p00 is a patch, not a base: give the base it belongs to, g.pak\n");
    EXPECT_EQ(result.Status, 2);
    // With g.p00 and g.p01 present, g.p02 is the next free patch number, so this is where a new
    // patch would be expected.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "g.p02"));
}

TEST_F(ChainOperandsTest, InfoOfAPatchCountsItsFilesAndDeletionMarksApart) {
    const RunResult result = R3pak({"info", "g.p00"});
    EXPECT_NE(result.Out.find("Kind:        patch\n"), std::string::npos) << result.Out;
    // g.p00 has two entries, a.txt with content and the mark for b.txt; the mark must not be
    // counted as a file.
    EXPECT_NE(result.Out.find("Files:       1\nDeletions:   1\n"), std::string::npos) << result.Out;
    const RunResult chain = R3pak({"info", "--with-patches", "g.pak"});
    EXPECT_NE(chain.Out.find("Volume:      g.pak\nKind:        base\n"), std::string::npos) << chain.Out;
    // The empty line before it shows that each volume of a chain gets a block of its own.
    EXPECT_NE(chain.Out.find("\n\nVolume:      g.p01\nKind:        patch\n"), std::string::npos) << chain.Out;
}

// A word is an entry's name before it is a pattern, and the parser takes it
// as typed.
TEST_F(ChainOperandsTest, ANameWithWildcardsSelectsThatEntryAlone) {
    test::WriteFile(dir_ / "src/[x,y]", "xy");
    test::WriteFile(dir_ / "src/[z]", "z");
    // The checks on odd.pak further down are pointless without this volume, so a failure ends the
    // test.
    ASSERT_EQ(R3pak({"create", "src", "-o", "odd.pak", "-q"}).Status, 0);
    EXPECT_EQ(R3pak({"cat", "g.pak", "a[1].txt"}).Out, "bracket");
    // No entry is called a[1]*, so the word is a pattern: [1] stands for the character 1, which
    // matches a1.txt and not a[1].txt.
    EXPECT_EQ(R3pak({"cat", "g.pak", "a[1]*"}).Out, "plain");
    // Excluding by the exact name leaves a1.txt in the list, though the same word as a pattern
    // would have matched it.
    EXPECT_EQ(R3pak({"list", "g.pak", "-x", "a[1].txt"}).Out, "\na.txt\nb.txt\na1.txt\n");
    EXPECT_EQ(R3pak({"cat", "odd.pak", "[x,y]", "[z]"}).Out, "xyz");

    // Exactly a name is that name, letter case included; otherwise case is
    // ignored, as ever. The volume is made in code: a folder cannot hold
    // both names where the file system ignores case.
    Volume("cases.pak", {{"Index.html", "I"}, {"index.html", "i"}});
    EXPECT_EQ(R3pak({"cat", "cases.pak", "index.html"}).Out, "i");
    EXPECT_EQ(R3pak({"cat", "cases.pak", "Index.html"}).Out, "I");
    EXPECT_EQ(R3pak({"list", "cases.pak", "-x", "Index.html"}).Out, "\nindex.html\n");
    // Neither entry is spelled this way, so both match without regard to case, and each gives one
    // byte.
    EXPECT_EQ(R3pak({"cat", "cases.pak", "INDEX.HTML"}).Out.size(), 2u);
    EXPECT_EQ(R3pak({"list", "odd.pak", "-i", "[x,y]"}).Out, "[x,y]\n");
}

TEST_F(ChainOperandsTest, CheckOfAChainNamesTheVolumeOfEachMessage) {
    std::string warned = test::ReadFile(dir_ / "g.p01");
    // Changes one header field of g.p01 that the reader reports without refusing the volume, so
    // the result is a warning and status 1.
    test::PatchU64(warned, 8, 1);
    test::WriteFile(dir_ / "g.p01", warned);
    const RunResult result = R3pak({"check", "--data", "--with-patches", "g.pak"});
    // The whole output is compared, so g.pak and g.p00 must add no lines of their own.
    EXPECT_EQ(result.Out, "Warning: g.p01: Unexpected value in Header.Unknown1 (0x0000000000000001)\n");
    EXPECT_EQ(result.Status, 1);
    const RunResult json = R3pak({"check", "--json", "g.pak+g.p01"});
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the output begins with g.pak's object.
    EXPECT_EQ(json.Out.rfind("[\n  {\n    \"volume\": \"g.pak\"", 0), 0u) << json.Out;
    EXPECT_NE(json.Out.find("\"volume\": \"g.p01\""), std::string::npos) << json.Out;
}

// --with-patches finds the patches of a base named alone; given a patch or
// a chain named already it would guess, so it refuses.
TEST_F(ChainOperandsTest, WithPatchesTakesABaseAlone) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Err;
    } cases[] = {
        {{"list", "--with-patches", "g.pak+g.p00"},
         "r3pak: --with-patches takes a base alone; a chain named volume by volume is taken as named\n"},
        {{"extract", "--with-patches", "g.pak", "g.p00", "-C", "out"},
         "r3pak: --with-patches takes a base alone; a chain named volume by volume is taken as named\n"},
        {{"list", "--with-patches", "g.p00"},
         "r3pak: --with-patches: g.p00 is a patch, not a base: give the base it belongs to, g.pak\n"},
        {{"diff", "--with-patches", "g.pak", "g.pak+g.p00"},
         "r3pak: --with-patches takes a base alone; a chain named volume by volume is taken as named\n"},
    };
    // These are refused as a wrong use of the option, hence status 3 and the "r3pak:" prefix,
    // where a misnamed chain gives status 2 and "Error:".
    for (const auto& c : cases) {
        const RunResult result = R3pak(c.Arguments);
        EXPECT_EQ(result.Err, c.Err) << c.Arguments.front();
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Status, 3);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

// A patch applied in part would give a tree no volume of the chain meant:
// a chain with a damaged table is refused, the volume named, while the
// volume alone is still shown as far as it reads, and check reports it.
TEST_F(ChainOperandsTest, AChainWithADamagedTableIsRefusedWhole) {
    std::string damaged = test::ReadFile(dir_ / "g.p00");
    damaged.resize(damaged.size() - 8);
    // The value written is worked out from the shortened length, so the cut has to come first.
    test::PatchU64(damaged, 40, damaged.size() - 4);
    test::WriteFile(dir_ / "g.p00", damaged);
    const std::string fault =
        "Error: g.p00: its file table is damaged, and a chain is applied only whole: check it with r3pak check, "
        "or leave it out of the chain\n";
    for (const std::vector<std::string>& run : std::vector<std::vector<std::string>>{
             {"list", "--with-patches", "g.pak"},
             {"extract", "g.pak", "g.p00", "g.p01", "-C", "out"},
             {"cat", "g.pak+g.p00", "a.txt"},
             {"mount", "g.pak+g.p00", "no-such-mount-point"},
         }) {
        // Skipped where the platform has no mount, as the command could not give the expected
        // message there.
        if (run.front() == "mount" && !test::kMounts) continue;
        const RunResult result = R3pak(run);
        EXPECT_EQ(result.Status, 2) << run.front();
        EXPECT_EQ(result.Out, "") << run.front();
        EXPECT_NE(result.Err.find("Error: g.p00: "), std::string::npos) << result.Err;
        // Only the beginning and the end of the message are fixed. What the reader says about the
        // damage may stand between them, so its wording can change without breaking this test.
        EXPECT_EQ(result.Err.substr(result.Err.size() - fault.size()), fault) << result.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    // The same damaged volume named alone still lists something; only its use in a chain is
    // refused.
    EXPECT_NE(R3pak({"list", "g.p00"}).Out, "");
    EXPECT_EQ(R3pak({"check", "g.pak", "g.p00"}).Status, 2);
}

}  // namespace
}  // namespace zendrel
