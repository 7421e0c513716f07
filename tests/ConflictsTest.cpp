// r3pak conflicts: which files two or more patches of a chain give or delete,
// on exact output and exit status; and how a file is judged text.
#include <gtest/gtest.h>


#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/CodePage.h"
#include "volume/TextFile.h"

namespace zendrel {
namespace {

using test::RunResult;
using test::VolumeFile;

// A row that sets a time must spell out its attributes first, since the time comes after them;
// rows that stop at the content rely on the defaults.
constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;
constexpr std::uint32_t kDeleted = kFile | AttrDeleted;
// A FILETIME counts steps of 100 nanoseconds since 1601 in UTC. The two constants differ by
// 27684000000000 steps, which is 2768400 seconds or 32 days and one hour, as their dates do.
constexpr FILETIME kMay = 133590312000000000ULL;   // 2024-05-01 10:00:00 UTC
constexpr FILETIME kJune = 133617996000000000ULL;  // 2024-06-02 11:00:00 UTC

// The volumes g.pak, g.p00, g.p01... of one chain, base first.
using Chain = std::vector<std::vector<VolumeFile>>;

// Builds small chains of volumes on disk and runs the real r3pak program on them, so the tests
// compare what a user would see: output, error text and exit status.
class ConflictsTest : public ::testing::Test {
protected:
    // Writes the chain and runs conflicts over every volume of it.
    RunResult Conflicts(const Chain& chain, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{R3PAK_BINARY, "conflicts"};
        // The position in the chain decides the name: 0 gives g.pak, 1 gives g.p00, 2 gives g.p01.
        // The single digit after "g.p0" keeps names two digits wide for up to ten patches.
        for (std::size_t volume = 0; volume < chain.size(); ++volume) {
            const std::string name = volume == 0 ? "g.pak" : "g.p0" + std::to_string(volume - 1);
            // An empty list still writes a volume, so a chain that begins with {} has a base
            // without files and its patches keep their numbers. A second call in one test
            // overwrites the same names; a g.p02 left by a longer chain stays on disk but is not
            // named on the command line.
            test::WriteFile(dir_ / name, test::VolumeOfFiles(chain[volume]));
            // The bare name is enough because the program runs inside dir_, and it keeps the
            // temporary folder's path out of the expected output.
            arguments.push_back(name);
        }
        arguments.insert(arguments.end(), options.begin(), options.end());
        return test::Run(arguments, dir_.Path());
    }

