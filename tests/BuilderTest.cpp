/*
 * Builds volumes from folders made on disk and checks the bytes, the entries read back, the
 * messages, and what a failed or stopped build leaves behind. The fixture holds the paths, the
 * code page and a recording sink; a test fills the source folder, may redirect source_ or target_,
 * calls Build and compares. Messages pile up in the sink over several builds of one test unless it
 * is reset. Some tests hook the sink's OnEntry to change a source file in the middle of a build,
 * which relies on the root, with its empty name, being reported first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <functional>

#include <fmt/format.h>

#include "TestSupport.h"
#include "builder/R3PakDirVolume.h"
#include "builder/VolumeBuild.h"
#include "cli/SourceDateEpoch.h"
#include "builder/FileInfo.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/TemporaryName.h"
#include "volume/EntryWalk.h"

namespace zendrel {
namespace {

using test::ByteWriter;

// On Windows the attributes are the file's own, so a dot-file is hidden only
// when marked so; and under Wine the scan itself moves a file's access time.
#ifdef _WIN32
constexpr bool kDotFilesAreHidden = false;
constexpr bool kScanKeepsAccessTime = false;
#else
constexpr bool kDotFilesAreHidden = true;
constexpr bool kScanKeepsAccessTime = true;
#endif

// The access time a volume keeps of a file whose access time was Before
// ahead of the build.
void ExpectAccessTimeOfScan(FILETIME kept, FILETIME before) {
    // Where the scan leaves access times alone the value must match exactly; elsewhere the scan
    // may have moved it forward, so only a lower bound holds.
    if (kScanKeepsAccessTime) {
        EXPECT_EQ(kept, before);
    } else {
        EXPECT_GE(kept, before);
    }
}

// The source folder and the target lie side by side in a temporary directory. Neither exists at
// first: a test creates the source folder itself or writes a file below it.
class BuilderTest : public ::testing::Test {
protected:
    // Works on the members as they stand at the call, so a test changes source_ or target_
    // beforehand. What the build throws passes through, and the target is read back only after a
    // build that returned.
    std::string Build(const BuildOptions& options = {}, unsigned threads = WorkerPool::DefaultThreads()) {
        BuildVolumeFromFolder(source_.string(), target_.string(), options, codes_, sink_, threads);
        return test::ReadFile(target_);
    }

    // Looks at the direct children of the temporary directory only, in whatever order the system
    // lists them, so a test that expects several names must sort them.
    std::vector<std::string> LeftoverNames() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(dir_.Path())) {
            if (ParseTemporaryName(item.path().filename().string())) {
                names.push_back(item.path().filename().string());
            }
        }
        return names;
    }

    // Expects the build to fail with a message containing Fragment while an
    // earlier volume stays byte for byte and no temporary file is left.
    void ExpectFailureKeepsTarget(const std::string& fragment, const BuildOptions& options = {}) {
        // Written afresh on each call, so a test can expect several failures in a row, each with
        // an earlier volume to lose.
        test::WriteFile(target_, "earlier volume");
        try {
            Build(options);
            // ADD_FAILURE records the failure and goes on, so the target and the leftovers are
            // still checked below. An exception other than IoError is not caught here and fails
            // the test by itself.
            ADD_FAILURE() << "the build did not fail";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(test::ReadFile(target_), "earlier volume");
        EXPECT_EQ(LeftoverNames(), std::vector<std::string>{});
    }

    // The entries of the built volume, root first.
    std::vector<std::string> BuiltNames() const {
        TR3PakVolume volume;
        // An empty rendering means that the reader had no message to give, so the names come from
        // a volume that it read without complaint.
        EXPECT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
        std::vector<std::string> names;
        WalkPreOrder(volume.Root(), [&names](const TR3PakEntry& entry) { names.push_back(entry.Name); });
        return names;
    }

    // Must stay declared before source_ and target_: members are initialized in this order, and
    // both paths are made from it.
    test::TempDir dir_;
    std::filesystem::path source_ = dir_ / "src";
    std::filesystem::path target_ = dir_ / "out.pak";
    CodePage codes_;
    test::RecordingSink sink_;
};

// A build killed while it wrote its volume leaves a whole copy beside it;
// the next build of the same volume takes it away, and only it.
TEST_F(BuilderTest, ABuildRemovesWhatAKilledBuildOfItsVolumeLeft) {
    std::filesystem::create_directories(source_);
    // The three names differ from the one to be removed in one respect at a time: the second is
    // not of an ended process, the third belongs to another volume. Only the first meets both
    // conditions.
    const std::string killed = TemporaryNameFor("out.pak", test::EndedProcessId(), 0);
    const std::string running = NextTemporaryName("out.pak");
    const std::string other = TemporaryNameFor("other.pak", test::EndedProcessId(), 0);
    for (const std::string& name : {killed, running, other}) test::WriteFile(dir_ / name, "copy");
    Build();
    std::vector<std::string> left = LeftoverNames();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{running, other};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

#ifndef _WIN32  // Windows names are UTF-16: a name of any bytes cannot be made there.
// Only the names inside the volume must be the code page's: the folder's
// own path, in any encoding, goes into the comments as its bytes.
TEST_F(BuilderTest, TheFoldersOwnPathMayHoldAnyBytes) {
    // The E9 followed by a space is not valid UTF-8, while D0 9C is, as a Cyrillic letter. The
    // path thus fits no single encoding that a conversion could assume, and has to come through as
    // plain bytes.
    source_ = dir_ / "caf\xE9 \xD0\x9C";
    test::WriteFile(source_ / "a.txt", "a");
    Build();
    TR3PakVolume volume;
    ASSERT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
    ASSERT_EQ(volume.Root().Count(), 1);
    EXPECT_EQ(volume.Root().Items(0).Comment, (source_ / "a.txt").string());
    EXPECT_EQ(sink_.Errors, std::vector<std::string>{});
}
#endif

TEST_F(BuilderTest, EmptyFolderGivesThe100ByteVolume) {
    std::filesystem::create_directories(source_);
    // Taken before the build starts, as a lower bound for the times that the root gets from the
    // moment of the build.
    struct timespec before {};
    ::clock_gettime(CLOCK_REALTIME, &before);
    const std::string bytes = Build();

    ByteWriter expected;
    // The header is 48 bytes long: two fields of 4 bytes and five of 8.
    expected.U32(0).Raw("R3V0").U64(0).U64(kHeaderUnknown2).U64(48).U64(48).U64(96);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 48), expected.Bytes());
    // The root's three times follow the header, at 48 to 71. The remaining 28 bytes from 72 on do
    // not depend on the time, so they can be compared as a whole: 48 + 24 + 28 = 100.
    FILETIME times[3];
    std::memcpy(times, bytes.data() + 48, sizeof times);
    EXPECT_EQ(times[0], times[1]);
    EXPECT_EQ(times[1], times[2]);
    EXPECT_GE(times[0], FileTimeFromTimespec(before));
    EXPECT_EQ(bytes.substr(72), ByteWriter().U64(0).U32(0x00020010).U32(0).U32(0).U32(0).U32(0).Bytes());
}

// SOURCE_DATE_EPOCH as a build records it: nothing else of the moment of
// the build reaches the volume, so that a build can be made again.
TEST_F(BuilderTest, AGivenBuildTimeIsTheRootsAndTheSourceDateEpochGivesIt) {
    std::filesystem::create_directories(source_);
    BuildOptions options;
    // FILETIME counts steps of 100 ns from the year 1601. The first number is the start of 1970 in
    // that count, the second is 1160748309 seconds times 10,000,000, so this is the time that the
    // first case below must give.
    options.BuildTime = 116444736000000000ULL + 11607483090000000ULL;
    const std::string bytes = Build(options);
    FILETIME times[3];
    std::memcpy(times, bytes.data() + 48, sizeof times);
    for (const FILETIME time : times) EXPECT_EQ(time, *options.BuildTime);
    // The folder is empty, so no times of files get into the volume and the second build must
    // match in every byte.
    EXPECT_EQ(Build(options), bytes);

    // A plain number of seconds gives a time, and 0 is a valid one. An empty value, a sign, a
    // fraction, a trailing space or a number out of range gives none, just as an unset variable
    // does.
    const struct {
        const char* Value;
        std::optional<FILETIME> Time;
    } cases[] = {
        {"1160748309", 116444736000000000ULL + 11607483090000000ULL},
        {"0", 116444736000000000ULL},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"12.5", std::nullopt},
        {"1160748309 ", std::nullopt},
        {"253402300800", std::nullopt},  // after the year 9999
    };
    for (const auto& c : cases) {
        test::SetEnvironment("SOURCE_DATE_EPOCH", c.Value);
        EXPECT_EQ(cli::SourceDateEpoch(), c.Time) << (c.Value != nullptr ? c.Value : "unset");
    }
    // The environment belongs to the whole process, so the variable is unset again for the tests
    // that run later.
    test::SetEnvironment("SOURCE_DATE_EPOCH", nullptr);
}

TEST_F(BuilderTest, OneSmallFileWithoutCommentsGivesThe187ByteVolume) {
    test::WriteFile(source_ / "a.txt", "hello");
    // Queried before the build, since the build reads the file and may move its access time.
    const FileInfo info = QueryFileInfo((source_ / "a.txt").string(), "a.txt");
    const std::string bytes = Build({.NoCompression = false, .NoComments = true});

    ByteWriter table;
    // The root has one child and no name. Its times are left at the default here and filled in
    // from the result further down.
    table.EntryHeader(0x00020010).Str("").U32(0).U32(1);  // root times are checked apart
    table.EntryHeader(0x00020020, info.CreationTime, info.LastAccessTime, info.LastWriteTime)
        .U64(48)
        .U64(5)
        .U64(5)
        .U32(0)
        .U32(0)
        .Str("a.txt")
        .Str("");
    std::string expected = test::BuildVolume("hello", table.Bytes());
    ASSERT_EQ(bytes.size(), 187u);
    // The header's 48 bytes and the 5 of "hello" put the table at 53, and the root's entry begins
    // with its times. They come from the moment of the build, so they are copied over instead of
    // being predicted.
    std::memcpy(expected.data() + 53, bytes.data() + 53, 24);  // the root's three times
    // The root's entry takes 48 bytes, so that of a.txt starts at 53 + 48 = 101. Its creation time
    // fills the first 8 bytes, which puts the access time at 109.
    constexpr std::size_t kAccessTime = 109;                  // a.txt's
    FILETIME kept = 0;
    std::memcpy(&kept, bytes.data() + kAccessTime, sizeof kept);
    ExpectAccessTimeOfScan(kept, info.LastAccessTime);
    // The access time has been judged on its own above; with it copied in, one comparison covers
    // all the other bytes.
    std::memcpy(expected.data() + kAccessTime, &kept, sizeof kept);
    EXPECT_EQ(bytes, expected);
}

TEST_F(BuilderTest, CompressionDecisions) {
    struct Case {
        const char* Name;
        std::size_t Size;
        bool NoCompression;
        bool Compressed;
        bool NoCompressionBit;
    };
    // Compression starts at 1024 bytes, for 1023 stay as they are. The last extension counts, in
    // any letter case: "Picture.DdS" is exempt, "tune.ogg.bak" is not. The attribute bit follows
    // the extension alone, so "music.ogg" has it at 10 bytes, while "plain.txt" does not get it
    // from the NoCompression option.
    const Case cases[] = {
        {"small.txt", 1023, false, false, false},  {"exact.txt", 1024, false, true, false},
        {"Picture.DdS", 5000, false, false, true}, {"tune.ogg.bak", 5000, false, true, false},
        {"sound.WAV", 5000, true, false, true},    {"plain.txt", 5000, true, false, false},
        {"music.ogg", 10, false, false, true},
    };
    for (const Case& c : cases) {
        TR3PakDirEntry entry(nullptr);
        entry.FileName = "/src/" + std::string(c.Name);
        entry.Size = c.Size;
        // The call also sets the attribute bit on the entry, so it has to come before the check of
        // Attributes.
        EXPECT_EQ(entry.NeedsCompression({.NoCompression = c.NoCompression}), c.Compressed) << c.Name;
        EXPECT_EQ((entry.Attributes & AttrNoCompression) != 0, c.NoCompressionBit) << c.Name;
    }
    TR3PakDirEntry folder(nullptr);
    folder.FileName = "/src/media.dds";
    // This assignment replaces all attributes, so the bit found afterwards can only come from
    // NeedsCompression. A folder named like a media file gets the bit too, yet is never to be
    // compressed.
    folder.Attributes = AttrDirectory;
    EXPECT_FALSE(folder.NeedsCompression({}));
    EXPECT_EQ(folder.Attributes, AttrDirectory | AttrNoCompression);
}

TEST_F(BuilderTest, ScanNamesSortsAndSkipsDotFolders) {
    test::WriteFile(source_ / "a" / "b" / "c.txt", "c");
    test::WriteFile(source_ / "B.txt", "B");
    test::WriteFile(source_ / "a.txt", "a");
    test::WriteFile(source_ / ".gitignore", "g");
    // A folder whose name starts with a dot is left out with all it holds, whereas the dot-file
    // beside it is packed.
    test::WriteFile(source_ / ".git" / "config", "x");
    test::WriteFile(source_ / "10.txt", "1");
    test::WriteFile(source_ / "_x.txt", "_");
    test::MakeReadOnly(source_ / "a.txt");

    TR3PakVolume volume;
    Build();
    EXPECT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
    std::vector<std::string> names;
    WalkPreOrder(volume.Root(), [&names](const TR3PakEntry& entry) { names.push_back(entry.Name); });
    // Folders come before files. Names are not in byte order: "_x.txt" precedes "10.txt" although
    // "_" is the larger byte, and "a.txt" precedes "B.txt" because letter case does not separate
    // them.
    EXPECT_EQ(names, (std::vector<std::string>{"", "a/", "a/b/", "a/b/c.txt", ".gitignore", "_x.txt", "10.txt", "a.txt",
                                               "B.txt"}));
    const TR3PakEntry& c = volume.Root().Items(0).Items(0).Items(0);
    EXPECT_EQ(c.Comment, test::Below(source_, "a/b/c.txt"));
    EXPECT_EQ(volume.Root().Items(0).Attributes, AttrVirtual | AttrDirectory);
    EXPECT_EQ(volume.Root().Items(1).Attributes, AttrVirtual | AttrArchive | (kDotFilesAreHidden ? AttrHidden : 0));
    // Item 4 is a.txt, the file made read-only above; the flag has to reach the volume.
    EXPECT_EQ(volume.Root().Items(4).Attributes, AttrVirtual | AttrArchive | AttrReadOnly);
}

TEST_F(BuilderTest, RoundTripKeepsEveryScannedValue) {
    const std::string text(5000, 't');
    test::WriteFile(source_ / "text.txt", text);
    test::WriteFile(source_ / "tex" / "wall.dds", std::string(5000, 'd'));
    test::WriteFile(source_ / "empty.bin", "");
    const FileInfo info = QueryFileInfo((source_ / "text.txt").string(), "text.txt");
    std::vector<std::string> written;
    sink_.OnEntry = [&written](const std::string& name) { written.push_back(name); };
    const std::string bytes = Build();
    // Entries are reported in the order of the tree: the root under its empty name, then a folder
    // followed by its contents, then the files beside it.
    EXPECT_EQ(written, (std::vector<std::string>{"", "tex/", "tex/wall.dds", "empty.bin", "text.txt"}));

    TR3PakVolume volume;
    EXPECT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
    const TR3PakEntry& wall = volume.Root().Items(0).Items(0);
    // The first block starts right behind the 48 bytes of the header.
    EXPECT_EQ(wall.Offset, 48u);
    EXPECT_EQ(wall.StoredSize, 5000u);
    EXPECT_EQ(wall.Attributes, AttrVirtual | AttrArchive | AttrNoCompression);
    const TR3PakEntry& empty = volume.Root().Items(1);
    // wall.dds is stored raw because of its extension, so the next block starts at 48 + 5000 =
    // 5048. The empty file takes up no room, which is why text.txt below has the same offset.
    EXPECT_EQ(empty.Offset, 5048u);
    EXPECT_EQ(empty.StoredSize, 0u);
    const TR3PakEntry& packed = volume.Root().Items(2);
    EXPECT_EQ(packed.Offset, 5048u);
    EXPECT_EQ(packed.Attributes, AttrVirtual | AttrArchive | AttrCompressed);
    EXPECT_TRUE(packed.IsCompressed());
    EXPECT_EQ(bytes.substr(packed.Offset, packed.StoredSize), test::ZlibCompress(text));
    // 78 9C is the usual start of a zlib stream of default compression level; the comparison above
    // covers it, but this one names the format apart from the test's own compressor.
    EXPECT_EQ(bytes.substr(packed.Offset, 2), "\x78\x9C");

    ExpectAccessTimeOfScan(packed.LastAccessTime, info.LastAccessTime);
    EXPECT_EQ(packed.LastWriteTime, info.LastWriteTime);
    EXPECT_EQ(packed.CreationTime, info.CreationTime);
    EXPECT_EQ(packed.Comment, test::Below(source_, "text.txt"));
}

TEST_F(BuilderTest, TheBytesDoNotDependOnTheNumberOfThreads) {
    for (int i = 0; i < 40; ++i) {
        const std::string name = fmt::format("f{}{}", i, i % 5 == 0 ? ".wav" : ".txt");
        // The sizes run from 100 to 100 + 39 * 997 = 38983 bytes over four folders. Every fifth
        // file is a .wav, which is stored raw, so compressed and raw blocks alternate and differ
        // in how long they take to prepare.
        test::WriteFile(source_ / fmt::format("d{}", i % 4) / name, std::string(100 + i * 997, char('a' + i % 26)));
    }
    // Listing and reading move access times between builds; the data area and
    // every block's place must not move.
    std::string firstData;
    std::vector<std::string> firstBlocks;
    // The first round sets the reference that the later ones are held against, so the thread
    // counts are compared with each other and not with fixed bytes.
    for (const unsigned threads : {0u, 1u, 4u}) {
        BuildVolumeFromFolder(source_.string(), target_.string(), {}, codes_, sink_, threads);
        TR3PakVolume volume;
        EXPECT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
        std::vector<std::string> blocks;
        WalkPreOrder(volume.Root(), [&blocks](const TR3PakEntry& entry) {
            // Times are left out of this record on purpose, as they may differ between builds;
            // everything that places or describes a block is in it.
            blocks.push_back(fmt::format("{} {} {} {} {:08X}", entry.Name, entry.Offset, entry.StoredSize, entry.Size,
                                         entry.Attributes));
        });
        // The data area ends where the file table starts. The table holds access times and is
        // compared only through the records above.
        const std::string data = test::ReadFile(target_).substr(0, volume.Header().FileTable);
        // The record always has at least the root, so it is empty only before the first round.
        if (firstBlocks.empty()) {
            firstBlocks = blocks;
            firstData = data;
        }
        EXPECT_EQ(blocks, firstBlocks) << threads;
        // Compared as a bool, so that a mismatch does not print the whole data area.
        EXPECT_TRUE(data == firstData) << threads;
    }
}

TEST_F(BuilderTest, AVolumeInsideItsSourceIsLeftOut) {
    target_ = source_ / "self.pak";
    test::WriteFile(source_ / "a.txt", "a");
    Build();
    // The first scan ran before the volume existed, so there was nothing to leave out or to warn
    // about.
    EXPECT_EQ(sink_.Warnings, std::vector<std::string>{});
    Build();  // the second scan finds the first volume
    EXPECT_EQ(BuiltNames(), (std::vector<std::string>{"", "a.txt"}));
    EXPECT_EQ(sink_.Warnings,
              std::vector<std::string>{test::Below(source_, "self.pak") + ": file is the volume being written; not packed"});
}

// Whatever process wrote them, they are halves of some other file.
TEST_F(BuilderTest, TemporaryFilesOfRunsAreNotPacked) {
    const ProcessId ended = test::EndedProcessId();
    // A temporary name is a dot, the target's name, ".zendrel-", a process id, a dash and a
    // number. The later ".a.pak.zendrel-x-0" has no number for the process, so it counts as an
    // ordinary file and must be packed.
    const std::string leftover = fmt::format(".a.pak.zendrel-{}-0", ended);
    const std::string deeper = fmt::format("d/.b.txt.zendrel-{}-17", ended);
    const ProcessId alive = test::RunningProcessId();
    const std::string running = fmt::format(".c.txt.zendrel-{}-2", alive);
    for (const std::string& name : {leftover, deeper, running}) test::WriteFile(source_ / name, "half");
    test::WriteFile(source_ / "d" / "b.txt", "b");
    test::WriteFile(source_ / ".a.pak.zendrel-x-0", "a name of the user's");
    Build();
    EXPECT_EQ(BuiltNames(), (std::vector<std::string>{"", "d/", "d/b.txt", ".a.pak.zendrel-x-0"}));
    std::vector<std::string> warnings = sink_.Warnings;
    // Sorted, the two names that start with a dot come before the one in "d", as "." is the
    // smaller byte. The expected list below is written in that order.
    std::sort(warnings.begin(), warnings.end());
    const std::string gone = fmt::format("not packed: a temporary file left by an interrupted run (process {} is gone)",
                                         ended);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            test::Below(source_, leftover) + ": " + gone,
                            test::Below(source_, running) +
                                fmt::format(": not packed: a temporary file that process {} is still writing", alive),
                            test::Below(source_, deeper) + ": " + gone,
                        }));
}

#ifndef _WIN32  // links as POSIX makes them, and its paths
TEST_F(BuilderTest, LinksLeadingOutsideTheFolderArePackedWithAWarning) {
    test::WriteFile(dir_ / "private.key", "secret");
    test::WriteFile(dir_ / "elsewhere" / "x.txt", "x");
    // The path of this folder begins with the same characters as that of "src", so comparing the
    // two as mere text would take it for a part of the source.
    test::WriteFile(dir_ / "src2" / "y.txt", "y");  // beside, not inside
    test::WriteFile(source_ / "a.txt", "a");
    std::filesystem::create_directories(source_ / "d");
    // A relative link starts from the folder that holds it: from "src/d", two steps up lead to the
    // temporary directory, where private.key lies.
    std::filesystem::create_symlink("../../private.key", source_ / "d" / "key");
    std::filesystem::create_symlink(dir_ / "elsewhere", source_ / "far");
    std::filesystem::create_symlink("../src2", source_ / "near");
    // This link leads to a.txt inside the source folder, so it is packed without a warning.
    std::filesystem::create_symlink("../a.txt", source_ / "d" / "same.txt");
    Build();
    // Links are followed: one to a folder becomes a folder with the contents of its target, one to
    // a file becomes a plain file entry under the link's own name.
    EXPECT_EQ(BuiltNames(), (std::vector<std::string>{"", "d/", "d/key", "d/same.txt", "far/", "far/x.txt", "near/",
                                                      "near/y.txt", "a.txt"}));
    std::vector<std::string> warnings = sink_.Warnings;
    std::sort(warnings.begin(), warnings.end());
    const std::string outside = ": packed, though it is a link that leads outside the folder, to ";
    // The warnings name the resolved target, and the temporary directory may itself be reached
    // through a link, so the expected text needs the canonical path.
    const std::string real = std::filesystem::canonical(dir_.Path()).string();
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            (source_ / "d" / "key").string() + outside + real + "/private.key",
                            (source_ / "far").string() + outside + real + "/elsewhere",
                            (source_ / "near").string() + outside + real + "/src2",
                        }));
}
#endif

#ifndef _WIN32  // Windows names ignore letter case: these are one file there.
TEST_F(BuilderTest, NamesTheGameTakesForOneAreAllPackedWithAWarningEach) {
    // Ignoring case, three of these are data/boss.lua, with the folder's name counted in, and two
    // are a.txt. That makes two groups with a warning each, while b.txt has no partner and gets
    // none.
    for (const char* name : {"Data/Boss.lua", "data/boss.lua", "data/BOSS.lua", "a.txt", "A.TXT", "b.txt"}) {
        test::WriteFile(source_ / name, name);
    }
    Build();
    // Names that differ in letter case alone still have a fixed order, capitals first, so the
    // volume does not depend on how the system lists the folder.
    EXPECT_EQ(BuiltNames(), (std::vector<std::string>{"", "Data/", "Data/Boss.lua", "data/", "data/BOSS.lua",
                                                      "data/boss.lua", "A.TXT", "a.txt", "b.txt"}));
    const std::string prefix = "the game takes these for one file, as it ignores letter case: ";
    EXPECT_EQ(sink_.Warnings, (std::vector<std::string>{
                                  prefix + "\"A.TXT\" \"a.txt\"",
                                  prefix + "\"Data/Boss.lua\" \"data/BOSS.lua\" \"data/boss.lua\"",
                              }));
}
#endif

TEST_F(BuilderTest, ASourceThatIsNoFolderIsAnErrorAndKeepsTheEarlierVolume) {
    // The source folder has not been created at this point, which gives the first error; the next
    // line puts a file in its place for the second.
    ExpectFailureKeepsTarget(source_.string() + ": cannot read the folder: No such file or directory");
    test::WriteFile(source_, "not a folder");
    ExpectFailureKeepsTarget(source_.string() + ": cannot read the folder: Not a directory");
}

TEST_F(BuilderTest, ATargetOpenInTheReaderIsRefused) {
    test::WriteFile(source_ / "a.txt", "a");
    test::WriteFile(target_, test::EmptyVolume());
    // Declared outside the try block, so it still has the volume open while Build runs, which is
    // what the refusal rests on.
    TR3PakVolume viewer;
    test::OpenAndCollect(viewer, target_.string());
    std::vector<std::string> written;
    sink_.OnEntry = [&written](const std::string& name) { written.push_back(name); };
    try {
        Build();
        ADD_FAILURE() << "the build did not fail";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()), target_.string() + ": cannot create: file is in use");
    }
    EXPECT_EQ(written, std::vector<std::string>{});  // refused before any entry was written
    EXPECT_EQ(test::ReadFile(target_), test::EmptyVolume());
    EXPECT_EQ(LeftoverNames(), std::vector<std::string>{});
}

TEST_F(BuilderTest, ASourceFileThatVanishedStopsTheBuild) {
    test::WriteFile(source_ / "gone.txt", "data");
    sink_.OnEntry = [this](const std::string& name) {
        // The empty name is the root's, reported once the scan is over. Removing the file at that
        // moment makes it vanish after it was listed and before it is packed.
        if (name.empty()) std::filesystem::remove(source_ / "gone.txt");
    };
    ExpectFailureKeepsTarget(test::Below(source_, "gone.txt") + ": cannot open: No such file or directory");
}

TEST_F(BuilderTest, ASourceFileThatShrankStopsTheBuild) {
    test::WriteFile(source_ / "short.txt", std::string(4000, 's'));
    sink_.OnEntry = [this](const std::string& name) {
        // 4000 bytes were listed and a single one is left to read, so the build cannot fill the
        // block it has planned.
        if (name.empty()) test::WriteFile(source_ / "short.txt", "s");
    };
    ExpectFailureKeepsTarget("short.txt: cannot read: the file is shorter than when it was listed");
}

// Packed as it was read, such a file would be torn: the build fails and
// the earlier volume stays.
TEST_F(BuilderTest, AFileWrittenToWhileTheBuildReadsItFailsTheBuild) {
    // The file is listed with 3000 bytes. One more or the same number can still be read in full,
    // so the change has to be noticed by other means than a short read; one byte less already
    // fails while reading.
    const struct {
        std::size_t Size;
        std::string Reason;
    } cases[] = {
        {3001, "cannot be packed: it changed while it was read"},  // grown
        {3000, "cannot be packed: it changed while it was read"},  // rewritten
        {2999, "cannot read: the file is shorter than when it was listed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        test::WriteFile(source_ / "grow.txt", std::string(3000, 'a'));
        sink_.OnEntry = [this, &c](const std::string& name) {
            if (!name.empty()) return;
            // Read before the file is rewritten. The new time is set after the writing, which
            // would otherwise replace it, and lies a second later, so that even the rewrite of
            // equal length shows.
            const auto listed = std::filesystem::last_write_time(source_ / "grow.txt");
            test::WriteFile(source_ / "grow.txt", std::string(c.Size, 'b'));
            // The clock may not have moved on since the listing.
            std::filesystem::last_write_time(source_ / "grow.txt", listed + std::chrono::seconds(1));
        };
        ExpectFailureKeepsTarget(test::Below(source_, "grow.txt") + ": " + c.Reason);
    }
}

TEST_F(BuilderTest, EveryNameTheCodePageCannotHoldIsReportedBeforeTheBuildFails) {
    test::WriteFile(source_ / PathOfUtf8("\xE6\x97\xA5.txt"), "x");
    test::WriteFile(source_ / PathOfUtf8("\xE6\x9C\x88") / "inside.txt", "x");  // the folder's name alone is reported
    test::WriteFile(source_ / "ok" / PathOfUtf8("\xE7\x81\xAB.txt"), "x");
    // Three bad names are counted: one in the root, one folder and one below "ok". The file in the
    // bad folder has a plain name and adds nothing.
    ExpectFailureKeepsTarget(source_.string() + ": cannot be packed: 3 names have characters that windows-1252 cannot hold");
    std::vector<std::string> errors = sink_.Errors;
    // By bytes, "ok" comes first, then E6 97 before E6 9C; the expected list follows that order.
    std::sort(errors.begin(), errors.end());
    const std::string reason = ": cannot be stored in the volume: its name has characters that windows-1252 cannot hold";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          test::Below(source_, "ok/\xE7\x81\xAB.txt") + reason,
                          test::Below(source_, "\xE6\x97\xA5.txt") + reason,
                          test::Below(source_, "\xE6\x9C\x88") + reason,
                      }));
    std::filesystem::remove_all(source_ / PathOfUtf8("\xE6\x9C\x88"));
    std::filesystem::remove_all(source_ / "ok");
    std::filesystem::remove(target_);
    test::WriteFile(source_ / PathOfUtf8("\xE6\x97\xA5.txt"), "");
    std::filesystem::remove(source_ / PathOfUtf8("\xE6\x97\xA5.txt"));

    // In UTF-8 this letter is the two bytes C3 A9, but windows-1252 has it as the single byte E9,
    // which is what the volume must store.
    test::WriteFile(source_ / PathOfUtf8("caf\xC3\xA9.txt"), "x");
    Build();
    TR3PakVolume volume;
    test::OpenAndCollect(volume, target_.string());
    EXPECT_EQ(volume.Root().Items(0).Name, "caf\xE9.txt");
}

TEST_F(BuilderTest, ATargetFolderThatDoesNotExistFails) {
    test::WriteFile(source_ / "a.txt", "a");
    // Only the last part of a target path may be missing; the folder it lies in is not created by
    // the build.
    target_ = dir_ / "missing" / "out.pak";
    EXPECT_THROW(Build(), IoError);
}

TEST_F(BuilderTest, AStreamAsLongAsItsFileIsStoredRawInstead) {
    // Read back, such a block would be taken for stored data.
    const std::string same = test::ContentWhoseStreamIsAsLong();
    test::WriteFile(source_ / "a.txt", std::string(5000, 'a'));
    test::WriteFile(source_ / "same.bin", same);
    // A compressed file on either side of the raw one shows that falling back to raw storage
    // disturbs neither the block before it nor the place of the one after it.
    test::WriteFile(source_ / "z.txt", std::string(5000, 'z'));
    // Run both with no worker threads and with two, as the fallback must give the same layout
    // either way.
    for (const unsigned threads : {0u, 2u}) {
        SCOPED_TRACE(threads);
        const std::string bytes = Build({.NoCompression = false, .NoComments = true}, threads);

        TR3PakVolume volume;
        EXPECT_EQ(test::Render(test::OpenAndCollect(volume, target_.string())), "");
        ASSERT_EQ(volume.Root().Count(), 3);
        const TR3PakEntry& entry = volume.Root().Items(1);
        // The flag has to go together with the stream: a block stored raw but still marked as
        // compressed would contradict its own data.
        EXPECT_EQ(entry.Attributes & AttrCompressed, 0u);
        EXPECT_EQ(entry.StoredSize, same.size());
        EXPECT_EQ(bytes.substr(entry.Offset, entry.StoredSize), same);
        const std::string packedA = test::ZlibCompress(std::string(5000, 'a'));
        EXPECT_TRUE(volume.Root().Items(0).IsCompressed());
        EXPECT_EQ(bytes.substr(48, packedA.size()), packedA);
        EXPECT_TRUE(volume.Root().Items(2).IsCompressed());
        // The next block follows directly after the raw bytes, so its offset counts the size that
        // was really stored.
        EXPECT_EQ(volume.Root().Items(2).Offset, entry.Offset + same.size());
    }
}

#ifndef _WIN32  // links as POSIX makes them, and permission bits
TEST_F(BuilderTest, ALinkedTargetIsReplacedBehindItsLinkWithItsPermissions) {
    test::WriteFile(source_ / "a.txt", "a");
    test::WriteFile(dir_ / "mods" / "v3.pak", "earlier volume");
    ::chmod((dir_ / "mods" / "v3.pak").c_str(), 0640);
    // The link's text is relative to the folder that holds it, and must read the same after the
    // build.
    std::filesystem::create_symlink("mods/v3.pak", target_);
    Build();
    EXPECT_TRUE(std::filesystem::is_symlink(target_));
    EXPECT_EQ(std::filesystem::read_symlink(target_), "mods/v3.pak");
    TR3PakVolume volume;
    EXPECT_EQ(test::Render(test::OpenAndCollect(volume, (dir_ / "mods" / "v3.pak").string())), "");
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "mods" / "v3.pak").c_str(), &info), 0);
    // The mask covers all the permission bits, including the special ones, so nothing may be added
    // to or lost from 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(LeftoverNames(), std::vector<std::string>{});

    // A link to nothing yet gives the file it names.
    std::filesystem::remove(target_);
    std::filesystem::create_symlink("mods/new.pak", target_);
    Build();
    EXPECT_TRUE(std::filesystem::is_symlink(target_));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "mods" / "new.pak"));
}
#endif

TEST_F(BuilderTest, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone) {
    test::WriteFile(source_ / "a.txt", "a");
    struct Case {
        const char* Title;
        // Returns false when the system cannot make such a file, and the case is then skipped. The
        // title serves as the file's name as well.
        std::function<bool(const std::filesystem::path&)> Make;
        const char* Reason;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& path) { return test::MakeFifo(path); },
         "not a regular file"},
        {"folder", [](const std::filesystem::path& path) { return std::filesystem::create_directory(path); },
         "Is a directory"},
        {"device",
         [](const std::filesystem::path& path) { return test::MakeNullDevice(path); },
         "not a regular file"},
        {"link to a fifo",
         [this](const std::filesystem::path& path) {
             if (!test::MakeFifo(dir_ / "fifo2")) return false;
             // The link itself is harmless; it is the fifo behind it that has to be recognized, so
             // the build must judge what the link leads to.
             std::filesystem::create_symlink("fifo2", path);
             return true;
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        const std::filesystem::path target = dir_ / c.Title;
        if (!c.Make(target)) continue;  // device nodes need privileges; Windows has no FIFOs
        const test::FileIdentity before = test::FileIdentityOf(target);
        try {
            // Called directly, because each case has a target of its own and the Build helper
            // always uses target_.
            BuildVolumeFromFolder(source_.string(), target.string(), {}, codes_, sink_);
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), target.string() + ": cannot create: " + c.Reason);
        }
        // The same file must still be there afterwards, neither replaced by a volume nor removed.
        EXPECT_EQ(test::FileIdentityOf(target), before);
    }
    EXPECT_EQ(LeftoverNames(), std::vector<std::string>{});
}

TEST_F(BuilderTest, AStoppedBuildLeavesTheEarlierVolume) {
    for (int i = 0; i < 5; ++i) test::WriteFile(source_ / fmt::format("f{}.txt", i), std::string(3000, 'f'));
    // Stops before the first item, after the first one, and with one of the five still to come.
    for (const int stopAfter : {0, 1, 4}) {
        SCOPED_TRACE(stopAfter);
        test::WriteFile(target_, "earlier volume");
        // Clears what the round before has recorded; otherwise its totals would still be there
        // when a round stops before they are known.
        sink_ = {};
        sink_.StopAfter = stopAfter;
        try {
            Build();
            ADD_FAILURE() << "not stopped";
        } catch (const OperationStopped& stop) {
            // The exception tells how many items were finished, which must be exactly the number
            // after which the stop was asked for.
            EXPECT_EQ(stop.Done, static_cast<std::uint64_t>(stopAfter));
        }
        // A stop asked for at once ends the scan, before the totals are known.
        EXPECT_EQ(sink_.Totals.Items, stopAfter == 0 ? 0u : 5u);
        EXPECT_EQ(test::ReadFile(target_), "earlier volume");
        EXPECT_EQ(LeftoverNames(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zendrel
