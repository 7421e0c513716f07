// The one way an extraction runs: its totals, what -k keeps, the dry run
// against the run, and the files already in place that are kept unchanged.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <ctime>
#include <optional>

#include "TestSupport.h"
#include "extract/Extraction.h"
#include "platform/FileTime.h"
#include "platform/ReplacingFile.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;
using test::VolumeFile;

// A deletion entry carries no content. In a later volume it cancels the file of that name given by
// an earlier one, and it also removes such a file already on disk.
constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;
constexpr std::uint32_t kReadOnly = AttrVirtual | AttrArchive | AttrReadOnly;

#ifndef _WIN32
// The call is lstat, so a symbolic link would be described itself and not followed. If it fails,
// the test is marked failed and a zeroed struct comes back.
struct stat Stat(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}
#endif

// Open writes the volumes into the temporary folder and opens them as one chain, then Extract can
// run over that chain as often as a test needs. The tally is shared by the runs of a test and adds
// up over them, so a test that counts single cases resets it.
class ExtractionTest : public ::testing::Test {
protected:
    void Open(const std::vector<std::vector<VolumeFile>>& volumes) {
        chain_.Close();  // Windows lets no one write a volume open in the reader
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            // Three volumes become g.pak, g.p00 and g.p01: the first is the base, and the patch
            // numbers start at zero, hence i - 1.
            const fs::path path = dir_ / (i == 0 ? std::string("g.pak") : fmt::format("g.p{:02}", i - 1));
            test::WriteFile(path, test::VolumeOfFiles(volumes[i]));
            paths.push_back(path.string());
        }
        chain_.Open(paths);
        // A fatal assertion returns from Open alone; the calling test goes on.
        ASSERT_EQ(chain_.Count(), paths.size());
    }

    // Returns the reported actions in the order they came, as text such as "create a.txt". The
    // selection is left empty (nullopt), which takes the whole chain.
    std::vector<std::string> Extract(const fs::path& root, bool keepExisting = false, bool dryRun = false) {
        std::vector<std::string> actions;
        ExtractionOptions options;
        options.KeepExisting = keepExisting;
        options.DryRun = dryRun;
        options.Tally = &tally_;
        // The callback holds a reference to the local list, which is enough because options does
        // not outlive this call.
        options.OnAction = [&actions](ExtractAction action, const std::string& name) {
            actions.push_back(test::ActionName(action) + " " + name);
        };
        ExtractFromChain(chain_, std::nullopt, root.string(), codes_, sink_, options);
        return actions;
    }

    test::TempDir dir_;
    CodePage codes_;
    VolumeChain chain_;
    test::RecordingSink sink_;
    ExtractionTally tally_;
};

TEST_F(ExtractionTest, TheTotalsAreAnnouncedBeforeTheFirstStepAndMet) {
    Open({{{"a.txt", "a"}, {"e.txt", ""}, {"f.txt", ""}, {"x.txt", "old"}},
          {{"x.txt", "", kDeleted}, {"gone.txt", "", kDeleted}, {"b.txt", "bb"}}});
    bool announcedFirst = false;
    // Begin looks at the step count at the moment it is called: if a step had come first, Advances
    // would no longer be zero. If Begin were not called at all, the flag would keep its initial
    // false and the test would fail too.
    struct FirstStep : test::RecordingSink {
        bool* AnnouncedFirst;
        void Begin(const OperationTotals& totals) override {
            *AnnouncedFirst = Advances == 0;
            RecordingSink::Begin(totals);
        }
    } sink;
    // The pointer has no initial value and Begin writes through it, so it must be set before the
    // run.
    sink.AnnouncedFirst = &announcedFirst;
    ExtractionOptions options;
    options.Tally = &tally_;
    ExtractFromChain(chain_, std::nullopt, (dir_ / "out").string(), codes_, sink, options);
    EXPECT_TRUE(announcedFirst);
    // Steps: the two deletions and the two non-empty files; files: those
    // two and the empty ones, which make no step.
    EXPECT_EQ(sink.Totals.Items, 4u);
    EXPECT_EQ(sink.Advances, 4);
    // One byte of a.txt and two of b.txt. The three bytes of "old" do not count, since the patch
    // deletes x.txt and they are not written.
    EXPECT_EQ(sink.Totals.Bytes, 3u);
    EXPECT_EQ(sink.Totals.Files, 4u);
    EXPECT_EQ(tally_.Files, 4u);
    EXPECT_EQ(tally_.Placed, 4u);
    EXPECT_EQ(tally_.Kept, 0u);
}

