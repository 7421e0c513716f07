/*
 * Tests how a base volume and its patches merge into one tree, and how patch files beside a volume
 * are found and numbered. The fixture writes small volumes into a temporary folder, the chain
 * opens them in the order given with later ones winning, and the merged tree is flattened to text
 * for comparison. A volume's number is its position in the list given to Open, so 0 is the base.
 * The patch-name tests look only at names, so empty files are enough for them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "volume/EntryWalk.h"
#include "volume/PatchNames.h"
#include "volume/VolumeChain.h"

namespace zendrel {
namespace {

using test::VolumeFile;

// A deletion is a record too: it takes the path over from an earlier volume and stays in the
// merged tree, flagged.
constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;

class VolumeChainTest : public ::testing::Test {
protected:
    std::string Volume(const std::string& name, const std::vector<VolumeFile>& files) {
        test::WriteFile(dir_ / name, test::VolumeOfFiles(files));
        return (dir_ / name).string();
    }

    // "name volume" a line, pre-order, deleted entries marked with "-".
    static std::string Merged(const VolumeChain& chain) {
        std::string out;
        // The root's name is empty, so its line starts with the space before the volume number, as
        // in " 2".
        WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) {
            out += (entry.IsDeleted() ? "-" : "") + entry.Name + " " + std::to_string(chain.VolumeOf(entry)) + "\n";
        });
        return out;
    }

    test::TempDir dir_;
};

TEST_F(VolumeChainTest, EachPathOnceAsTheLastVolumeGivesIt) {
    const std::string base = Volume("g.pak", {{"d/a.txt", "A0"}, {"d/b.txt", "B0"}, {"c.txt", "C0"}});
    const std::string p00 = Volume("g.p00", {{"d/a.txt", "A1"}, {"d/n.txt", "N1"}, {"c.txt", "", kDeleted}});
    const std::string p01 = Volume("g.p01", {{"z.txt", "Z2"}, {"d/b.txt", "", kDeleted}});
    VolumeChain chain;
    chain.Open({base, p00, p01});
    ASSERT_EQ(chain.Count(), 3u);
    // d/ and the root grew in later volumes, so they list in build order.
    EXPECT_EQ(Merged(chain),
              " 2\n"
              "d/ 2\n"
              "d/a.txt 1\n"
              "-d/b.txt 2\n"
              "d/n.txt 1\n"
              "-c.txt 1\n"
              "z.txt 2\n");
    // Relies on the order just checked: d/ is the root's first item and a.txt the first in d/. The
    // winning record is volume 1's, whose content "A1" comes first in the data area, hence offset
    // 48 and size 2.
    const TR3PakEntry& a = chain.Root().Items(0).Items(0);
    EXPECT_EQ(a.Offset, 48u);
    EXPECT_EQ(a.Size, 2u);
    // The counterparts of an entry are looked up by path in one volume: the base has its own
    // d/a.txt, while volume 2 says nothing of it.
    ASSERT_EQ(chain.CounterpartsIn(0, a).size(), 1u);
    EXPECT_EQ(chain.CounterpartsIn(0, a)[0]->Name, "d/a.txt");
    EXPECT_TRUE(chain.CounterpartsIn(2, a).empty());
    // a.txt, b.txt and c.txt are given twice.
    std::vector<std::string> shared;
    for (const auto& path : chain.SharedFiles()) {
        std::string entries;
        for (const auto& [volume, entry] : path) entries += std::to_string(volume) + " " + entry->Name + "; ";
        shared.push_back(entries);
    }
    // The order in which the paths come is left open, so the lines are sorted. Within a line it is
    // fixed: the earlier volume stands first.
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared,
              (std::vector<std::string>{"0 c.txt; 1 c.txt; ", "0 d/a.txt; 1 d/a.txt; ", "0 d/b.txt; 2 d/b.txt; "}));
    // Every file path, given once or more, and no directory.
    std::vector<std::string> files;
    chain.EachFile([&](const std::vector<VolumeChain::ChainEntry>& sources) {
        std::string entries;
        for (const auto& [volume, entry] : sources) entries += std::to_string(volume) + " " + entry->Name + "; ";
        files.push_back(entries);
    });
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"0 c.txt; 1 c.txt; ", "0 d/a.txt; 1 d/a.txt; ", "0 d/b.txt; 2 d/b.txt; ",
                                               "1 d/n.txt; ", "2 z.txt; "}));
}

TEST_F(VolumeChainTest, AVolumeThatGrowsNothingKeepsItsOrder) {
    // b.txt is put before a.txt on purpose, since a merge that sorted by name would swap them. The
    // patch changes whose a.txt is used but adds no path, so the base's order must stand.
    const std::string base = Volume("g.pak", {{"b.txt", "B"}, {"a.txt", "A"}});
    const std::string p00 = Volume("g.p00", {{"a.txt", "A1"}});
    VolumeChain chain;
    chain.Open({base, p00});
    EXPECT_EQ(Merged(chain), " 1\nb.txt 0\na.txt 1\n");
}

TEST_F(VolumeChainTest, NamesMeetWhereTheyLand) {
    const std::string base = Volume("g.pak", {{"d/a.txt", "A"}, {"B.txt", "B"}});
    test::ByteWriter table;
    // The table is written by hand so that the names stay in the root as they are, with no folder
    // made for "d\a.txt". U32(3) is the root's FileCount and must match the three File calls. The
    // deletion lands on the base's d/a.txt and shows there under its own spelling, while d/ stays
    // volume 0's because this table has no record for it.
    table.Directory("", 0).U32(3).File("d\\a.txt", 48, 0, 0, kDeleted).File("b.txt", 48, 1, 1).File("../x", 48, 0, 0);
    test::WriteFile(dir_ / "g.p00", test::BuildVolume("b", table.Bytes()));
    VolumeChain chain;
    chain.Open({base, (dir_ / "g.p00").string()});
    // Letter case counts; a name that leads outside never meets another.
    EXPECT_EQ(Merged(chain), " 1\nd/ 0\n-d\\a.txt 1\n../x 1\nB.txt 0\nb.txt 1\n");

    // Both slashes separate parts; empty parts, "." and leading or trailing slashes drop out, so
    // "/Data//./a.tga" meets "Data\a.tga". A path that climbs out or names a drive gives no value,
    // which differs from the empty path of the root.
    const struct {
        const char* Name;
        std::optional<std::string> Path;
    } cases[] = {
        {"Data\\a.tga", "Data/a.tga"}, {"/Data//./a.tga", "Data/a.tga"}, {"d/", "d"},       {"", ""},
        {"../x", std::nullopt},        {"C:/x", std::nullopt},         {"A.TXT", "A.TXT"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChainPath(c.Name), c.Path) << c.Name;
}

TEST_F(VolumeChainTest, TheChainEndsBeforeAVolumeThatCannotBeOpened) {
    const std::string base = Volume("g.pak", {{"a.txt", "A"}});
    const std::string p01 = Volume("g.p01", {{"b.txt", "B"}});
    test::Messages messages;
    VolumeChain chain;
    // Set before Open, which reports its messages while it runs.
    chain.OnMessage = [&messages](TR3PakMessageKind kind, const std::string& text) {
        messages.emplace_back(kind, text);
    };
    // g.p00 was never written, so the chain stops at it. g.p01 exists but is not taken, since a
    // patch after a gap would be laid over the wrong state.
    chain.Open({base, (dir_ / "g.p00").string(), p01});
    EXPECT_EQ(chain.Count(), 1u);
    EXPECT_EQ(test::Render(messages), "E: Failed to open the volume for read access! (0x00000002)\n");
    EXPECT_EQ(Merged(chain), " 0\na.txt 0\n");
    EXPECT_TRUE(chain.ReadWhole(0));

    std::string cut = test::VolumeOfFiles({{"a.txt", "A"}, {"b.txt", "B"}});
    // Both comments are empty and take 4 bytes each for their length, so the terminator of "b.txt"
    // is the ninth byte from the end.
    cut[cut.size() - 4 - 4 - 1] = 7;  // the terminator of the last name, before its comment and the volume's
    test::WriteFile(dir_ / "cut.pak", cut);
    // Opening again starts afresh, so the count is 1 and not 2. A volume with a damaged table
    // still joins the chain; ReadWhole is what tells that its table was not read to the end.
    chain.Open({(dir_ / "cut.pak").string()});
    EXPECT_EQ(chain.Count(), 1u);
    EXPECT_FALSE(chain.ReadWhole(0));

    // With no volumes there is still a root to ask, with nothing in it.
    chain.Open({});
    EXPECT_EQ(chain.Count(), 0u);
    EXPECT_EQ(chain.Root().Count(), 0);
}

TEST_F(VolumeChainTest, PatchesBesideAVolumeAndTheNextNumber) {
    for (const char* name : {"g.pak", "g.p00", "g.p02", "g.p1", "h.p05"}) test::WriteFile(dir_ / name, "");
    const std::string g = (dir_ / "g").string();
    using Paths = std::vector<std::string>;
    // g.p1 has one digit and h.p05 another stem, so neither is a patch of g. The missing p01 does
    // not end the list. Asked from a patch, only higher numbers follow.
    EXPECT_EQ(PatchesBeside(g + ".pak"), (Paths{g + ".p00", g + ".p02"}));
    EXPECT_EQ(PatchesBeside(g + ".p00"), (Paths{g + ".p02"}));
    EXPECT_EQ(PatchesBeside(g + ".p02"), Paths{});
    // The next number is one above the highest found, so p00 and p02 give p03 and the gap at p01
    // is not filled. The volume asked about need not exist, as with x.pak and h.pak.
    EXPECT_EQ(NextPatchPath(g + ".pak"), g + ".p03");
    EXPECT_EQ(NextPatchPath(g + ".p00"), g + ".p03");
    EXPECT_EQ(NextPatchPath((dir_ / "x.pak").string()), (dir_ / "x.p00").string());
    EXPECT_EQ(NextPatchPath((dir_ / "h.pak").string()), (dir_ / "h.p06").string());
    test::WriteFile(dir_ / "h.p99", "");
    // 99 is the last number two digits can hold, so after it there is no next patch.
    EXPECT_EQ(NextPatchPath((dir_ / "h.pak").string()), std::nullopt);
    // A name without an extension has nothing to replace and gets ".p00" added.
    EXPECT_EQ(NextPatchPath((dir_ / "noext").string()), (dir_ / "noext.p00").string());
}

// A folder is no patch, but the next patch could not be written where it stands.
TEST_F(VolumeChainTest, TheNextNumberPassesOverAFolder) {
    for (const char* name : {"g.pak", "g.p00"}) test::WriteFile(dir_ / name, "");
    std::filesystem::create_directories(dir_ / "g.p01");
    const std::string g = (dir_ / "g").string();
    EXPECT_EQ(PatchesBeside(g + ".pak"), std::vector<std::string>{g + ".p00"});
    EXPECT_EQ(NextPatchPath(g + ".pak"), g + ".p02");
}

// A patch's extension is in small letters; where names ignore letter case,
// g.P01 is the file g.p01 itself.
TEST_F(VolumeChainTest, AnExtensionInCapitalsIsAPatchOnlyWhereNamesIgnoreCase) {
    for (const char* name : {"g.pak", "g.p00", "g.P01"}) test::WriteFile(dir_ / name, "");
    const std::string g = (dir_ / "g").string();
    using Paths = std::vector<std::string>;
    // Where case is ignored the path comes back in small letters, although the file was created as
    // g.P01.
    EXPECT_EQ(PatchesBeside(g + ".pak"),
              test::kNamesIgnoreCase ? (Paths{g + ".p00", g + ".p01"}) : (Paths{g + ".p00"}));
    EXPECT_EQ(NextPatchPath(g + ".pak"), test::kNamesIgnoreCase ? g + ".p02" : g + ".p01");
}

}  // namespace
}  // namespace zendrel
