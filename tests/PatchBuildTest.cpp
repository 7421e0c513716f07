/*
 * Checks the patch volume that is built from the differences between an edited folder and the
 * chain it was extracted from. A test usually calls StartFrom for a base and a matching working
 * folder, edits that folder, and then builds a patch against the base. The result is judged by the
 * summary, by a text listing of the patch's table, and in places by extracting base and patch
 * together and comparing that with the edited folder. Runs that are refused or stopped must throw
 * and leave the target path as it was.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "TestSupport.h"
#include "builder/PatchBuild.h"
#include "extract/ChainExtractor.h"
#include "platform/IoError.h"
#include "volume/EntryWalk.h"

namespace zendrel {
namespace {

// Turns any message into a test failure, for runs that should have nothing to report. ADD_FAILURE
// does not throw, so the operation still runs to its end.
class NoMessageSink : public OperationSink {
public:
    void Message(TR3PakMessageKind, const std::string& text) override { ADD_FAILURE() << text; }
};

// Asks for a stop from its Limit-th poll on, whatever stage polls.
class StopAtPoll : public test::RecordingSink {
public:
    explicit StopAtPoll(int limit) : limit_(limit) {}
    // Polls count from zero: with a limit of 3 the first three answer false and the fourth true.
    // The count only grows, so once a stop is asked for, later polls ask for it too.
    bool StopRequested() override { return polls_++ >= limit_; }

private:
    int limit_;
    int polls_ = 0;
};

class PatchBuildTest : public ::testing::Test {
protected:
    // Builds g.pak from the folder "src" and extracts it into "work", as a
    // modder starts.
    void StartFrom(const std::map<std::string, std::string>& files) {
        for (const auto& [name, content] : files) test::WriteFile(dir_ / "src" / name, content);
        SilentSink silent;
        BuildVolumeFromFolder((dir_ / "src").string(), Base(), {}, codes_, silent);
        // Extracted rather than copied from "src", so that "work" starts as what the chain itself
        // yields, which is the state a patch is measured against.
        Extract({Base()}, dir_ / "work");
    }

    // The order of the volumes matters: the patch goes after its base, so that its entries and
    // deletions take effect over it.
    void Extract(const std::vector<std::string>& volumes, const std::filesystem::path& root) {
        VolumeChain chain;
        chain.Open(volumes);
        NoMessageSink sink;
        ChainExtractor(chain, root.string(), codes_, sink).ExtractAll();
    }

    // Compares with the base alone each time, so a second call in one test does not build on the
    // patch of the first.
    PatchSummary Patch(const PatchOptions& options = {}) {
        NoMessageSink sink;
        return BuildPatchFromFolder((dir_ / "work").string(), {Base()}, PatchPath(), options, codes_, sink);
    }

    // "NAME ATTRIBUTES SIZE" a line, the patch's entries in table order.
    std::string PatchEntries() {
        TR3PakVolume volume;
        // Opening must give no message at all, so each listing also shows that the patch is a
        // readable volume.
        EXPECT_EQ(test::Render(test::OpenAndCollect(volume, PatchPath())), "");
        std::string out;
        // Pre-order puts a folder's line before those of its contents. The root's name is empty,
        // which is why expected listings begin with a space.
        WalkPreOrder(volume.Root(), [&](const TR3PakEntry& entry) {
            out += fmt::format("{} {:08X} {}\n", entry.Name, entry.Attributes, entry.Size);
        });
        return out;
    }

    std::string Base() const { return (dir_ / "g.pak").string(); }
    std::string PatchPath() const { return (dir_ / "g.p00").string(); }

    // GoogleTest makes a new fixture for each test, so no volume or folder carries over from one
    // test to the next.
    test::TempDir dir_;
    CodePage codes_;
};

// The empty file and the nested one must compare equal too. With nothing to record, the target is
// not created, not even as a volume with only a root.
TEST_F(PatchBuildTest, AnUnchangedFolderWritesNoPatch) {
    StartFrom({{"a.txt", "a"}, {"d/b.txt", std::string(3000, 'b')}, {"empty.txt", ""}});
    EXPECT_TRUE(Patch().Empty());
    EXPECT_FALSE(std::filesystem::exists(PatchPath()));
}

TEST_F(PatchBuildTest, ChangedAddedAndDeletedFilesAndOnlyTheirFolders) {
    StartFrom({{"keep/a.txt", "a"}, {"gone/b.txt", "b"}, {"gone/sub/c.txt", "c"}, {"x.txt", "x"}, {"d/y.txt", "y"}});
    test::WriteFile(dir_ / "work" / "x.txt", "changed");
    test::WriteFile(dir_ / "work" / "new" / "n.txt", "n");
    std::filesystem::remove_all(dir_ / "work" / "gone");
    std::filesystem::remove(dir_ / "work" / "d" / "y.txt");
    const PatchSummary summary = Patch();
    // Both counts are of files: new/n.txt and x.txt are written; d/y.txt, gone/b.txt and
    // gone/sub/c.txt are deleted. The folders on the way to them are not counted.
    EXPECT_EQ(summary.Written, 2u);
    EXPECT_EQ(summary.Deleted, 3u);
    // "keep" is absent because nothing below it changed, while "d" is listed only to carry a
    // deletion. Within a folder, subfolders come before files, so gone/sub/c.txt precedes
    // gone/b.txt. A deletion has size 0 and differs from a written file in its attributes,
    // 00028020 against 00020020.
    EXPECT_EQ(PatchEntries(),
              " 00020010 0\n"
              "d/ 00020010 0\n"
              "d/y.txt 00028020 0\n"
              "gone/ 00020010 0\n"
              "gone/sub/ 00020010 0\n"
              "gone/sub/c.txt 00028020 0\n"
              "gone/b.txt 00028020 0\n"
              "new/ 00020010 0\n"
              "new/n.txt 00020020 1\n"
              "x.txt 00020020 7\n");

    TR3PakVolume volume;
    volume.Open(PatchPath());
    // By the listing above, the root's first item is "d/" and the first item of that is the
    // deleted d/y.txt.
    const TR3PakEntry& deletion = volume.Root().Items(0).Items(0);
    EXPECT_EQ(deletion.StoredSize, 0u);
    // A deleted file has no times of its own to take, so all three equal the creation time of the
    // patch's root.
    EXPECT_EQ(deletion.CreationTime, volume.Root().CreationTime);
    EXPECT_EQ(deletion.LastAccessTime, volume.Root().CreationTime);
    EXPECT_EQ(deletion.LastWriteTime, volume.Root().CreationTime);
    EXPECT_EQ(deletion.Comment, "");

    // The round trip: base and patch extracted together must give the files of the edited folder.
    Extract({Base(), PatchPath()}, dir_ / "check");
    EXPECT_EQ(test::FilesBelow(dir_ / "check"), test::FilesBelow(dir_ / "work"));
}

TEST_F(PatchBuildTest, SizeAndTimeAreTrustedUnlessChecksumAsks) {
    StartFrom({{"a.txt", "same size"}, {"b.txt", "b"}});
    const auto a = dir_ / "work" / "a.txt";
    const test::FileTimes before = test::FileTimesOf(a);
    test::WriteFile(a, "SAME SIZE");
    // Must follow the write, which sets a new time. With the old times back and nine bytes as
    // before, only the content tells the files apart.
    test::SetFileTimes(a, before);
    EXPECT_TRUE(Patch().Empty());

    PatchOptions checksum;
    checksum.Checksum = true;
    EXPECT_EQ(Patch(checksum).Written, 1u);
    EXPECT_EQ(PatchEntries(), " 00020010 0\na.txt 00020020 9\n");

    // A newer time with the same content is no change.
    test::WriteFile(a, "same size");
    // Runs without Checksum: a time that differs does not make a file changed by itself, since
    // equal content still leaves the patch empty.
    EXPECT_TRUE(Patch().Empty());
}

TEST_F(PatchBuildTest, TheReadOnlyBitIsAChange) {
    StartFrom({{"a.txt", "a"}, {"b.txt", "b"}});
    // Content and size stay the same; the missing write permission alone gets the file written
    // again, with its byte of data and attributes ending in 21 instead of 20.
    std::filesystem::permissions(dir_ / "work" / "a.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(Patch().Written, 1u);
    EXPECT_EQ(PatchEntries(), " 00020010 0\na.txt 00020021 1\n");
}

// The new name comes after the deletion of the old one in every list, so a
// reader that ignores case ends with the file too. Where names ignore case,
// the rename changes nothing.
TEST_F(PatchBuildTest, ARenameThatOnlyChangesCaseDeletesFirst) {
    // Covers a file in the root, a whole folder, and a file inside a folder that keeps its name.
    StartFrom({{"a.txt", "a"}, {"dir/x.txt", "x"}, {"up/B.txt", "b"}});
    std::filesystem::rename(dir_ / "work" / "a.txt", dir_ / "work" / "A.txt");
    std::filesystem::rename(dir_ / "work" / "dir", dir_ / "work" / "Dir");
    std::filesystem::rename(dir_ / "work" / "up" / "B.txt", dir_ / "work" / "up" / "b.txt");
    const PatchSummary summary = Patch();
    if (test::kNamesIgnoreCase) {  // where the renamed files are the same files, nothing changed
        EXPECT_TRUE(summary.Empty());
        EXPECT_FALSE(std::filesystem::exists(PatchPath()));
        return;
    }
    // Plain byte order would put "A.txt" before "a.txt" and "Dir" before "dir", yet here the
    // deleted spelling leads. For B.txt and b.txt byte order already agrees, so the rule is
    // deletion first, not lower case first.
    EXPECT_EQ(PatchEntries(),
              " 00020010 0\n"
              "dir/ 00020010 0\n"
              "dir/x.txt 00028020 0\n"
              "Dir/ 00020010 0\n"
              "Dir/x.txt 00020020 1\n"
              "up/ 00020010 0\n"
              "up/B.txt 00028020 0\n"
              "up/b.txt 00020020 1\n"
              "a.txt 00028020 0\n"
              "A.txt 00020020 1\n");
    Extract({Base(), PatchPath()}, dir_ / "check");
    EXPECT_EQ(test::FilesBelow(dir_ / "check"), test::FilesBelow(dir_ / "work"));
}

// A name the chain spells otherwise meets the file extraction wrote for it;
// what extraction skips, on either side, the patch leaves out with
// extraction's warning.
#ifndef _WIN32  // a colon cannot be in a Windows name
TEST_F(PatchBuildTest, NamesAreComparedWhereExtractionPutsThem) {
    test::ByteWriter table;
    table.Directory("", 0).U32(4);
    // The count of 4 written before must match these entries. They all point at the one data byte
    // "c". Two land at a.txt and x/b.txt; "C:x" and "." land nowhere and give the two warnings
    // expected from extraction.
    table.File("./a.txt", 48, 1, 1).File("x/./b.txt", 48, 1, 1).File("C:x", 48, 1, 1).File(".", 48, 1, 1);
    test::WriteFile(Base(), test::BuildVolume("c", table.Bytes()));
    VolumeChain chain;
    chain.Open({Base()});
    test::RecordingSink extracted;
    ChainExtractor(chain, (dir_ / "work").string(), codes_, extracted).ExtractAll();
    ASSERT_EQ(extracted.Warnings.size(), 2u);
    test::WriteFile(dir_ / "work/C:y", "y");

    test::RecordingSink sink;
    EXPECT_TRUE(BuildPatchFromFolder((dir_ / "work").string(), {Base()}, PatchPath(), {}, codes_, sink).Empty());
    // The chain's warnings come first, in the order extraction gave them, then the one for the
    // folder's own file.
    EXPECT_EQ(sink.Warnings, (std::vector<std::string>{
                                 extracted.Warnings[0],
                                 extracted.Warnings[1],
                                 "Entry would be written outside the root folder, entry skipped. (C:y)",
                             }));
}
#endif

TEST_F(PatchBuildTest, WhatCannotBePatchedIsRefusedAndTheTargetKept) {
    StartFrom({{"f", "file"}, {"d/x.txt", "x"}, {"k.txt", "k"}});
    const auto work = dir_ / "work";
    struct Case {
        const char* Title;
        std::function<void()> Edit;
        std::string Source;
        std::string Target;
        std::string Fragment;
    };
    // The cases share one working folder and run in this order, so each edit starts from what the
    // earlier ones left.
    const Case cases[] = {
        {"a missing folder", [] {}, (dir_ / "nothing").string(), PatchPath(),
         "nothing: cannot read the folder: No such file"},
        {"a file as the folder", [] {}, (work / "k.txt").string(), PatchPath(),
         "k.txt: cannot read the folder: Not a directory"},
        {"the base as target", [] {}, work.string(), Base(), "g.pak: cannot be written: it is a volume of the chain"},
        {"a file that became a folder",
         [&] {
             std::filesystem::remove(work / "f");
             test::WriteFile(work / "f" / "in.txt", "in");
         },
         work.string(), PatchPath(), "work/f: cannot be put in a patch: the volumes have a file of that name"},
        {"a folder that became a file",
         [&] {
             // Undoes the previous case. With "f" still a folder, the run could fail on it and
             // never show the error for "d".
             std::filesystem::remove_all(work / "f");
             test::WriteFile(work / "f", "file");
             std::filesystem::remove_all(work / "d");
             test::WriteFile(work / "d", "now a file");
         },
         work.string(), PatchPath(), "work/d: cannot be put in a patch: the volumes have a folder of that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // Written anew for each case, so that the check after the failure shows the refused run
        // did not touch an existing target.
        test::WriteFile(PatchPath(), "earlier");
        c.Edit();
        try {
            SilentSink silent;
            BuildPatchFromFolder(c.Source, {Base()}, c.Target, {}, codes_, silent);
            ADD_FAILURE() << "no failure";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(test::ReadFile(PatchPath()), "earlier");
    }
}

TEST_F(PatchBuildTest, AVolumeOfTheChainThatCannotBeReadWholeIsAnError) {
    StartFrom({{"a.txt", "a"}});
    std::string cut = test::VolumeOfFiles({{"a.txt", "a"}});
    // Eight bytes follow the terminator, so it is the ninth from the end. The 7 put there is the
    // number the expected error reports.
    cut[cut.size() - 4 - 4 - 1] = 7;  // the last name's terminator
    test::WriteFile(dir_ / "cut.pak", cut);
    const struct {
        std::string Volume;
        std::vector<std::string> Errors;
        std::string Fragment;
    } cases[] = {
        {(dir_ / "cut.pak").string(), {"Invalid string terminator! (#7)"}, "cut.pak: cannot build a patch"},
        {(dir_ / "none.pak").string(),
         {"Failed to open the volume for read access! (0x00000002)"},
         "none.pak: cannot build a patch against it: the volume cannot be read whole"},
    };
    // Each failure shows twice: the sink gets the cause found while opening, and the exception
    // names the volume that ended the build.
    for (const auto& c : cases) {
        test::RecordingSink sink;
        try {
            BuildPatchFromFolder((dir_ / "work").string(), {c.Volume}, PatchPath(), {}, codes_, sink);
            ADD_FAILURE() << "no failure";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(sink.Errors, c.Errors);
        EXPECT_FALSE(std::filesystem::exists(PatchPath()));
    }
}

// Polls come, in order, from reading the chain (one), scanning (one a
// folder, three) and comparing (at least one a file, eight), and only then
// from writing.
TEST_F(PatchBuildTest, AStopEndsEveryStageBeforeAnythingIsWritten) {
    std::map<std::string, std::string> files;
    // Even numbers go to d0 and odd ones to d1, which with the root makes the three folders
    // scanned.
    for (int i = 0; i < 8; ++i) files[fmt::format("d{}/f{}.txt", i % 2, i)] = std::string(3000, 'a' + i);
    StartFrom(files);
    PatchOptions options;
    // Has the files compared by content although size and time agree.
    options.Checksum = true;
    // Counting polls from 0, reading the chain is poll 0, scanning is 1 to 3, and comparing starts
    // at 4. So the limits hit the chain, the first and last folder, the first comparison, and poll
    // 11, which eight comparison polls are enough to reach.
    for (const int limit : {0, 1, 3, 4, 11}) {
        SCOPED_TRACE(limit);
        test::WriteFile(PatchPath(), "earlier");
        StopAtPoll sink(limit);
        EXPECT_THROW(BuildPatchFromFolder((dir_ / "work").string(), {Base()}, PatchPath(), options, codes_, sink),
                     OperationStopped);
        EXPECT_EQ(sink.Entries, std::vector<std::string>{});
        EXPECT_EQ(test::ReadFile(PatchPath()), "earlier");
    }
}

#ifndef _WIN32  // Windows names ignore letter case: A.TXT and a.txt are one file there.
TEST_F(PatchBuildTest, ThePatchLeavesOutTemporariesAndWarnsOfNamesTakenForOne) {
    StartFrom({{"a.txt", "a"}});
    // The name carries the id of a process that has ended, so the file counts as left behind by an
    // interrupted run.
    const std::string leftover = fmt::format(".a.txt.zendrel-{}-0", test::EndedProcessId());
    test::WriteFile(dir_ / "work" / leftover, "half");
    test::WriteFile(dir_ / "work" / "A.TXT", "A");
    test::RecordingSink sink;
    const PatchSummary summary =
        BuildPatchFromFolder((dir_ / "work").string(), {Base()}, PatchPath(), {}, codes_, sink);
    EXPECT_EQ(summary.Written, 1u);
    // a.txt is unchanged and stays out of the patch, yet the warning below names it: names are
    // checked across the whole folder, not just among the files written.
    EXPECT_EQ(PatchEntries(), " 00020010 0\nA.TXT 00020020 1\n");
    EXPECT_EQ(sink.Warnings.size(), 2u);
    // The size check above does not end the test, so at() is used: with too few warnings it throws
    // where [] would read past the end.
    EXPECT_NE(sink.Warnings.at(0).find(leftover + ": not packed: a temporary file left by an interrupted run"),
              std::string::npos);
    EXPECT_EQ(sink.Warnings.at(1), "the game takes these for one file, as it ignores letter case: \"A.TXT\" \"a.txt\"");
}
#endif

}  // namespace
}  // namespace zendrel