// With KeepExisting, a file that stood in the folder beforehand survives both an entry of its name
// and a deletion of it, and is reported as "exists". What the run itself wrote can still be
// deleted by it.
TEST_F(ExtractionTest, KeepingLeavesWhatStoodBeforeTheRunDeletionsIncluded) {
    struct Case {
        const char* Title;
        std::vector<std::vector<VolumeFile>> Volumes;
        std::map<std::string, std::string> Before;
        test::FileTree After;
        std::vector<std::string> Actions;
        // Files kept by one run; the tally sees two runs per case.
        std::uint64_t Kept;
    };
    // The first and fourth cases differ in where the deletion stands. In a later volume it cancels
    // the base's a.txt before anything is written, so no action names it; within one volume the
    // file is created and then deleted, and both are told.
    const Case cases[] = {
        {"a patch deletes what its base gives, into an empty folder: the chain's result",
         {{{"a.txt", "base"}, {"k.txt", "k"}}, {{"a.txt", "", kDeleted}}},
         {},
         {{"k.txt", {"k", false}}},
         {"create k.txt"},
         0},
        {"the same over a file that stood there",
         {{{"a.txt", "base"}, {"k.txt", "k"}}, {{"a.txt", "", kDeleted}}},
         {{"a.txt", "mine"}},
         {{"a.txt", {"mine", false}}, {"k.txt", {"k", false}}},
         {"create k.txt", "exists a.txt"},
         1},
        {"a volume alone deletes a file that stood there",
         {{{"a.txt", "", kDeleted}}},
         {{"a.txt", "mine"}},
         {{"a.txt", {"mine", false}}},
         {"exists a.txt"},
         1},
        {"a volume alone writes and then deletes a file",
         {{{"a.txt", "base"}, {"a.txt", "", kDeleted}}},
         {},
         {},
         {"create a.txt", "delete a.txt"},
         0},
        {"deleted, then given again, over a file that stood there: told once, by the file",
         {{{"a.txt", "", kDeleted}}, {{"a.txt", "new"}}},
         {{"a.txt", "mine"}},
         {{"a.txt", {"mine", false}}},
         {"exists a.txt"},
         1},
        // Where names ignore letter case, A.txt is the file a.txt itself.
        {"only the other letter case stood there",
         {{{"a.txt", "base"}}, {{"a.txt", "", kDeleted}, {"b.txt", "b"}}},
         {{"A.txt", "mine"}},
         {{"A.txt", {"mine", false}}, {"b.txt", {"b", false}}},
         test::kNamesIgnoreCase ? std::vector<std::string>{"exists a.txt", "create b.txt"}
                                : std::vector<std::string>{"create b.txt"},
         test::kNamesIgnoreCase ? 1u : 0u},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // A folder per case, so that files left by one case do not count as standing there in the
        // next.
        const fs::path root = dir_ / fmt::format("root{}", index++);
        for (const auto& [name, content] : c.Before) test::WriteFile(root / name, content);
        Open(c.Volumes);
        tally_ = {};
        // The dry run comes first and must leave the folder alone: had it written k.txt, the real
        // run would report "exists k.txt" in place of "create k.txt".
        EXPECT_EQ(Extract(root, true, true), c.Actions);
        EXPECT_EQ(Extract(root, true), c.Actions);
        EXPECT_EQ(test::FilesBelow(root), c.After);
        // In the second case a.txt is kept once by the dry run and once by the real one, which
        // makes 2.
        EXPECT_EQ(tally_.Kept, 2 * c.Kept);
    }
}

TEST_F(ExtractionTest, TheDryRunSaysWhatTheRunDoesAndOverItsResultAllIsUnchanged) {
    // y.txt is deleted and given again; e.txt is empty; gone.txt is nowhere.
    Open({{{"a.txt", "a"}, {"e.txt", ""}, {"y.txt", "old"}, {"z.txt", "z"}},
          {{"y.txt", "", kDeleted}, {"gone.txt", "", kDeleted}, {"z.txt", "", kDeleted}},
          {{"y.txt", "new"}}});
    const fs::path root = dir_ / "out";
    // z.txt is not named: the chain both gives and deletes it, and none is on disk. gone.txt is
    // named as missing, because no volume gives it. y.txt comes last, with the third volume that
    // holds its content.
    const std::vector<std::string> fresh{"create a.txt", "create e.txt", "missing gone.txt", "create y.txt"};
    EXPECT_EQ(Extract(root, false, true), fresh);
    // Not even the root folder is made by a dry run.
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(Extract(root), fresh);
    const test::FileTree result{{"a.txt", {"a", false}}, {"e.txt", {"", false}}, {"y.txt", {"new", false}}};
    EXPECT_EQ(test::FilesBelow(root), result);

    const std::vector<std::string> again{"unchanged a.txt", "unchanged e.txt", "missing gone.txt", "unchanged y.txt"};
    EXPECT_EQ(Extract(root, false, true), again);
    EXPECT_EQ(Extract(root), again);
    EXPECT_EQ(test::FilesBelow(root), result);

    // Over the files that the patches delete, too: they go, and nothing else changes.
    test::WriteFile(root / "z.txt", "z");
    test::WriteFile(root / "gone.txt", "g");
    // Now that z.txt is on disk its deletion has something to do and is reported, so there are
    // five actions where the fresh folder had four.
    const std::vector<std::string> deleting{"unchanged a.txt", "unchanged e.txt", "delete gone.txt", "delete z.txt",
                                            "unchanged y.txt"};
    EXPECT_EQ(Extract(root, false, true), deleting);
    EXPECT_EQ(Extract(root), deleting);
    EXPECT_EQ(test::FilesBelow(root), result);
}

