// A chain extracted as one against the same volumes extracted one after
// another: the same files, the same warnings, and each final file written once.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "extract/ChainExtractor.h"

namespace zendrel {
namespace {

using test::VolumeFile;

// A deletion mark is an ordinary entry carrying AttrDeleted. The cases give it empty content,
// since it only removes a file of its name.
constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;
constexpr std::uint32_t kReadOnly = AttrVirtual | AttrArchive | AttrReadOnly;

using test::RecordingSink;

class ChainExtractTest : public ::testing::Test {
protected:
    // Volume 0 becomes g.pak, volume 1 g.p00 and volume 2 g.p01. The number is joined to a fixed
    // "g.p0", so the two-digit form holds up to eleven volumes. A second call in one test writes
    // the same names again, so finish with the earlier paths first.
    std::vector<std::string> Volumes(const std::vector<std::vector<VolumeFile>>& volumes) {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            const std::string name = i == 0 ? "g.pak" : "g.p0" + std::to_string(i - 1);
            test::WriteFile(dir_ / name, test::VolumeOfFiles(volumes[i]));
            paths.push_back((dir_ / name).string());
        }
        return paths;
    }

    // Extracts the merged root and then holds the counting functions to what the sink saw, so each
    // test that goes through here also checks that the announced totals match the work done. The
    // filter goes to both the extractor and the count; passing it to one alone would make the
    // totals differ.
    RecordingSink ExtractChain(const std::vector<std::string>& paths, const std::filesystem::path& root,
                               const std::function<bool(const TR3PakEntry&)>& filter = nullptr) {
        VolumeChain chain;
        chain.Open(paths);
        RecordingSink sink;
        ChainExtractor extractor(chain, root.string(), codes_, sink);
        extractor.Filter = filter;
        extractor.Extract({&chain.Root()});
        const OperationTotals totals = CountChainExtraction(chain, {&chain.Root()}, filter);
        EXPECT_EQ(totals.Items, static_cast<std::uint64_t>(sink.Advances));
        EXPECT_EQ(totals.Bytes, sink.Bytes);
        // The overload that takes no entries has to agree with the one handed the root.
        EXPECT_EQ(CountChainExtraction(chain, filter).Items, totals.Items);
        return sink;
    }

    // The yardstick for the chain. All volumes share one root folder and one sink, so a deletion
    // in a later volume meets the files written by earlier ones, and the warnings gather in volume
    // order.
    RecordingSink ExtractOneAfterAnother(const std::vector<std::string>& paths, const std::filesystem::path& root,
                                         const std::function<bool(const TR3PakEntry&)>& filter = nullptr) {
        RecordingSink sink;
        for (const std::string& path : paths) {
            TR3PakVolume volume;
            volume.Open(path);
            EntryExtractor extractor(path, root.string(), codes_, sink);
            extractor.Filter = filter;
            extractor.Extract(volume.Root());
        }
        return sink;
    }