    // GoogleTest makes a new fixture object for each test, so volumes are shared by the calls
    // within one test but not between tests.
    test::TempDir dir_;
};

// Each row gives a chain, options and the whole expected output. Status is 1 when something is
// listed and 0 when nothing is, so an empty Out goes with 0. A warning alone does not alter the
// status, as the -x row shows.
TEST_F(ConflictsTest, ListsWhatTwoPatchesTouchWithEachPatchAndTheWinner) {
    struct Case {
        const char* Title;
        Chain Volumes;
        std::vector<std::string> Options;
        std::string Out;
        int Status;
        // The default lets a row without warnings leave this out; the error output is then still
        // compared, and must be empty.
        std::string Err = {};
    };
    // The merge note needs two patches that give content: change then delete has one and gets no
    // note, while change, delete, change has two and gets it. The heading uses the winner's
    // spelling with forward slashes, and the base's spelling does not count for the case note, as
    // Data/Boss.lua shows under --all. Strings with a zero byte carry an explicit length, such as
    // 6 for the a.lua contents, because a plain literal would end at the zero.
    const Case cases[] = {
        {"a text file changed twice",
         {{{"scripts/guard.lua", "guard = 0\n"}},
          {{"scripts/guard.lua", "guard = 1\n", kFile, kMay}},
          {{"scripts/guard.lua", "guard = 22\n", kFile, kJune}}},
         {},
         "scripts/guard.lua  (text: merge by hand)\n"
         "  g.p00            10  2024-05-01 10:00:00,000\n"
         "  g.p01            11  2024-06-02 11:00:00,000  wins\n",
         1},
        {"text told by content before the name's ending, an empty file by its ending",
         {{},
          {{"a.lua", std::string("\x1bLua\0\x01", 6)}, {"b.dat", "plain words\n"}, {"c.dat", "caf\xE9\n"},
           {"e.dat", ""}, {"e.txt", ""}},
          {{"a.lua", std::string("\x1bLua\0\x02", 6)}, {"b.dat", "other words\n"}, {"c.dat", "th\xE9\n"},
           {"e.dat", ""}, {"e.txt", ""}}},
         {},
         "a.lua\n"
         "  g.p00             6  <none>\n"
         "  g.p01             6  <none>                   wins\n"
         "b.dat  (text: merge by hand)\n"
         "  g.p00            12  <none>\n"
         "  g.p01            12  <none>                   wins\n"
         "c.dat  (text: merge by hand)\n"
         "  g.p00             5  <none>\n"
         "  g.p01             4  <none>                   wins\n"
         "e.dat\n"
         "  g.p00             0  <none>\n"
         "  g.p01             0  <none>                   wins\n"
         "e.txt  (text: merge by hand)\n"
         "  g.p00             0  <none>\n"
         "  g.p01             0  <none>                   wins\n",
         1},
        {"changed, then deleted: nothing to merge",
         {{{"x.lua", "x"}}, {{"x.lua", "x2"}}, {{"x.lua", "", kDeleted}}},
         {},
         "x.lua\n"
         "  g.p00             2  <none>\n"
         "  g.p01       deletes                           wins\n",
         1},
        {"deleted twice",
         {{{"y.txt", "y"}}, {{"y.txt", "", kDeleted}}, {{"y.txt", "", kDeleted}}},
         {},
         "y.txt\n"
         "  g.p00       deletes\n"
         "  g.p01       deletes                           wins\n",
         1},
        {"changed, deleted, changed again: two changes to merge",
         {{}, {{"z.ini", "a=1\n"}}, {{"z.ini", "", kDeleted}}, {{"z.ini", "a=2\n"}}},
         {},
         "z.ini  (text: merge by hand)\n"
         "  g.p00             4  <none>\n"
         "  g.p01       deletes\n"
         "  g.p02             4  <none>                   wins\n",
         1},
        {"names that differ in case only are one file to the game",
         {{}, {{"Scripts/a.lua", "a1\n"}}, {{"scripts/a.lua", "a22\n"}}},
         {},
         "scripts/a.lua  (text: merge by hand; case differs: Scripts/a.lua, scripts/a.lua)\n"
         "  g.p00             3  <none>\n"
         "  g.p01             4  <none>                   wins\n",
         1},
        {"a backslash is a slash",
         {{}, {{"scripts\\b.lua", "b1\n"}}, {{"scripts/b.lua", "b2\n"}}},
         {},
         "scripts/b.lua  (text: merge by hand)\n"
         "  g.p00             3  <none>\n"
         "  g.p01             3  <none>                   wins\n",
         1},
        {"one patch over the base alone is no conflict, nor is a file one patch adds",
         {{{"s.txt", "s"}}, {{"s.txt", "s2"}, {"n.txt", "n"}}, {{"other.txt", "o"}}},
         {},
         "",
         0},
        {"--all: also what one patch takes over from the base",
         {{{"s.txt", "s"}, {"Data/Boss.lua", "b"}}, {{"s.txt", "s2"}, {"n.txt", "n"}, {"data/boss.lua", "b2"}},
          {{"other.txt", "o"}}},
         {"--all"},
         "data/boss.lua\n"
         "  g.p00             2  <none>                   wins\n"
         "s.txt\n"
         "  g.p00             2  <none>                   wins\n",
         1},
        {"-i takes the paths it matches",
         {{}, {{"a/x.lua", "x"}, {"b/y.lua", "y"}}, {{"a/x.lua", "", kDeleted}, {"b/y.lua", "", kDeleted}}},
         {"-i", "A/*"},
         "a/x.lua\n"
         "  g.p00             1  <none>\n"
         "  g.p01       deletes                           wins\n",
         1},
        {"-x leaves out the paths it matches, and one that matches no entry is a warning",
         {{}, {{"a/x.lua", "x"}, {"b/y.lua", "y"}}, {{"a/x.lua", "", kDeleted}, {"b/y.lua", "", kDeleted}}},
         {"-x", "a", "-x", "nothing/*"},
         "b/y.lua\n"
         "  g.p00             1  <none>\n"
         "  g.p01       deletes                           wins\n",
         1,
         "Warning: no entry matches \"nothing/*\"\n"},
        {"a pattern that only names a path no two patches touch selects nothing",
         {{}, {{"a/x.lua", "x"}, {"c.txt", "c"}}, {{"a/x.lua", "", kDeleted}}},
         {"-i", "c.txt"},
         "",
         0},
    };
    // The expectations do not end the loop on failure, so one run reports every row that differs,
    // each by its title.
    for (const Case& each : cases) {
        const RunResult result = Conflicts(each.Volumes, each.Options);
        EXPECT_EQ(result.Out, each.Out) << each.Title;
        EXPECT_EQ(result.Status, each.Status) << each.Title << "\n" << result.Err;
        EXPECT_EQ(result.Err, each.Err) << each.Title;
    }
}

// The base also holds Scripts/a.lua but does not appear under "volumes", which lists the patches'
// entries only. x.dat is given once and deleted once, so it is a conflict with nothing to merge.
TEST_F(ConflictsTest, JsonGivesEachPatchsEntryTheWinnerAndTheNotes) {
    const RunResult result =
        Conflicts({{{"Scripts/a.lua", "a"}},
                   {{"Scripts/a.lua", "a1\n", kFile, kMay}, {"x.dat", std::string("\0\1", 2)}},
                   {{"scripts/a.lua", "a22\n", kFile, kJune}, {"x.dat", "", kDeleted}}},
                  {"--json"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    // The text is compared as it stands, so key order and indentation are part of what is tested.
    // An entry without a time has last_write_time 0 and a null ISO form, while a deletion has null
    // for size and both times; a reader of the JSON can tell the two apart.
    EXPECT_EQ(result.Out,
              "[\n"
              "  {\n"
              "    \"name\": \"scripts/a.lua\",\n"
              "    \"volumes\": [\n"
              "      {\n"
              "        \"volume\": \"g.p00\",\n"
              "        \"name\": \"Scripts/a.lua\",\n"
              "        \"deleted\": false,\n"
              "        \"size\": 3,\n"
              "        \"last_write_time\": 133590312000000000,\n"
              "        \"last_write_time_iso\": \"2024-05-01T10:00:00.0000000Z\"\n"
              "      },\n"
              "      {\n"
              "        \"volume\": \"g.p01\",\n"
              "        \"name\": \"scripts/a.lua\",\n"
              "        \"deleted\": false,\n"
              "        \"size\": 4,\n"
              "        \"last_write_time\": 133617996000000000,\n"
              "        \"last_write_time_iso\": \"2024-06-02T11:00:00.0000000Z\"\n"
              "      }\n"
              "    ],\n"
              "    \"winner\": \"g.p01\",\n"
              "    \"merge_by_hand\": true,\n"
              "    \"case_differs\": true,\n"
              "    \"spellings\": [\n"
              "      \"Scripts/a.lua\",\n"
              "      \"scripts/a.lua\"\n"
              "    ]\n"
              "  },\n"
              "  {\n"
              "    \"name\": \"x.dat\",\n"
              "    \"volumes\": [\n"
              "      {\n"
              "        \"volume\": \"g.p00\",\n"
              "        \"name\": \"x.dat\",\n"
              "        \"deleted\": false,\n"
              "        \"size\": 2,\n"
              "        \"last_write_time\": 0,\n"
              "        \"last_write_time_iso\": null\n"
              "      },\n"
              "      {\n"
              "        \"volume\": \"g.p01\",\n"
              "        \"name\": \"x.dat\",\n"
              "        \"deleted\": true,\n"
              "        \"size\": null,\n"
              "        \"last_write_time\": null,\n"
              "        \"last_write_time_iso\": null\n"
              "      }\n"
              "    ],\n"
              "    \"winner\": \"g.p01\",\n"
              "    \"merge_by_hand\": false,\n"
              "    \"case_differs\": false,\n"
              "    \"spellings\": [\n"
              "      \"x.dat\"\n"
              "    ]\n"
              "  }\n"
              "]\n");
    // With no conflict the output is still valid JSON, an empty array. Here the only patch adds a
    // file the base does not have.
    EXPECT_EQ(Conflicts({{{"a.txt", "a"}}, {{"b.txt", "b"}}}, {"--json"}).Out, "[]\n");
}

// Patches as create builds them, their scripts and models compressed: the
// inflated content tells text.
TEST_F(ConflictsTest, TextIsToldByTheInflatedContentOfBuiltPatches) {
    // Every write sets the same file time, 1000000000 Unix seconds, which is the 2001-09-09
    // 01:46:40 in the expected listing. Without it the time column would change with each run.
    const auto write = [this](const std::string& name, const std::string& content) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        test::WriteFile(dir_ / name, content);
        test::SetFileTimes(dir_ / name, test::FileTimeOfUnixSeconds(1000000000),
                           test::FileTimeOfUnixSeconds(1000000000));
    };
    const auto r3pak = [this](const std::vector<std::string>& arguments) {
        std::vector<std::string> line{R3PAK_BINARY};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return test::Run(line, dir_.Path());
    };
    // Zero bytes make the model binary by content, and 4000 of them compress well.
    std::string model(4000, '\0');
    write("mod/scripts/guard.lua", std::string(3000, '-') + "\n");
    write("mod/models/guard.bin", model);
    ASSERT_EQ(r3pak({"create", "-q", "mod", "-o", "g.pak"}).Status, 0);
    // The script is rebuilt each round, so it has 3000 + 1 + 1 = 3002 bytes and then 3000 + 2 + 1
    // = 3003. The model accumulates through +=, so it has 4001 bytes and then 4001 + 2 = 4003.
    for (const char* edit : {"1", "22"}) {
        write("mod/scripts/guard.lua", std::string(3000, '-') + edit + "\n");
        write("mod/models/guard.bin", model += edit);
        // No output name is given: the first round creates g.p00 and the second g.p01, the names
        // the listing below expects. A failed round would leave the chain short, so it ends the
        // test.
        ASSERT_EQ(r3pak({"create", "-q", "mod", "--patch-of", "g.pak"}).Status, 0);
    }
    // Only the base is named here; --with-patches brings in the patches beside it.
    const RunResult result = r3pak({"conflicts", "--with-patches", "g.pak"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Out,
              "models/guard.bin\n"
              "  g.p00          4001  2001-09-09 01:46:40,000\n"
              "  g.p01          4003  2001-09-09 01:46:40,000  wins\n"
              "scripts/guard.lua  (text: merge by hand)\n"
              "  g.p00          3002  2001-09-09 01:46:40,000\n"
              "  g.p01          3003  2001-09-09 01:46:40,000  wins\n");
    // Confirms the premise of the test: were the entries stored plain, the listing above could
    // come out right without anything being inflated. Folders hold no content and are passed over.
    for (const auto& entry : nlohmann::json::parse(r3pak({"list", "--json", "g.p01"}).Out)) {
        if (!entry["directory"].get<bool>()) {
            EXPECT_TRUE(entry["compressed"].get<bool>()) << entry["name"];
        }
    }
}

// Two mods compared without the game's base: the first is a patch too.
TEST_F(ConflictsTest, PatchesWithoutTheirBaseAreComparedAmongThemselves) {
    // Were g.p00 taken for a base, a.txt would be listed under --all with g.p01 alone. It is
    // listed with both, and b.txt, which one patch gives and no base holds, is left out.
    test::WriteFile(dir_ / "g.p00", test::VolumeOfFiles({{"a.txt", "a1"}, {"b.txt", "b"}}));
    test::WriteFile(dir_ / "g.p01", test::VolumeOfFiles({{"a.txt", "a22"}}));
    // The command is run directly because Conflicts would name the first volume g.pak.
    const RunResult result = test::Run({R3PAK_BINARY, "conflicts", "g.p00", "g.p01", "--all"}, dir_.Path());
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Out,
              "a.txt  (text: merge by hand)\n"
              "  g.p00             2  <none>\n"
              "  g.p01             3  <none>                   wins\n");
}

// Enough conflicts that several workers judge their text and put them into
// lines: the listing is whole and in order all the same.
TEST_F(ConflictsTest, ManyConflictsAreListedWholeAndInOrderOnSeveralWorkers) {
    // Three volumes: a base that stays empty and two patches, which the loop below fills from
    // index 1.
    Chain chain(3);
    std::string expected;
    for (int file = 0; file < 1500; ++file) {
        const bool text = file % 2 == 1;
        // Four padded digits make name order the same as number order, f0999 before f1000, so the
        // expected text can be built in the order of the loop. Odd numbers are text and even ones
        // binary, which mixes both judgements through the whole listing.
        const std::string name = fmt::format("f{:04d}.{}", file, text ? "txt" : "bin");
        for (std::size_t patch = 1; patch < chain.size(); ++patch) {
            // Both patches get the same bytes, and the file is a conflict all the same: it counts
            // that two patches give it, not that their contents differ. Both kinds are 2 bytes
            // long, so the size column is constant.
            chain[patch].push_back({name, text ? std::string("t\n") : std::string("\0b", 2)});
        }
        expected += name + (text ? "  (text: merge by hand)\n" : "\n") +
                    "  g.p00             2  <none>\n"
                    "  g.p01             2  <none>                   wins\n";
    }
    const RunResult result = Conflicts(chain, {"--threads", "4"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Out, expected);
}

// The list stays whole; the text of a file whose content cannot be read is
// told by its name, and the exit status says there was an error.
TEST_F(ConflictsTest, ContentThatCannotBeReadIsAnErrorAndTheNameDecides) {
    // This run writes all three volumes and shows that bad.txt in one patch is no conflict, so the
    // listing further down comes from the damaged volume alone.
    const RunResult result = Conflicts({{}, {{"bad.txt", std::string(3000, 'x')}}, {}}, {});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // Replaces the empty g.p01 only after the run above. The next command is built by hand, since
    // Conflicts would write g.p01 anew and lose the damage.
    test::WriteFile(dir_ / "g.p01", test::VolumeWithADamagedStream());
    const RunResult damaged = test::Run({R3PAK_BINARY, "conflicts", "g.pak", "g.p00", "g.p01"}, dir_.Path());
    // Conflicts are listed too, but the error takes precedence over the 1 they would give.
    EXPECT_EQ(damaged.Status, 2);
    EXPECT_EQ(damaged.Out,
              "bad.txt  (text: merge by hand)\n"
              "  g.p00          3000  <none>\n"
              "  g.p01          3000  <none>                   wins\n");
    // rfind with position 0 finds the text only at the very start, so this is a test for a prefix.
    // The reason for the failure, which follows it, is left open.
    EXPECT_EQ(damaged.Err.rfind("Error: g.p01: cannot read \"bad.txt\": ", 0), 0u) << damaged.Err;
    EXPECT_NE(damaged.Err.find("; its name's ending tells whether it is text\n"), std::string::npos) << damaged.Err;
}

TEST(TextFileTest, TheFirstBytesTellText) {
    const CodePage codes;
    // Cut says that the file goes on after the sample. A character left incomplete at the end is
    // then forgiven: "caf" with the first two bytes of a three-byte character is text when cut and
    // not text when the file ends there.
    struct Sample {
        std::string Bytes;
        bool Cut;
        bool Text;
    };
    // A zero byte rules out text unless a UTF-16 byte order mark comes first. Other control bytes
    // are weighed by their share: 5 of 20 bytes are too many, 1 of 201 is accepted. The bytes ED
    // A0 81 would decode to the surrogate U+D801, and C1 81 is a two-byte form of the letter A;
    // UTF-8 permits neither, and 0x81 rules out windows-1252 as well.
    const Sample samples[] = {
        {"-- patrol\r\n\tlocal x = 1\n", false, true},
        {"", false, true},
        {"caf\xC3\xA9", false, true},
        // 0x81 has no meaning in windows-1252: only UTF-8 can make text of these.
        {"\xC3\x81", false, true},
        {"caf\xE2\x81", true, true},    // the sample ends inside a character
        {"caf\xE2\x81", false, false},  // the file ends there
        {"\xED\xA0\x81", false, false},  // a surrogate
        {"\xC1\x81", false, false},      // an overlong form
        {"caf\xE9 cr\xE8me", false, true},  // windows-1252
        {"\x81\x8D", false, false},
        {std::string("text\0more", 9), false, false},
        {std::string("\xFF\xFEh\0i\0", 6), false, true},  // UTF-16 with its byte order mark
        {"\x01\x02\x03\x04\x05 mostly control", false, false},
        {std::string(200, 'a') + "\x01", false, true},
    };
    for (const Sample& sample : samples) {
        EXPECT_EQ(ReadsAsText(sample.Bytes, sample.Cut, codes), sample.Text) << sample.Bytes;
    }
    // Letter case and folders make no difference to the ending.
    for (const char* name : {"scripts/a.lua", "A.TXT", "ui/menu.xml", "x.json", "d/e.Ini"}) {
        EXPECT_TRUE(HasTextExtension(name)) << name;
    }
    // Only the last ending counts, so a.lua.bak is not text, and "lua" without a dot has no ending
    // at all.
    for (const char* name : {"a.dds", "lua", "a.lua.bak", "models/x.dat"}) EXPECT_FALSE(HasTextExtension(name)) << name;
}

}  // namespace
}  // namespace zendrel