// Permission bits and the umask, as POSIX has them.
#ifndef _WIN32
// Keeping a file is right only where replacing it would give the same: its
// content, and the times and permissions of a new file.
TEST_F(ExtractionTest, AFileAlreadyInPlaceIsKeptWhenReplacingItWouldChangeNothing) {
    // With a umask of 022 this is 0644.
    const mode_t newFile = 0666 & ~ProcessUmask();
    struct Case {
        const char* Title;
        VolumeFile Entry;  // no times: a new file takes the present moment
        std::string Existing;
        bool HardLinked;
        const char* Action;
        // "unchanged" speaks of the file staying in place, not of its mode: the read-only case
        // starts at 0600 and must end at 0444 under a umask of 022.
        mode_t Mode;  // after the run
    };
    const Case cases[] = {
        {"an empty file", {"f.txt", ""}, "", false, "unchanged", newFile},
        {"an empty file, the entry read-only: an empty file takes no attributes",
         {"f.txt", "", kReadOnly},
         "",
         false,
         "unchanged",
         newFile},
        {"an empty file with another name", {"f.txt", ""}, "", true, "replace", newFile},
        {"a file with content, the entry empty", {"f.txt", ""}, "x", false, "replace", newFile},
        {"the content of an entry without times", {"f.txt", "abc"}, "abc", false, "unchanged", newFile},
        {"the same, read-only",
         {"f.txt", "abc", kReadOnly},
         "abc",
         false,
         "unchanged",
         static_cast<mode_t>(newFile & ~0222)},
        {"other content of the same size", {"f.txt", "abc"}, "abd", false, "replace", newFile},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        const fs::path root = dir_ / fmt::format("root{}", index++);
        test::WriteFile(root / "f.txt", c.Existing);
        ::chmod((root / "f.txt").c_str(), 0600);
        // Both times lie years back and the mode is 0600, so the checks after the run show that a
        // file kept in place still gets the times and mode of a new one.
        const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, (root / "f.txt").c_str(), longAgo, 0);
        // A second name shares the content and the mode, so changing the file in place would
        // change other.txt as well; the run has to put a new file there instead.
        if (c.HardLinked) fs::create_hard_link(root / "f.txt", root / "other.txt");
        // The inode number tells a file kept in place from one replaced by a new file under the
        // same name.
        const ino_t inode = Stat(root / "f.txt").st_ino;
        Open({{c.Entry}});

        const std::vector<std::string> expected{fmt::format("{} f.txt", c.Action)};
        EXPECT_EQ(Extract(root, false, true), expected);
        // Taken between the two runs in whole seconds. The run may fall within the same second,
        // hence the comparisons with "greater or equal".
        const std::time_t start = std::time(nullptr);
        EXPECT_EQ(Extract(root), expected);
        const struct stat after = Stat(root / "f.txt");
        EXPECT_EQ(test::ReadFile(root / "f.txt"), c.Entry.Content);
        // The mask drops the file type bits, which st_mode holds beside the permissions.
        EXPECT_EQ(after.st_mode & 07777, c.Mode);
        EXPECT_GE(after.st_mtim.tv_sec, start);
        EXPECT_GE(after.st_atim.tv_sec, start);
        EXPECT_EQ(after.st_ino == inode, std::string(c.Action) == "unchanged");
    }
}
#endif

// Names relative to a directory, as a file manager extracts what a folder
// shows; a patch's deletion below it meets the file where the write put it.
TEST_F(ExtractionTest, NamesRelativeToADirectoryLandBelowTheRootWithoutIt) {
    Open({{{"textures/ui/a.dds", "a"}, {"textures/b.dds", "b"}, {"textures/gone.dds", "g"}},
          {{"textures/gone.dds", "", kDeleted}}});
    const TR3PakEntry& textures = chain_.Root().Items(0);
    ASSERT_EQ(textures.Name, "textures/");
    // Two files tell the possible targets of the deletion apart: with "textures/" removed from its
    // name it means out/gone.dds, with the full name it would mean out/textures/gone.dds. The
    // first must go and the second must stay.
    test::WriteFile(dir_ / "out" / "gone.dds", "stood there");
    test::WriteFile(dir_ / "out" / "textures" / "gone.dds", "not the deletion's");
    ExtractionOptions options;
    // This prefix is cut from the names, so "textures/ui/a.dds" lands at out/ui/a.dds.
    options.RelativeTo = textures.Name;
    ExtractFromChain(chain_, std::vector<const TR3PakEntry*>{&textures}, (dir_ / "out").string(), codes_, sink_,
                     options);
    std::vector<std::string> names;
    for (const auto& [name, file] : test::FilesBelow(dir_ / "out")) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.dds", "textures/gone.dds", "ui/a.dds"}));
}

}  // namespace
}  // namespace zendrel