    test::TempDir dir_;
    CodePage codes_;
};

TEST_F(ChainExtractTest, TheResultAndTheWarningsAreThoseOfOneVolumeAfterAnother) {
    struct Case {
        const char* Title;
        std::vector<std::vector<VolumeFile>> Volumes;
        std::map<std::string, std::string> Before;  // files in the root folder beforehand
        test::FileTree After;
        std::vector<std::string> Warnings;
        std::uint64_t Bytes;  // written in all: each final file once
    };
    const std::string missingY = "Entry is marked for deletion, but target file does not exist. (y.txt)";
    // Two cases traced: in "deleted twice" the first mark cancels the base's y.txt and the second
    // finds nothing, hence one warning and 0 bytes. In "written, deleted and written in one
    // volume" only "d" and "333" are written, 1 + 3 = 4 bytes. The two "twice" cases both expect 3
    // bytes by different sums: 2 + 1 for "22" and "k" in the chain, 1 + 2 for "1" and "22" in the
    // lone volume.
    const Case cases[] = {
        {"a later volume replaces",
         {{{"x.txt", "old"}}, {{"x.txt", "newer"}}},
         {},
         {{"x.txt", {"newer", false}}},
         {},
         5},
        {"a later volume deletes",
         {{{"x.txt", "old"}, {"k.txt", "k"}}, {{"x.txt", "", kDeleted}}},
         {},
         {{"k.txt", {"k", false}}},
         {},
         1},
        {"a deletion of what no volume gives",
         {{{"k.txt", "k"}}, {{"y.txt", "", kDeleted}}},
         {},
         {{"k.txt", {"k", false}}},
         {missingY},
         1},
        {"deleted twice",
         {{{"y.txt", "y"}}, {{"y.txt", "", kDeleted}}, {{"y.txt", "", kDeleted}}},
         {},
         {},
         {missingY},
         0},
        {"deleted, then given again",
         {{}, {{"y.txt", "", kDeleted}}, {{"y.txt", "yes"}}},
         {},
         {{"y.txt", {"yes", false}}},
         {missingY},
         3},
        {"a file there before, then deleted",
         {{{"w.txt", "w"}}, {{"w.txt", "", kDeleted}}},
         {{"w.txt", "before"}},
         {},
         {},
         0},
        {"a file there before, replaced",
         {{{"w.txt", "www"}}},
         {{"w.txt", "before"}},
         {{"w.txt", {"www", false}}},
         {},
         3},
        {"twice in one volume of two",
         {{{"x.txt", "1"}, {"x.txt", "22"}}, {{"k.txt", "k"}}},
         {},
         {{"x.txt", {"22", false}}, {"k.txt", {"k", false}}},
         {},
         3},
        {"twice in a volume alone, which is extracted as it is",
         {{{"x.txt", "1"}, {"x.txt", "22"}}},
         {},
         {{"x.txt", {"22", false}}},
         {},
         3},
        {"written, deleted and written in one volume",
         {{{"x.txt", "1"}, {"x.txt", "", kDeleted}, {"d/x.txt", "d"}}, {{"x.txt", "333", kReadOnly}}},
         {},
         {{"x.txt", {"333", true}}, {"d/x.txt", {"d", false}}},
         {},
         4},
        // Where names ignore letter case, A.txt is the file a.txt itself.
        {"letter case makes another file where names heed it",
         {{{"a.txt", "a"}}, {{"A.txt", "", kDeleted}}},
         {},
         test::kNamesIgnoreCase ? test::FileTree{} : test::FileTree{{"a.txt", {"a", false}}},
         test::kNamesIgnoreCase
             ? std::vector<std::string>{}
             : std::vector<std::string>{"Entry is marked for deletion, but target file does not exist. (A.txt)"},
         1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        const std::vector<std::string> paths = Volumes(c.Volumes);
        const auto chainRoot = dir_ / ("chain" + std::to_string(index));
        // The index moves on only here, after both names are built, so a case gets a matching pair
        // such as chain0 and steps0 and never finds files of the case before it.
        const auto stepRoot = dir_ / ("steps" + std::to_string(index++));
        // Both roots must start out alike, or a deletion could find its file in one and warn in
        // the other.
        for (const auto& [name, content] : c.Before) {
            test::WriteFile(chainRoot / name, content);
            test::WriteFile(stepRoot / name, content);
        }
        const RecordingSink chain = ExtractChain(paths, chainRoot);
        const RecordingSink steps = ExtractOneAfterAnother(paths, stepRoot);
        // Each tree is compared with the written expectation and not just with the other, so a
        // mistake common to both ways still shows.
        EXPECT_EQ(test::FilesBelow(chainRoot), c.After);
        EXPECT_EQ(test::FilesBelow(stepRoot), c.After);
        EXPECT_EQ(chain.Warnings, c.Warnings);
        EXPECT_EQ(steps.Warnings, c.Warnings);
        // Only the chain is held to this number. One volume after another, the first case writes
        // "old" and then "newer", 3 + 5 bytes, where the chain writes 5.
        EXPECT_EQ(chain.Bytes, c.Bytes);
    }
}

TEST_F(ChainExtractTest, AFileALaterVolumeReplacesIsNeverRead) {
    // The base's x.txt lies beyond the end of its volume: reading it fails.
    test::ByteWriter table;
    // Both entries point to offset 4096 while the volume is built with no file data at all.
    table.Directory("", 0).U32(2).File("x.txt", 4096, 4, 4).File("z.txt", 4096, 4, 4);
    test::WriteFile(dir_ / "g.pak", test::BuildVolume("", table.Bytes()));
    test::WriteFile(dir_ / "g.p00", test::VolumeOfFiles({{"x.txt", "good"}, {"z.txt", "", kDeleted}}));
    const std::vector<std::string> paths{(dir_ / "g.pak").string(), (dir_ / "g.p00").string()};

    // Shows that the base really cannot be read; without this the chain's success below would
    // prove nothing.
    EXPECT_THROW(ExtractOneAfterAnother(paths, dir_ / "steps"), ExtractError);
    const RecordingSink sink = ExtractChain(paths, dir_ / "chain");
    // x.txt comes from the patch and z.txt is cancelled by its mark, so neither needs the base's
    // data. The mark gives no warning, because the base does list z.txt.
    EXPECT_EQ(test::FilesBelow(dir_ / "chain"), (test::FileTree{{"x.txt", {"good", false}}}));
    EXPECT_TRUE(sink.Warnings.empty());
}

TEST_F(ChainExtractTest, AFilterWorksAsItDoesOnEachVolume) {
    const std::vector<std::string> paths =
        Volumes({{{"a.txt", "a"}, {"b.dat", "b"}}, {{"a.txt", "", kDeleted}, {"b.dat", "", kDeleted}}});
    // Only the .txt entries take part: b.dat is neither written nor deleted.
    const auto filter = [](const TR3PakEntry& entry) { return entry.Name.ends_with(".txt"); };
    // A b.dat already in place tells the two possible slips apart: an unfiltered write would
    // change its content to "b", an unfiltered deletion would remove it.
    test::WriteFile(dir_ / "chain" / "b.dat", "there");
    test::WriteFile(dir_ / "steps" / "b.dat", "there");
    const RecordingSink chain = ExtractChain(paths, dir_ / "chain", filter);
    ExtractOneAfterAnother(paths, dir_ / "steps", filter);
    EXPECT_EQ(test::FilesBelow(dir_ / "chain"), test::FilesBelow(dir_ / "steps"));
    EXPECT_EQ(test::FilesBelow(dir_ / "chain"), (test::FileTree{{"b.dat", {"there", false}}}));
    // Two of the four entries pass the filter, and as both are a.txt they merge into a single
    // step.
    EXPECT_EQ(chain.Advances, 1);
}

TEST_F(ChainExtractTest, ADirectoryOrSomeEntriesOfTheMergedTree) {
    const std::vector<std::string> paths = Volumes({{{"d/a.txt", "a"}, {"d/b.txt", "b"}, {"e/c.txt", "c"}},
                                                    {{"d/a.txt", "A"}, {"d/b.txt", "", kDeleted}, {"e/c.txt", "C"}}});
    VolumeChain chain;
    chain.Open(paths);
    const TR3PakEntry& d = chain.Root().Items(0);
    // The rest of the test depends on this being the directory d, so it stops here if the order of
    // the merged tree differs.
    ASSERT_EQ(d.Name, "d/");
    RecordingSink sink;
    // The chain never writes the base's d/b.txt, yet the mark still has to remove a file of that
    // name that was there before.
    test::WriteFile(dir_ / "out" / "d" / "b.txt", "there");
    ChainExtractor(chain, (dir_ / "out").string(), codes_, sink).Extract({&d});
    EXPECT_EQ(test::FilesBelow(dir_ / "out"), (test::FileTree{{"d/a.txt", {"A", false}}}));
    EXPECT_TRUE(sink.Warnings.empty());
    // Writing d/a.txt and deleting d/b.txt are one item each; e/c.txt lies outside the chosen
    // directory and is not counted.
    EXPECT_EQ(CountChainExtraction(chain, {&d}).Items, 2u);
}

TEST_F(ChainExtractTest, AStopCountsTheStepsOfEveryVolume) {
    const std::vector<std::string> paths =
        Volumes({{{"a.txt", "a"}, {"b.txt", "b"}}, {{"c.txt", "c"}, {"d.txt", "d"}, {"e.txt", "e"}}});
    VolumeChain chain;
    chain.Open(paths);
    RecordingSink sink;
    // The volumes hold two and three files with no name in common, so the third step is c.txt in
    // the second volume. A count begun anew for each volume would not give 3 there.
    sink.StopAfter = 3;
    try {
        ChainExtractor(chain, (dir_ / "out").string(), codes_, sink).ExtractAll();
        // Reached only if the extraction runs to its end without the stop.
        ADD_FAILURE() << "no stop";
    } catch (const OperationStopped& stop) {
        EXPECT_EQ(stop.Done, 3u);
    }
    EXPECT_EQ(test::FilesBelow(dir_ / "out").size(), 3u);
}

}  // namespace
}  // namespace zendrel
