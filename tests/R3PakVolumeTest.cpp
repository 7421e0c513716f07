/*
 * Checks how a volume file is read, from the header through the entry table to the messages given
 * for damaged input. Most tests build a volume's bytes in memory, often change a few of them at a
 * known offset, and pass them to OpenBytes(), which writes them to a temporary file and opens it.
 * The messages come back as text, "W:" for a warning and "E:" for an error, and are compared word
 * for word, after which the tree left in the volume is examined. An error in the header or root
 * entry closes the volume, while one further down the table keeps it open with the entries
 * completed so far. The last tests cover reopening and locking.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/FileHandle.h"
#include "volume/EntryWalk.h"

namespace zendrel {
namespace {

using test::BuildVolume;
using test::ByteWriter;
using test::PatchU32;
using test::PatchU64;

constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;
constexpr std::uint32_t kDir = AttrVirtual | AttrDirectory;

// data/ with a.txt (5 bytes stored), then b.bin (compressed) in the root.
std::string SmallVolume() {
    const std::string packed = test::ZlibCompress(std::string(3000, 'z'));
    ByteWriter table;
    // A directory record ends with the number of its subdirectories; those follow, then the number
    // of its files, then the files. The first U32(1) thus belongs to data/ and the second to the
    // root. Stored bytes begin right after the 48-byte header, so "hello" lies at 48 and the
    // compressed data at 48 + 5 = 53.
    table.Directory("", 1)
        .Directory("data/", 0)
        .U32(1)
        .File("data/a.txt", 48, 5, 5, kFile, 0, "C:\\src\\data\\a.txt")
        .U32(1)
        .File("b.bin", 53, packed.size(), 3000, kFile | AttrCompressed, 2);
    return BuildVolume("hello" + packed, table.Bytes());
}

class ReaderTest : public ::testing::Test {
protected:
    // Writes the bytes, opens them, and answers the messages as text.
    std::string OpenBytes(const std::string& bytes) {
        volume_.Close();  // Windows lets no one write a volume open in the reader
        test::WriteFile(path_, bytes);
        return test::Render(test::OpenAndCollect(volume_, path_.string()));
    }

    // The root comes first with its empty name, so an empty volume gives a list of one.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        WalkPreOrder(volume_.Root(), [&names](const TR3PakEntry& entry) { names.push_back(entry.Name); });
        return names;
    }

    // The order of these members matters: path_ is built from dir_, and volume_ is destroyed
    // before the folder that holds its file.
    test::TempDir dir_;
    std::filesystem::path path_ = dir_ / "v.pak";
    TR3PakVolume volume_;
};

TEST_F(ReaderTest, EmptyVolumeOpensSilently) {
    // The 100 bytes are a 48-byte header, a 48-byte root record (36 for the entry header, 4 each
    // for name length, directory count and file count) and 4 for the empty volume comment's
    // length.
    EXPECT_EQ(test::EmptyVolume().size(), 100u);
    EXPECT_EQ(OpenBytes(test::EmptyVolume()), "");
    EXPECT_TRUE(volume_.IsOpen());
    EXPECT_EQ(volume_.Root().Count(), 0);
    EXPECT_TRUE(volume_.Root().IsDirectory());
    EXPECT_EQ(volume_.Root().Name, "");
}

TEST_F(ReaderTest, ReadsTheTreeWithEveryField) {
    ByteWriter table;
    table.Directory("", 0).U32(1);
    // The three times differ, so that reading them in the wrong order would show.
    table.EntryHeader(kFile | AttrReadOnly, 11, 22, 33).U64(48).U64(5).U64(5).U32(0).U32(0).Str("a.txt").Str("comment");
    EXPECT_EQ(OpenBytes(BuildVolume("hello", table.Bytes())), "");
    const TR3PakEntry& file = volume_.Root().Items(0);
    EXPECT_EQ(file.Name, "a.txt");
    EXPECT_EQ(file.Comment, "comment");
    EXPECT_EQ(file.CreationTime, 11u);
    EXPECT_EQ(file.LastAccessTime, 22u);
    EXPECT_EQ(file.LastWriteTime, 33u);
    EXPECT_EQ(file.Attributes, kFile | AttrReadOnly);
    EXPECT_EQ(file.Offset, 48u);
    EXPECT_EQ(file.StoredSize, 5u);
    EXPECT_EQ(file.Size, 5u);

    EXPECT_EQ(OpenBytes(SmallVolume()), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "data/", "data/a.txt", "b.bin"}));
}

struct HeaderCase {
    const char* Title;
    std::size_t Offset;  // where a field is patched; 0 with width 0 patches nothing
    int Width;
    std::uint64_t Value;
    const char* Expected;
    bool StaysOpen;
};

// GoogleTest finds this by its name and prints the title for a failing case instead of the
// struct's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.Title; }

class HeaderCases : public ReaderTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderCases, GiveThePartsMessages) {
    const HeaderCase& c = GetParam();
    std::string bytes = test::EmptyVolume();
    // The width says how many bytes are overwritten; any width other than 4 or 8 leaves the volume
    // as it was.
    if (c.Width == 4) PatchU32(bytes, c.Offset, static_cast<std::uint32_t>(c.Value));
    if (c.Width == 8) PatchU64(bytes, c.Offset, c.Value);
    EXPECT_EQ(OpenBytes(bytes), c.Expected);
    EXPECT_EQ(volume_.IsOpen(), c.StaysOpen);
    // A refused volume must not leave a half-filled root behind: attributes and children are both
    // gone.
    if (!c.StaysOpen) {
        EXPECT_EQ(volume_.Root().Attributes, 0u);
        EXPECT_EQ(volume_.Root().Count(), 0);
    }
}

// The first message shows version and signature as one little-endian number, so version 1 at
// offset 0 becomes its low half. Unknown3 is expected to equal the table offset, which is why
// moving the table alone to 47 also brings a warning for the untouched 48. A table offset inside
// the header or with the top bit set is an error. The comment must lie above the table: 48 is
// refused, while 97 instead of 96 only warns. Titles become test names, so they must be unique and
// purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Reader, HeaderCases,
    ::testing::Values(
        HeaderCase{"version", 0, 4, 1, "E: Invalid volume signature! (0x3056335200000001)\n", false},
        HeaderCase{"signature", 4, 4, 0x30563353, "E: Invalid volume signature! (0x3056335300000000)\n", false},
        HeaderCase{"unknown1", 8, 8, 7, "W: Unexpected value in Header.Unknown1 (0x0000000000000007)\n", true},
        HeaderCase{"unknown2", 16, 8, 1, "W: Unexpected value in Header.Unknown2 (0x0000000000000001)\n", true},
        HeaderCase{"unknown3", 24, 8, 49, "W: Unexpected value in Header.Unknown3 (0x0000000000000031)\n", true},
        HeaderCase{"tableTooLow", 32, 8, 47,
                   "W: Unexpected value in Header.Unknown3 (0x0000000000000030)\n"
                   "E: Invalid file table offset! (0x000000000000002F)\n",
                   false},
        HeaderCase{"tableNegative", 32, 8, 0x8000000000000030ULL,
                   "W: Unexpected value in Header.Unknown3 (0x0000000000000030)\n"
                   "E: Invalid file table offset! (0x8000000000000030)\n",
                   false},
        HeaderCase{"commentAtTable", 40, 8, 48, "E: Invalid comment offset! (0x0000000000000030)\n", false},
        HeaderCase{"commentElsewhere", 40, 8, 97, "W: Unexpected value in Header.Comment! (0x0000000000000061)\n",
                   true}),
    [](const auto& info) { return std::string(info.param.Title); });

TEST_F(ReaderTest, AllThreeUnknownsWarnInOrderAndTheVolumeIsRead) {
    std::string bytes = SmallVolume();
    PatchU64(bytes, 8, 1);
    PatchU64(bytes, 16, 2);
    PatchU64(bytes, 24, 3);
    EXPECT_EQ(OpenBytes(bytes),
              "W: Unexpected value in Header.Unknown1 (0x0000000000000001)\n"
              "W: Unexpected value in Header.Unknown2 (0x0000000000000002)\n"
              "W: Unexpected value in Header.Unknown3 (0x0000000000000003)\n");
    // The root, data/, data/a.txt and b.bin: the warnings did not stop the table from being read.
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(ReaderTest, FileFaultsBeforeTheTable) {
    // The codes are Linux error numbers: 2 for a missing file here, and 0x15 (21) for a directory
    // below. A short read is no system error, so its code is 0.
    EXPECT_EQ(test::Render(test::OpenAndCollect(volume_, (dir_ / "missing.pak").string())),
              "E: Failed to open the volume for read access! (0x00000002)\n");
    EXPECT_FALSE(volume_.IsOpen());

    EXPECT_EQ(OpenBytes("0123456789"),
              "E: Read only 10 of 48 requested bytes! (0x00000000)\n"
              "E: Failed to read the volume header! (0x00000000)\n");
    EXPECT_FALSE(volume_.IsOpen());

    EXPECT_EQ(test::Render(test::OpenAndCollect(volume_, dir_.Path().string())),
              "E: Failed to open the volume for read access! (0x00000015)\n");
}

TEST_F(ReaderTest, TableAtSizeMinusFourPassesButTheRootCannotBeRead) {
    std::string bytes = test::EmptyVolume();
    // Table offset 96 is the highest that passes in a volume of 100 bytes, and leaves 4 of the 36
    // bytes a root header needs. Unknown3 moves along to stay silent. The comment has to lie above
    // the table, so it goes to 97 and draws a warning, not an error.
    PatchU64(bytes, 24, 96);
    PatchU64(bytes, 32, 96);
    PatchU64(bytes, 40, 97);
    EXPECT_EQ(OpenBytes(bytes),
              "W: Unexpected value in Header.Comment! (0x0000000000000061)\n"
              "E: Read only 4 of 36 requested bytes! (0x00000000)\n"
              "E: Failed to read the root entry header!\n");
    EXPECT_FALSE(volume_.IsOpen());
}

TEST_F(ReaderTest, RootThatIsAFileClosesTheVolume) {
    ByteWriter table;
    // The record is read in full before it is refused, so the message speaks of its kind and not
    // of a short read.
    table.File("a", 48, 0, 0);
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())), "E: Root entry is not a directory!\n");
    EXPECT_FALSE(volume_.IsOpen());
}

TEST_F(ReaderTest, NonEmptyVolumeCommentWarnsOnce) {
    std::string bytes = BuildVolume("", ByteWriter().Directory("", 0).U32(0).Bytes(), "note");
    // The comment lies where it is expected, at 48 + 48 = 96 (0x60); the warning is for its not
    // being empty.
    EXPECT_EQ(OpenBytes(bytes), "W: Unexpected value in Header.Comment! (0x0000000000000060)\n");
}

TEST_F(ReaderTest, BadTerminatorDropsTheRestAndKeepsWhatWasRead) {
    ByteWriter table;
    table.Directory("", 1)
        .Directory("d/", 0)
        .U32(2)
        .File("d/one", 48, 0, 0)
        .File("d/two", 48, 0, 0)
        .U32(1)
        .File("three", 48, 0, 0);
    std::string bytes = BuildVolume("", table.Bytes());
    // The search includes the terminator, and adding the name's 5 characters lands on it.
    const std::size_t terminator = bytes.find(std::string("d/two") + '\0') + 5;
    bytes[terminator] = 7;
    EXPECT_EQ(OpenBytes(bytes), "E: Invalid string terminator! (#7)\n");
    EXPECT_TRUE(volume_.IsOpen());
    // d/ was incomplete, so neither it nor d/one stays; three was never read.
    EXPECT_EQ(Names(), std::vector<std::string>{""});

    // Built again, because the first damage is still in the old bytes. This time d/ is complete
    // before the error comes, so it stays with both its files.
    bytes = BuildVolume("", table.Bytes());
    const std::size_t threeTerminator = bytes.rfind(std::string("three") + '\0') + 5;
    bytes[threeTerminator] = 7;
    EXPECT_EQ(OpenBytes(bytes), "E: Invalid string terminator! (#7)\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "d/", "d/one", "d/two"}));
    EXPECT_EQ(volume_.Root().Attributes, kDir);
}

TEST_F(ReaderTest, StringLengthsReadExactlyTheirBytes) {
    // A one-byte name reads 4 + 1 + 1 bytes; an empty comment reads 4 and no terminator.
    ByteWriter table;
    // An empty comment followed by another entry shows the point: a terminator wrongly read for x
    // would shift the whole record of y by one byte.
    table.Directory("", 0).U32(2).File("x", 48, 0, 0, kFile, 0, "").File("y", 48, 0, 0, kFile, 0, "c");
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "x", "y"}));
    EXPECT_EQ(volume_.Root().Items(1).Comment, "c");
}

TEST_F(ReaderTest, AbsurdStringLengthIsAShortReadWithoutAllocating) {
    ByteWriter table;
    table.Directory("", 0).U32(1).File("abc", 48, 0, 0);
    std::string bytes = BuildVolume("", table.Bytes());
    // The 4-byte length stands right before the name. The value put there is 4294967280 in
    // decimal, and what can be read is the rest of the file after the length field.
    const std::size_t lengthAt = bytes.find("abc") - 4;
    PatchU32(bytes, lengthAt, 0xFFFFFFF0u);
    const std::size_t remaining = bytes.size() - lengthAt - 4;
    EXPECT_EQ(OpenBytes(bytes), "E: Read only " + std::to_string(remaining) +
                                    " of 4294967280 requested bytes! (0x00000000)\n"
                                    "E: Failed to read string data!\n");
    EXPECT_TRUE(volume_.IsOpen());
    EXPECT_EQ(volume_.Root().Count(), 0);
}

TEST_F(ReaderTest, HugeCountsEndAtTheEndOfTheFile) {
    ByteWriter directories;
    // After "a" only the 4 bytes of the volume comment's length are left, too few for another
    // entry header. Reading stops there, and "a" stays although its list claimed over four billion
    // entries.
    directories.Directory("", 0xFFFFFFFFu).File("a", 48, 0, 0);
    ByteWriter files;
    files.Directory("", 0).U32(0xFFFFFFFFu).File("a", 48, 0, 0);
    for (const ByteWriter* table : {&directories, &files}) {
        EXPECT_EQ(OpenBytes(BuildVolume("", table->Bytes())), "E: Read only 4 of 36 requested bytes! (0x00000000)\n");
        EXPECT_EQ(Names(), (std::vector<std::string>{"", "a"}));
    }
}

// The most address space the process has held so far, from the kernel.
std::uint64_t PeakAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line gives kilobytes. stoull skips the blanks after the colon and stops before the
        // unit. Without such a file or line the answer is 0.
        if (line.rfind("VmPeak:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// Each directory record stands in its parent's file list, which claims more
// files than the rest of the table could hold. Room made for every such list
// at once adds up to a terabyte here, and past what a process can map for
// larger tables.
TEST_F(ReaderTest, NestedHugeFileListsEndWithoutExhaustingMemory) {
    ByteWriter table;
    table.Directory("", 0).U32(0xFFFFFFFFu);
    for (int depth = 0; depth < 100000; ++depth) table.Directory("d/", 0).U32(0xFFFFFFFFu);
    const std::string bytes = BuildVolume("", table.Bytes());
    // Taken once the table is built, so its memory is already counted. The peak never falls, and
    // the difference is therefore what opening the volume added, which must stay below 1 GiB.
    const std::uint64_t before = PeakAddressSpace();
    EXPECT_EQ(OpenBytes(bytes), "E: Read only 4 of 36 requested bytes! (0x00000000)\n");
    // No d/ is ever completed, so none is attached and the root stands alone.
    EXPECT_EQ(Names(), (std::vector<std::string>{""}));
    EXPECT_LT(PeakAddressSpace() - before, std::uint64_t{1} << 30);
}

TEST_F(ReaderTest, EntryWarningsNameTheEntryAndKeepIt) {
    ByteWriter table;
    table.Directory("", 0).U32(3);
    table.File("u1", 48, 0, 0, kFile, 0, "", 5);
    // 0x20 for archive plus the unknown bit gives 0x00100020. One entry may draw several warnings,
    // here for the missing bit and for the extra one.
    table.File("flags", 48, 0, 0, AttrArchive | 0x00100000);
    // Marked compressed, yet its stored and full sizes are equal. It counts as not compressed, and
    // the 2 that passes silently for b.bin in SmallVolume() is unexpected here.
    table.File("raw", 48, 4, 4, kFile | AttrCompressed, 2);
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())),
              "W: Unexpected value in Entry.Unknown1 (0x00000005 - \"u1\")\n"
              "W: Attribute \"virtual\" not set (0x00100020 - \"flags\")\n"
              "W: Unsupported flags in attributes (0x00100020 - \"flags\")\n"
              "W: Unexpected value in Entry.Unknown2 (0x00000002 - \"raw\")\n");
    EXPECT_EQ(volume_.Root().Count(), 3);
    EXPECT_FALSE(volume_.Root().Items(2).IsCompressed());
}

// The checks run when an entry is complete: d/f first, then d/, then the root, although their
// headers stand in the file in the opposite order.
TEST_F(ReaderTest, ADirectorysOwnChecksComeAfterItsSubtree) {
    ByteWriter table;
    table.EntryHeader(kDir, 0, 0, 0, 1).Str("").U32(1);
    table.Directory("d/", 0, AttrDirectory | AttrCompressed | AttrNoCompression).U32(1);
    table.File("d/f", 48, 0, 0, AttrArchive);
    table.U32(0);
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())),
              "W: Attribute \"virtual\" not set (0x00000020 - \"d/f\")\n"
              "W: Attribute \"virtual\" not set (0x00040810 - \"d/\")\n"
              "W: Attributes \"compressed\" and \"no compression\" set (0x00040810 - \"d/\")\n"
              "W: Unexpected value in Entry.Unknown0 (0x0000000000000001 - \"\")\n");
}

TEST_F(ReaderTest, RecordsOfEitherKindInEitherList) {
    ByteWriter table;
    // The root's directory list holds a file, and its file list a directory. The attributes decide
    // what a record is, not the list it stands in.
    table.Directory("", 1).File("first", 48, 0, 0).U32(1).Directory("second/", 0).U32(0);
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "first", "second/"}));
}

TEST_F(ReaderTest, DeepNestingIsReadWithoutRecursion) {
    constexpr int kDepth = 200000;
    ByteWriter table;
    table.Directory("", 1);
    for (int i = 0; i < kDepth; ++i) table.Directory("d/", 1);
    table.Directory("d/", 0).U32(0);
    // One file count for each of the kDepth outer directories and one for the root; the innermost
    // wrote its own above. Together with the root that makes kDepth + 2 directories.
    for (int i = 0; i <= kDepth; ++i) table.U32(0);
    EXPECT_EQ(OpenBytes(BuildVolume("", table.Bytes())), "");
    EXPECT_EQ(CountEntries(volume_.Root()).Directories, kDepth + 2);

    // The same table cut short ends with one error and a root alone.
    const std::string cut = BuildVolume("", table.Bytes().substr(0, table.Bytes().size() - 1000));
    EXPECT_NE(OpenBytes(cut).find("E: "), std::string::npos);
    EXPECT_EQ(volume_.Root().Count(), 0);
    volume_.Close();
}

TEST_F(ReaderTest, EveryTruncationIsReportedAndNeverCrashes) {
    const std::string whole = SmallVolume();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string messages = OpenBytes(whole.substr(0, length));
        SCOPED_TRACE(length);
        // Cutting only into the volume comment leaves the table whole: a warning.
        const bool tableWhole = length + 4 >= whole.size();
        // The last 4 bytes are the empty comment's length. Any shorter cut reaches the table, the
        // data or the header and must give an error.
        EXPECT_NE(messages.find(tableWhole ? "W: " : "E: "), std::string::npos);
        if (!volume_.IsOpen()) {
            EXPECT_EQ(volume_.Root().Attributes, 0u);
        }
    }
}

TEST_F(ReaderTest, ASecondOpenEmptiesTheFirstTreeFirst) {
    OpenBytes(SmallVolume());
    ASSERT_EQ(volume_.Root().Count(), 2);
    bool treeWasEmpty = false;
    // The handler runs while Open() is still working, so it sees the tree at the moment of the
    // error. The flag also stays false if no message comes at all.
    volume_.OnMessage = [&](TR3PakMessageKind, const std::string&) {
        treeWasEmpty = volume_.Root().Count() == 0 && volume_.Root().Attributes == 0;
    };
    volume_.Open((dir_ / "missing.pak").string());
    EXPECT_TRUE(treeWasEmpty);
    EXPECT_FALSE(volume_.IsOpen());
}

TEST_F(ReaderTest, AnOpenVolumeCannotBeLockedForWriting) {
    OpenBytes(SmallVolume());
    // Windows refuses even the open to write; POSIX, the lock.
    FileHandle other = test::OpenToReadAndWrite(path_);
    // An open that fails counts as refused, and the lock is then not tried. Both handles belong to
    // this process, so the lock has to hold between handles, not just between processes.
    EXPECT_FALSE(other.IsValid() && test::LockForWriting(other.Get()));
    volume_.Close();
    // Where the first open was refused there is no handle to lock with yet; elsewhere the one from
    // before is used again.
    if (!other.IsValid()) other = test::OpenToReadAndWrite(path_);
    ASSERT_TRUE(other.IsValid());
    EXPECT_TRUE(test::LockForWriting(other.Get()));
}

TEST_F(ReaderTest, AVolumeLockedForWritingIsInUse) {
    test::WriteFile(path_, SmallVolume());
    FileHandle writer = test::OpenToReadAndWrite(path_);
    ASSERT_TRUE(test::LockForWriting(writer.Get()));
    // The open has to fail rather than wait, since the writer holds its lock until the test ends.
    // Code 0x0B is EAGAIN on Linux.
    EXPECT_EQ(test::Render(test::OpenAndCollect(volume_, path_.string())),
              "E: Failed to open the volume for read access! (0x0000000B)\n");
}

}  // namespace
}  // namespace zendrel
