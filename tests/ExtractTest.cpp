/*
 * Builds small volumes, extracts them with EntryExtractor into a folder below a temporary one, and
 * checks the files, times, permissions, warnings, actions and counts that come out. Except for one
 * round trip from a real folder, a test writes an entry table with ByteWriter, joins it to a data
 * block with BuildVolume, and hands the tree that TR3PakVolume reads to the extractor, which opens
 * the volume again by its path. Data starts at byte 48, after the header, so an entry's offset is
 * 48 plus its place in the data block. Several tests repeat with 0, 1 and 4 workers and expect the
 * same result from each run. Such loops clear root_ first, since what one run leaves would change
 * the next.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "TestSupport.h"
#include "builder/VolumeBuild.h"
#include "extract/EntryExtractor.h"
#include "platform/FileTime.h"
#include "platform/ReplacingFile.h"

namespace zendrel {
namespace {

using test::ByteWriter;

constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;
// The large number is in ticks of 100 ns, so it stands for 1.5 billion seconds after 1970, and
// 1234567 adds 0.1234567 s. A time rounded to microseconds or coarser would lose the last digit
// and fail the comparisons.
constexpr FILETIME kTime = kUnixEpochAsFileTime + 15'000'000'000'000'000ULL + 1234567;  // 100 ns precision

using test::RecordingSink;

// Holds one volume path and one output folder per test. ExtractBytes and ExtractVolume serve tests
// that expect a volume to open without messages; tests that vary the worker count, the sink or the
// options make their own extractor from the same paths.
class ExtractTest : public ::testing::Test {
protected:
    // Opens the volume bytes and extracts the whole of it into root_.
    void ExtractBytes(const std::string& bytes) {
        test::WriteFile(volumePath_, bytes);
        ExtractVolume();
    }

    void ExtractVolume() {
        TR3PakVolume volume;
        const test::Messages messages = test::OpenAndCollect(volume, volumePath_.string());
        // ASSERT_EQ returns from this helper only, so on any message nothing is extracted while
        // the calling test goes on. It also needs a function that returns void.
        ASSERT_EQ(test::Render(messages), "");
        EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink_);
        extractor.Extract(volume.Root());
    }

    // What ends extracting Root with Threads workers ("" when it ends well).
    std::string ExtractionFailure(const TR3PakEntry& root, unsigned threads, RecordingSink& sink) {
        // Takes a sink from the caller in place of sink_, so that a loop over worker counts starts
        // each run with fresh counts and warnings.
        EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink, threads);
        try {
            extractor.Extract(root);
        } catch (const ExtractError& error) {
            return error.what();
        }
        return "";
    }

#ifndef _WIN32
    static struct stat Stat(const std::filesystem::path& path) {
        // The word struct is needed because stat is also the name of the function. The braces zero
        // the record, so a failed call is reported and then gives zeros, not stray values. EXPECT
        // fits here, as ASSERT cannot be used in a function that returns a value.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info;
    }
#endif

    // Whether anyone, or the owner, may write the file.
    static bool Writable(const std::filesystem::path& path, std::filesystem::perms who = kAnyone) {
        // True if at least one of the asked bits is set, so a false answer for kAnyone means that
        // owner, group and others all lack the right to write.
        return (std::filesystem::status(path).permissions() & who) != std::filesystem::perms::none;
    }
    static constexpr std::filesystem::perms kAnyone = std::filesystem::perms::owner_write |
                                                      std::filesystem::perms::group_write |
                                                      std::filesystem::perms::others_write;

    // Must stay the first member: the initialisers of volumePath_ and root_ use it, and members
    // are set up in the order of their declaration.
    test::TempDir dir_;
    std::filesystem::path volumePath_ = dir_ / "v.pak";
    // Lies beside the volume, not around it, so the volume is not counted among the extracted
    // files, and a name that climbs out of root_ lands in dir_, where a test can look for it.
    std::filesystem::path root_ = dir_ / "out";
    CodePage codes_;
    RecordingSink sink_;
};

TEST_F(ExtractTest, WritesContentTimesAndReadOnlyBit) {
    const std::string text(3000, 'q');
    const std::string packed = test::ZlibCompress(text);
    ByteWriter table;
    // Tables nest: a directory gives its name and its number of subdirectories, these follow
    // whole, then come its file count and its files. Here the root announces one subdirectory, d/
    // has none and one file, and the later U32(1) is the root's own file count.
    table.Directory("", 1).Directory("d/", 0).U32(1);
    // The last two header values are the access and the write time; offset, stored size and size
    // follow. The two times differ by 10 ticks, one microsecond, so swapping them would show.
    table.EntryHeader(kFile | AttrReadOnly, 1, kTime + 10, kTime)
        .U64(48)
        .U64(5)
        .U64(5)
        .U32(0)
        .U32(0)
        .Str("d/ro.txt")
        .Str("");
    // The data of packed.txt starts at 53 = 48 + 5, right behind "hello". Its stored size is that
    // of the compressed bytes, its size the 3000 they inflate to.
    table.U32(1).File("packed.txt", 53, packed.size(), text.size(), kFile | AttrCompressed, 2);
    ExtractBytes(test::BuildVolume("hello" + packed, table.Bytes()));

    const test::FileTimes readOnly = test::FileTimesOf(root_ / "d" / "ro.txt");  // before reading moves the access time
    EXPECT_EQ(test::ReadFile(root_ / "d" / "ro.txt"), "hello");
    EXPECT_EQ(test::ReadFile(root_ / "packed.txt"), text);
    EXPECT_FALSE(Writable(root_ / "d" / "ro.txt"));
    EXPECT_EQ(readOnly.Write, kTime);
    EXPECT_EQ(readOnly.Access, kTime + 10);
    // Asks for the owner's bit alone, because the umask may take the right to write from group and
    // others.
    EXPECT_TRUE(Writable(root_ / "packed.txt", std::filesystem::perms::owner_write));
    EXPECT_EQ(sink_.Advances, 2);
    // Counts bytes as written, not as stored: 5 for ro.txt and 3000 for packed.txt, however small
    // the compressed block is.
    EXPECT_EQ(sink_.Bytes, 3005u);
    EXPECT_EQ(sink_.Warnings, std::vector<std::string>{});
}

TEST_F(ExtractTest, DeletionEntriesDeleteTheirTargetOrWarnOnce) {
    test::WriteFile(root_ / "gone.txt", "old");
    // A read-only target must not stop a deletion entry.
    test::MakeReadOnly(root_ / "gone.txt");
    ByteWriter table;
    // The directory itself carries the deletion mark. U32(0) is its file count, U32(2) that of the
    // root. The folder and the file in it are expected to stay, and the mark gives no warning.
    table.Directory("", 1).Directory("dir/", 0, AttrVirtual | AttrDirectory | AttrDeleted).U32(0).U32(2);
    table.File("gone.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("missing.txt", 48, 0, 0, kFile | AttrDeleted);
    test::WriteFile(root_ / "dir" / "keep", "k");
    ExtractBytes(test::BuildVolume("", table.Bytes()));

    EXPECT_FALSE(std::filesystem::exists(root_ / "gone.txt"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "dir" / "keep"));
    EXPECT_EQ(sink_.Warnings,
              std::vector<std::string>{"Entry is marked for deletion, but target file does not exist. (missing.txt)"});
    // Both file deletions advance the progress, also the one that found no target; the directory
    // entry does not.
    EXPECT_EQ(sink_.Advances, 2);
}

TEST_F(ExtractTest, EmptyFilesAndDirectories) {
    test::WriteFile(root_ / "empty.txt", "earlier content");
    ByteWriter table;
    table.Directory("", 1).Directory("hollow/", 0).U32(0).U32(1);
    // The entry asks for read-only and for kTime, yet with size 0 neither is applied: the checks
    // below want a writable file with another write time.
    table.EntryHeader(kFile | AttrReadOnly, 0, kTime, kTime)
        .U64(48)
        .U64(0)
        .U64(0)
        .U32(0)
        .U32(0)
        .Str("empty.txt")
        .Str("");
    ExtractBytes(test::BuildVolume("", table.Bytes()));

    EXPECT_EQ(test::ReadFile(root_ / "empty.txt"), "");
    EXPECT_NE(test::FileTimesOf(root_ / "empty.txt").Write, kTime);
    EXPECT_TRUE(Writable(root_ / "empty.txt", std::filesystem::perms::owner_write));
    // A directory without files makes no folder. Neither it nor the empty file advances the
    // progress, unlike a deletion, which also writes no bytes.
    EXPECT_FALSE(std::filesystem::exists(root_ / "hollow"));
    EXPECT_EQ(sink_.Advances, 0);
}

TEST_F(ExtractTest, ReplacesAnEarlierReadOnlyFile) {
    // The old content has 16 bytes and the new one 5, so writing over it without cutting the file
    // would leave a tail.
    test::WriteFile(root_ / "a.txt", "older and longer");
    test::MakeReadOnly(root_ / "a.txt");
    ByteWriter table;
    table.Directory("", 0).U32(1).File("a.txt", 48, 5, 5);
    ExtractBytes(test::BuildVolume("fresh", table.Bytes()));
    EXPECT_EQ(test::ReadFile(root_ / "a.txt"), "fresh");
}

TEST_F(ExtractTest, SizeDecidesHowManyBytesAreWritten) {
    // A stored block is copied for Size bytes whatever StoredSize says; an
    // inflated block longer than Size is cut at Size.
    const std::string packed = test::ZlibCompress(std::string(4000, 'x'));
    ByteWriter table;
    table.Directory("", 0).U32(2);
    table.File("stored.txt", 48, 2, 6);
    // Starts at 54 = 48 + 6, behind "abcdef". The block inflates to 4000 bytes, of which the first
    // 1000 are written.
    table.File("cut.txt", 54, packed.size(), 1000, kFile | AttrCompressed, 2);
    ExtractBytes(test::BuildVolume("abcdef" + packed, table.Bytes()));
    EXPECT_EQ(test::ReadFile(root_ / "stored.txt"), "abcdef");
    EXPECT_EQ(test::ReadFile(root_ / "cut.txt"), std::string(1000, 'x'));
}

TEST_F(ExtractTest, DataBeyondFourGigabytesIsReadFromItsTruePosition) {
    // This is 5368709123. Cut to 32 bits it would be 1073741827, which lies in the hole, so an
    // offset that lost its upper half would not find "far".
    constexpr std::uint64_t kFar = (5ULL << 30) + 3;
    ByteWriter table;
    table.Directory("", 0).U32(1).File("far.txt", kFar, 3, 3);
    std::string volume = test::BuildVolume("", table.Bytes());
    const std::uint64_t tableAt = kFar + 3;
    // BuildVolume was given no data, so its table sits right behind the header. The three 64-bit
    // values that end the header must follow the table to its new place: two get its start, the
    // third its end.
    test::PatchU64(volume, 24, tableAt);
    test::PatchU64(volume, 32, tableAt);
    test::PatchU64(volume, 40, tableAt + table.Bytes().size());

    // A sparse file: the header, a hole, the data, then the table.
    test::WriteFileInPieces(volumePath_, {{0, volume.substr(0, 48)}, {kFar, "far"}, {tableAt, volume.substr(48)}});
    ExtractVolume();
    EXPECT_EQ(test::ReadFile(root_ / "far.txt"), "far");
}

TEST_F(ExtractTest, DamagedDataEndsTheWalkAndKeepsWhatWasDone) {
    struct Case {
        const char* Title;
        std::string Data;
        // Offset counts from behind "ok", so 0 means byte 50 of the volume.
        std::uint64_t Offset, StoredSize, Size;
        bool Compressed;
        const char* Reason;
    };
    const std::string packed = test::ZlibCompress(std::string(2000, 'p'));
    std::string corrupt = packed;
    // XOR with a value other than zero always changes the byte, whatever zlib put there, while the
    // length stays right.
    corrupt[5] = static_cast<char>(corrupt[5] ^ 0x55);
    // In the first case the entry points to 50 + 1048576 = 1048626, far behind the end of the
    // volume. In the last one the block is sound, but the entry claims 500 bytes more than it
    // inflates to.
    const Case cases[] = {
        {"beyond", "", 1 << 20, 5, 5, false, "the volume ends before 5 bytes could be read"},
        {"corrupt", corrupt, 0, corrupt.size(), 2000, true, "corrupt compressed data"},
        {"short inflate", packed, 0, packed.size(), 2500, true, "the compressed data inflates to 2000 of 2500 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        std::filesystem::remove_all(root_);
        // Stands where the failing entry would go. It must come through whole, so new content may
        // replace it only when complete.
        test::WriteFile(root_ / "bad.txt", "earlier");
        ByteWriter table;
        table.Directory("", 0).U32(3).File("first.txt", 48, 2, 2);
        table.File("bad.txt", 50 + c.Offset, c.StoredSize, c.Size, kFile | (c.Compressed ? AttrCompressed : 0),
                   c.Compressed ? 2 : 0);
        table.File("after.txt", 48, 2, 2);
        test::WriteFile(volumePath_, test::BuildVolume("ok" + c.Data, table.Bytes()));
        TR3PakVolume volume;
        test::OpenAndCollect(volume, volumePath_.string());
        EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink_);
        try {
            extractor.Extract(volume.Root());
            ADD_FAILURE() << "no error";
        } catch (const ExtractError& error) {
            const std::string expected =
                "Cannot extract \"bad.txt\" to " + test::Below(root_, "bad.txt") + ": " + c.Reason;
            // Compares only the start of the message, which leaves room for more text after the
            // reason.
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        }
        EXPECT_EQ(test::ReadFile(root_ / "first.txt"), "ok");
        EXPECT_EQ(test::ReadFile(root_ / "bad.txt"), "earlier");
        EXPECT_FALSE(std::filesystem::exists(root_ / "after.txt"));
        // Just first.txt and bad.txt: a half-written temporary file would make it three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
    }
}

TEST_F(ExtractTest, NamesLeadingOutsideAreSkippedWithOneWarningEach) {
    ByteWriter table;
    table.Directory("", 0).U32(6);
    // The names lead outside in different ways: the first climbs at once, the second goes down one
    // folder and up two, and the third names a drive, which is refused on other systems as well.
    table.File("../x.txt", 48, 1, 1);
    table.File("a/../../x.txt", 48, 1, 1);
    table.File("C:/x.txt", 48, 1, 1);
    // The length of 4 is needed: without it the string would end at the null character and the
    // name would be a plain "n".
    table.File(std::string("n\0ul", 4), 48, 1, 1);
    table.File("../del.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("inside.txt", 48, 1, 1);
    // Lies exactly where ../del.txt leads from root_, so a deletion that was carried out would
    // show.
    test::WriteFile(dir_ / "del.txt", "must stay");
    ExtractBytes(test::BuildVolume("i", table.Bytes()));

    const std::string suffix = ", entry skipped. (";
    EXPECT_EQ(sink_.Warnings,
              (std::vector<std::string>{
                  "Entry would be written outside the root folder" + suffix + "../x.txt)",
                  "Entry would be written outside the root folder" + suffix + "a/../../x.txt)",
                  "Entry would be written outside the root folder" + suffix + "C:/x.txt)",
                  "Entry would be written outside the root folder" + suffix + std::string("n\0ul", 4) + ")",
                  "Entry would be written outside the root folder" + suffix + "../del.txt)",
              }));
    // A skipped name does not end the walk; the last entry is still written.
    EXPECT_EQ(test::ReadFile(root_ / "inside.txt"), "i");
    EXPECT_EQ(test::ReadFile(dir_ / "del.txt"), "must stay");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.txt"));
}

// Windows lets no one cut or replace a volume open in the reader.
#ifndef _WIN32
TEST_F(ExtractTest, AVolumeChangedAfterOpeningGivesAnError) {
    // The extraction opens the volume anew, as the reader's tree names it:
    // what is there now is read, and what it cannot give is an error.
    struct Case {
        const char* Title;
        // Run between opening the volume and making the extractor, so the tree describes the old
        // file while the path leads to the changed one.
        std::function<void()> Change;
        const char* First;
    };
    // Cut to 1000 bytes, the volume still holds a.txt at 48 and 49, but b.txt needs bytes 50 to
    // 3049. The replacing file has 50 bytes, so a.txt reads "zz" from it and b.txt finds nothing
    // left.
    const Case cases[] = {
        {"cut short", [this] { std::filesystem::resize_file(volumePath_, 1000); }, "aa"},
        {"replaced",
         [this] {
             test::WriteFile(dir_ / "other", std::string(48, 'h') + "zz");
             // Renaming puts a different file at the path, while a handle already open keeps the
             // old one.
             std::filesystem::rename(dir_ / "other", volumePath_);
         },
         "zz"},
    };
    ByteWriter table;
    table.Directory("", 0).U32(2).File("a.txt", 48, 2, 2).File("b.txt", 50, 3000, 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        std::filesystem::remove_all(root_);
        test::WriteFile(volumePath_, test::BuildVolume("aa" + std::string(3000, 'b'), table.Bytes()));
        TR3PakVolume volume;
        test::OpenAndCollect(volume, volumePath_.string());
        c.Change();
        EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink_);
        EXPECT_THROW(extractor.Extract(volume.Root()), ExtractError);
        EXPECT_EQ(test::ReadFile(root_ / "a.txt"), c.First);
        EXPECT_FALSE(std::filesystem::exists(root_ / "b.txt"));
    }
}
#endif

TEST_F(ExtractTest, WorkersKeepTheOrderOfAWalkOneEntryAtATime) {
    // Same-path writes and a deletion between them, a file that a later name
    // needs as a folder, and files after the failure that must not appear.
    ByteWriter table;
    // "first" lies at 48 to 52 and "second" at 53 to 58. Written, deleted and written again, a.txt
    // must end as "second"; a worker out of turn could leave "first" or no file.
    table.Directory("", 0).U32(7);
    table.File("a.txt", 48, 5, 5);
    table.File("a.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("missing.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("a.txt", 53, 6, 6);
    table.File("x", 48, 5, 5);
    table.File("x/y", 48, 5, 5);
    table.File("after.txt", 48, 5, 5);
    test::WriteFile(volumePath_, test::BuildVolume("firstsecond", table.Bytes()));
    TR3PakVolume volume;
    test::OpenAndCollect(volume, volumePath_.string());

    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        std::filesystem::remove_all(root_);
        RecordingSink sink;
        // x/y can fail this way only if x already stands as a file, so the message also shows that
        // the earlier write was finished.
        EXPECT_EQ(ExtractionFailure(volume.Root(), threads, sink),
                  "Cannot extract \"x/y\" to " + test::Below(root_, "x/y") + ": " + test::Below(root_, "x") +
                      ": cannot create the folder: Not a directory");
        EXPECT_EQ(test::ReadFile(root_ / "a.txt"), "second");
        EXPECT_EQ(test::ReadFile(root_ / "x"), "first");
        EXPECT_FALSE(std::filesystem::exists(root_ / "after.txt"));
        EXPECT_EQ(sink.Warnings, std::vector<std::string>{
                                     "Entry is marked for deletion, but target file does not exist. (missing.txt)"});
        // The two writes of a.txt, its deletion, the deletion of missing.txt and the write of x
        // make 5. The failing x/y does not count, and after.txt is never reached.
        EXPECT_EQ(sink.Advances, 5);
        // Only a.txt and x: work that other workers did ahead must leave no temporary file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
    }
}

TEST_F(ExtractTest, ATargetBlockedByAFolderIsAnError) {
    std::filesystem::create_directories(root_ / "a.txt");
    ByteWriter table;
    table.Directory("", 0).U32(1).File("a.txt", 48, 1, 1);
    test::WriteFile(volumePath_, test::BuildVolume("a", table.Bytes()));
    // Passes only if the volume opens without messages, since ExtractVolume would otherwise return
    // before extracting and nothing would be thrown.
    EXPECT_THROW(ExtractVolume(), ExtractError);
}

TEST_F(ExtractTest, RoundTripGivesTheSameTree) {
    const std::filesystem::path source = dir_ / "src";
    test::WriteFile(source / "scripts" / "main.lua", std::string(5000, 'l'));
    test::WriteFile(source / "tex" / "stone.dds", std::string(3000, 'd'));
    // The name has a letter outside ASCII, two bytes in UTF-8, and codes_ is given to both the
    // build and the extraction.
    test::WriteFile(source / "tex" / "ui" / PathOfUtf8("caf\xC3\xA9.txt"), "small");
    test::WriteFile(source / "empty", "");
    SilentSink silent;
    BuildVolumeFromFolder(source.string(), volumePath_.string(), {}, codes_, silent);
    ExtractVolume();

    for (const auto& item : std::filesystem::recursive_directory_iterator(source)) {
        if (!item.is_regular_file()) continue;
        const auto extracted = root_ / std::filesystem::relative(item.path(), source);
        EXPECT_EQ(test::ReadFile(extracted), test::ReadFile(item.path())) << extracted;
        // An empty file does not get its entry's times, as EmptyFilesAndDirectories checks, so
        // only files with content can be compared.
        if (item.file_size() > 0) {
            EXPECT_EQ(test::FileTimesOf(extracted).Write, test::FileTimesOf(item.path()).Write);
        }
    }
}

// Links as POSIX makes them, the umask and permission bits.
#ifndef _WIN32
TEST_F(ExtractTest, LinksBelowTheRootNeverLeadOutsideIt) {
    const std::filesystem::path outside = dir_ / "outside";
    ByteWriter table;
    table.Directory("", 0).U32(8);
    table.File("link/a.txt", 48, 1, 1);
    table.File("link/d.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("abs/b.txt", 48, 1, 1);
    table.File("link/new/c.txt", 48, 1, 1);
    table.File("alias/in.txt", 48, 1, 1);
    table.File("t.txt", 48, 1, 1);
    table.File("gone.txt", 48, 0, 0, kFile | AttrDeleted);
    table.File("after.txt", 48, 1, 1);
    test::WriteFile(volumePath_, test::BuildVolume("x", table.Bytes()));
    TR3PakVolume volume;
    test::OpenAndCollect(volume, volumePath_.string());

    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        // remove_all deletes a link itself and not what it leads to, so the outside folder has to
        // be cleared separately.
        std::filesystem::remove_all(root_);
        std::filesystem::remove_all(outside);
        for (const char* name : {"d.txt", "t.txt", "gone.txt"}) test::WriteFile(outside / name, "outside");
        std::filesystem::create_directories(root_ / "sub");
        // A relative link is resolved from the folder that holds it: "../outside" leads to
        // dir_/outside and "sub" to root_/sub. The link abs reaches the same outside folder by its
        // absolute path.
        std::filesystem::create_directory_symlink("../outside", root_ / "link");
        std::filesystem::create_directory_symlink(outside, root_ / "abs");
        std::filesystem::create_directory_symlink("sub", root_ / "alias");
        // These links take the place of a file, not of a folder on the way to one. Their targets
        // exist, so a write or deletion that followed them would change the files outside.
        std::filesystem::create_symlink("../outside/t.txt", root_ / "t.txt");
        std::filesystem::create_symlink("../outside/gone.txt", root_ / "gone.txt");

        RecordingSink sink;
        EntryExtractor(volumePath_.string(), root_.string(), codes_, sink, threads).Extract(volume.Root());

        const std::string skipped = "Entry would be written outside the root folder, entry skipped. (";
        EXPECT_EQ(sink.Warnings, (std::vector<std::string>{skipped + "link/a.txt)", skipped + "link/d.txt)",
                                                           skipped + "abs/b.txt)", skipped + "link/new/c.txt)"}));
        std::vector<std::string> outsideNames;
        for (const auto& item : std::filesystem::directory_iterator(outside)) {
            outsideNames.push_back(item.path().filename());
            EXPECT_EQ(test::ReadFile(item.path()), "outside");
        }
        // A directory iterator gives its items in no fixed order.
        std::sort(outsideNames.begin(), outsideNames.end());
        // The same three names as laid before the run: nothing was deleted there, and neither a
        // file nor the folder "new" was made.
        EXPECT_EQ(outsideNames, (std::vector<std::string>{"d.txt", "gone.txt", "t.txt"}));
        // A link that stays inside is followed; a link in a file's place is
        // replaced, or deleted, itself.
        EXPECT_EQ(test::ReadFile(root_ / "sub" / "in.txt"), "x");
        // Needed besides the content, because reading follows a link and would also give "x" if
        // the entry had been written through it.
        EXPECT_FALSE(std::filesystem::is_symlink(root_ / "t.txt"));
        EXPECT_EQ(test::ReadFile(root_ / "t.txt"), "x");
        // symlink_status looks at the link itself; a plain exists would follow it and call a
        // dangling link absent.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root_ / "gone.txt")));
        EXPECT_EQ(test::ReadFile(root_ / "after.txt"), "x");
    }
}

TEST_F(ExtractTest, TheRootFolderMayBeALink) {
    std::filesystem::create_directories(dir_ / "real");
    // Only links below the root are held against it. The root may be a link itself: files go to
    // where it leads, and the link stays.
    std::filesystem::create_directory_symlink("real", root_);
    ByteWriter table;
    table.Directory("", 0).U32(1).File("d/a.txt", 48, 1, 1);
    ExtractBytes(test::BuildVolume("a", table.Bytes()));
    EXPECT_EQ(test::ReadFile(dir_ / "real" / "d" / "a.txt"), "a");
    EXPECT_TRUE(std::filesystem::is_symlink(root_));
}

TEST_F(ExtractTest, AReadOnlyFileTakesTheUmaskOfTheStartWithoutChangingIt) {
    // Read once before any worker runs: changing it to read it would let a
    // file that another worker creates meanwhile get mode 0666.
    const mode_t atStart = ProcessUmask();
    // Flips the bits of group and others, so the two masks give different modes. With 0022 at the
    // start this is 0055: a read-only file gets 0444 by the first mask but would get 0400 by the
    // second.
    const mode_t changed = atStart ^ 0077;
    const mode_t before = ::umask(changed);
    ByteWriter table;
    table.Directory("", 0).U32(1).File("ro.txt", 48, 1, 1, kFile | AttrReadOnly);
    ExtractBytes(test::BuildVolume("r", table.Bytes()));
    // umask returns the mask it replaces, so this one call puts the old mask back and shows that
    // the extraction left the changed one in force.
    EXPECT_EQ(::umask(before), changed);
    EXPECT_EQ(Stat(root_ / "ro.txt").st_mode & 07777, 0666 & ~atStart & ~0222);
}

// A file that already is what the entry would write is kept, with the result
// of a replacement, and said to be unchanged; any difference that shows
// (content, a second name, a deletion before it) has it written anew.
TEST_F(ExtractTest, AnEarlierFileThatIsAlreadyTheEntryIsKeptAsIfReplaced) {
    ByteWriter table;
    table.Directory("", 0).U32(6);
    const auto file = [&table](const std::string& name, std::uint32_t attributes) {
        table.EntryHeader(attributes, kTime, kTime + 10, kTime).U64(48).U64(4).U64(4).U32(0).U32(0).Str(name).Str("");
    };
    file("same.txt", kFile);
    file("edited.txt", kFile);
    file("ro.txt", kFile | AttrReadOnly);
    file("linked.txt", kFile);
    // The file on disk already matches the later entry, but the deletion comes first, so the
    // expected actions are a deletion and a creation, not "unchanged".
    table.File("again.txt", 48, 0, 0, kFile | AttrDeleted);
    file("again.txt", kFile);
    test::WriteFile(volumePath_, test::BuildVolume("abcd", table.Bytes()));
    TR3PakVolume volume;
    test::OpenAndCollect(volume, volumePath_.string());

    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        std::filesystem::remove_all(root_);
        for (const char* name : {"same.txt", "edited.txt", "ro.txt", "linked.txt", "again.txt"}) {
            // "wxyz" has the same length and times as the entry's "abcd", so only its content
            // gives it away.
            test::WriteFile(root_ / name, name == std::string("edited.txt") ? "wxyz" : "abcd");
            ::chmod((root_ / name).c_str(), 0640);
            // The first time is for access, the second for modification, and both are set last
            // because writing moves them. The access time lies 10 ticks before the entry's, so a
            // kept file passes only if the run corrects it.
            const struct timespec times[2] = {TimespecFromFileTime(kTime), TimespecFromFileTime(kTime)};
            ::utimensat(AT_FDCWD, (root_ / name).c_str(), times, 0);
        }
        // Both names share one inode, so changing linked.txt in place would also change other.txt.
        std::filesystem::create_hard_link(root_ / "linked.txt", root_ / "other.txt");
        // Inode numbers tell the two outcomes apart: a kept file still has its old number, a
        // replaced one has a new number.
        std::map<std::string, ino_t> before;
        for (const auto& item : std::filesystem::directory_iterator(root_)) {
            before[item.path().filename()] = Stat(item.path()).st_ino;
        }

        std::vector<std::string> actions;
        ExtractOptions options;
        // The vector has no lock and its order is compared below, so calls have to come one at a
        // time and in entry order, with 4 workers too.
        options.OnAction = [&actions](ExtractAction action, const TR3PakEntry&, const std::string& name) {
            actions.push_back(fmt::format("{} {}", static_cast<int>(action), name));
        };
        RecordingSink sink;
        EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink, threads, options);
        extractor.Extract(volume.Root());

        const int replace = static_cast<int>(ExtractAction::Replace);
        const int unchanged = static_cast<int>(ExtractAction::Unchanged);
        const int remove = static_cast<int>(ExtractAction::Delete);
        const int create = static_cast<int>(ExtractAction::Create);
        EXPECT_EQ(actions,
                  (std::vector<std::string>{fmt::format("{} same.txt", unchanged), fmt::format("{} edited.txt", replace),
                                            fmt::format("{} ro.txt", unchanged), fmt::format("{} linked.txt", replace),
                                            fmt::format("{} again.txt", remove), fmt::format("{} again.txt", create)}));
        // With a umask of 0022 this is 0644, and 0444 for ro.txt. The files were laid with 0640,
        // so a kept file may need its mode changed as well.
        const mode_t newFile = 0666 & ~ProcessUmask();
        for (const char* name : {"same.txt", "edited.txt", "linked.txt", "again.txt"}) {
            const struct stat info = Stat(root_ / name);
            EXPECT_EQ(info.st_mode & 07777, newFile) << name;
            EXPECT_EQ(FileTimeFromTimespec(info.st_atim), kTime + 10) << name;
            EXPECT_EQ(FileTimeFromTimespec(info.st_mtim), kTime) << name;
            EXPECT_EQ(info.st_nlink, 1u) << name;
        }
        EXPECT_EQ(Stat(root_ / "ro.txt").st_mode & 07777, newFile & ~0222);
        EXPECT_EQ(Stat(root_ / "same.txt").st_ino, before["same.txt"]);
        EXPECT_EQ(Stat(root_ / "ro.txt").st_ino, before["ro.txt"]);
        // again.txt has no such check: its old file is deleted before the new one is made, so the
        // system may give out the same number again.
        EXPECT_NE(Stat(root_ / "edited.txt").st_ino, before["edited.txt"]);
        EXPECT_NE(Stat(root_ / "linked.txt").st_ino, before["linked.txt"]);
        // Reading moves the access time, so after the checks of the times.
        for (const char* name : {"same.txt", "edited.txt", "ro.txt", "linked.txt", "again.txt", "other.txt"}) {
            EXPECT_EQ(test::ReadFile(root_ / name), "abcd") << name;
        }
        // Unchanged entries and the deletion advance the progress just as written files do.
        EXPECT_EQ(sink.Advances, 6);
        EXPECT_EQ(sink.Warnings, std::vector<std::string>{});
    }
}
#endif

// What a killed run left beside a file is taken away when the file is put in
// place; a temporary file of a running process, or beside a name the
// volume does not write, stays.
TEST_F(ExtractTest, LeftoversOfKilledRunsBesideAPlacedFileAreRemoved) {
    const ProcessId ended = test::EndedProcessId();
    // A temporary name is a dot, the file's name, ".zendrel-", a process id and a number. The
    // number does not matter: 0 and 7 must both go.
    const std::vector<std::string> leftovers = {fmt::format("d/.a.txt.zendrel-{}-0", ended),
                                                fmt::format("d/.a.txt.zendrel-{}-7", ended)};
    // Each stays for another reason: the volume has no other.txt, the process of the second name
    // is this test and still runs, and "x" is no process id.
    const std::vector<std::string> kept = {fmt::format("d/.other.txt.zendrel-{}-0", ended),
                                           fmt::format("d/.a.txt.zendrel-{}-1", CurrentProcessId()), "d/.a.txt.zendrel-x-1"};
    for (const std::string& name : leftovers) test::WriteFile(root_ / name, "left by a killed run");
    for (const std::string& name : kept) test::WriteFile(root_ / name, "not ours to remove");
    ByteWriter table;
    table.Directory("", 0).U32(1).File("d/a.txt", 48, 1, 1);
    ExtractBytes(test::BuildVolume("a", table.Bytes()));
    EXPECT_EQ(test::ReadFile(root_ / "d" / "a.txt"), "a");
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(root_ / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(root_ / name)) << name;
}

// Replacing an earlier tree: the earlier content goes once each file is in
// place, a file in use stops the walk at its turn, and whatever the number
// of workers nothing hidden is left beside the files.
TEST_F(ExtractTest, ReplacingAnEarlierTreeLeavesOnlyTheNewFiles) {
    constexpr int kFiles = 40;
    // The file in use has index kInUse - 1 = 24. That index must be even, as only even files exist
    // before the run.
    constexpr int kInUse = 25;
    ByteWriter table;
    table.Directory("", 0).U32(kFiles);
    for (int i = 0; i < kFiles; ++i) table.File(fmt::format("{}/f{:02}", i % 2 == 0 ? "old" : "new", i), 48, 3, 3);
    test::WriteFile(volumePath_, test::BuildVolume("abc", table.Bytes()));
    TR3PakVolume volume;
    test::OpenAndCollect(volume, volumePath_.string());
    const auto name = [](int i) { return fmt::format("{}/f{:02}", i % 2 == 0 ? "old" : "new", i); };
    const auto hidden = [this] {
        int count = 0;
        for (const auto& item : std::filesystem::recursive_directory_iterator(root_)) {
            // A match counts as 1 and a miss as 0, since the comparison is added as a number.
            count += item.path().filename().string().find(".zendrel-") != std::string::npos;
        }
        return count;
    };

    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        std::filesystem::remove_all(root_);
        for (int i = 0; i < kFiles; i += 2) test::WriteFile(root_ / name(i), "earlier");
        // Held open during the run, so that replacing this file fails and the walk ends there.
        const FileHandle reader = OpenSharedRead((root_ / name(kInUse - 1)).string());
        RecordingSink sink;
        EXPECT_EQ(ExtractionFailure(volume.Root(), threads, sink),
                  fmt::format("Cannot extract \"{}\" to {}: cannot create: file is in use", name(kInUse - 1),
                              test::Below(root_, name(kInUse - 1))));
        // Files 0 to 23 hold "abc". From 24 on, even ones still hold "earlier" and odd ones do not
        // exist: 24 is earlier, 25 absent, 26 earlier.
        for (int i = 0; i < kFiles; ++i) {
            const bool earlier = i % 2 == 0 && i >= kInUse - 1;
            const bool absent = i % 2 == 1 && i >= kInUse - 1;
            EXPECT_EQ(std::filesystem::exists(root_ / name(i)), !absent) << i;
            if (!absent) {
                EXPECT_EQ(test::ReadFile(root_ / name(i)), earlier ? "earlier" : "abc") << i;
            }
        }
        EXPECT_EQ(hidden(), 0);
    }
}

TEST_F(ExtractTest, AStopLeavesExactlyTheCompletedFiles) {
    ByteWriter table;
    table.Directory("", 0).U32(6);
    for (int i = 0; i < 6; ++i) table.File(fmt::format("f{}", i), 48, 3, 3);
    test::WriteFile(volumePath_, test::BuildVolume("abc", table.Bytes()));
    TR3PakVolume volume;
    test::OpenAndCollect(volume, volumePath_.string());
    for (const unsigned threads : {0u, 1u, 4u}) {
        for (const int stopAfter : {0, 1, 4}) {
            SCOPED_TRACE(fmt::format("{} threads, stop after {}", threads, stopAfter));
            std::filesystem::remove_all(root_);
            RecordingSink sink;
            sink.StopAfter = stopAfter;
            EntryExtractor extractor(volumePath_.string(), root_.string(), codes_, sink, threads);
            try {
                extractor.Extract(volume.Root());
                ADD_FAILURE() << "not stopped";
            } catch (const OperationStopped& stop) {
                // Done must agree with the files on disk, not with work that other workers had
                // begun.
                EXPECT_EQ(stop.Done, static_cast<std::uint64_t>(stopAfter));
            }
            for (int i = 0; i < 6; ++i) {
                // Stopped after 4, f0 to f3 exist while f4 and f5 do not.
                EXPECT_EQ(std::filesystem::exists(root_ / fmt::format("f{}", i)), i < stopAfter) << i;
            }
            // With a stop after 0 files the root folder may not have been made, and the iterator
            // would throw on a missing folder.
            if (std::filesystem::exists(root_)) {
                // An equal count also rules out leftover temporary files, which the check by name
                // would not see.
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), stopAfter);
            }
        }
    }
}

}  // namespace
}  // namespace zendrel
