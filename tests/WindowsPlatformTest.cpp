// What only Windows has: attribute bits, creation times, sharing modes,
// names the system refuses, names that differ only in case.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "TestSupport.h"
#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "platform/windows/WindowsError.h"

namespace zendrel {
namespace {

// The tests fill this with braces, so the order of the fields matters: name, content, attributes,
// then creation, access and last write.
struct TimedFile {
    std::string Name;
    std::string Content;
    std::uint32_t Attributes = AttrVirtual | AttrArchive;
    FILETIME Creation = 0;
    FILETIME Access = 0;
    FILETIME Write = 0;
};

// One folder of files, stored raw, with all three times.
std::string VolumeOfTimedFiles(const std::vector<TimedFile>& files) {
    test::ByteWriter table;
    // Names go into the root's list as they stand, so "sub/nul.txt" is one file record with a
    // slash in it and has no folder record.
    table.Directory("", 0).U32(static_cast<std::uint32_t>(files.size()));
    std::string data;
    for (const TimedFile& file : files) {
        // The record is written field by field because ByteWriter::File takes no creation or
        // access time. The sizes are equal as the content is raw. The offset counts the content
        // gathered so far, so after one 7-byte file the next starts at kHeaderSize + 7; the
        // content must therefore be added only after its record.
        table.EntryHeader(file.Attributes, file.Creation, file.Access, file.Write)
            .U64(kHeaderSize + data.size())
            .U64(file.Content.size())
            .U64(file.Content.size())
            .U32(0)
            .U32(0)
            .Str(file.Name)
            .Str("");
        data += file.Content;
    }
    return test::BuildVolume(data, table.Bytes());
}

// Joins the two halves of Windows' own structure into the program's single number of 100 ns steps.
// The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
FILETIME FileTimeOf(const ::FILETIME& time) {
    return (static_cast<FILETIME>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Wine keeps no creation time apart from the last write on Linux's file
// systems, and shows every file with the archive bit: what only Windows
// itself can show is checked there alone.
using test::UnderWine;

// Read-only files would keep the temporary folder from being removed.
void MakeAllWritable(const std::filesystem::path& root) {
    // FILE_ATTRIBUTE_NORMAL, set alone, clears the read-only, hidden and system bits together.
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        ::SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Extracts volumes made in memory into "root" below a temporary folder. The sink gathers warnings
// over the whole test, so a second Extract adds to those of the first.
class WindowsExtractionTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the files are writable by the time dir_
    // goes.
    ~WindowsExtractionTest() override { MakeAllWritable(dir_.Path()); }

    // A failed ASSERT_EQ leaves only this function, not the test that called it. The volume must
    // open without a single message, so that whatever the sink holds afterwards comes from the
    // extraction.
    void Extract(const std::string& volume) {
        test::WriteFile(volumePath_, volume);
        TR3PakVolume reader;
        ASSERT_EQ(test::Render(test::OpenAndCollect(reader, volumePath_.string())), "");
        EntryExtractor(volumePath_.string(), root_.string(), codes_, sink_).Extract(reader.Root());
    }

    // Must stay the first member: the two paths below are made from it, and it is destroyed after
    // everything that uses the folder.
    test::TempDir dir_;
    std::filesystem::path volumePath_ = dir_ / "v.pak";
    std::filesystem::path root_ = dir_ / "root";
    CodePage codes_{"windows-1252"};
    test::RecordingSink sink_;
};

TEST_F(WindowsExtractionTest, EachAttributeBitAndTimeReachesTheFile) {
    struct Case {
        const char* name;
        std::uint32_t attributes;  // of the entry, less AttrVirtual
        DWORD bits;                // the file's, of 0x27
    };
    // 0x27 is read-only (0x01), hidden (0x02), system (0x04) and archive (0x20). Each bit is tried
    // alone to show that it maps to its own counterpart, then all four together.
    const Case cases[] = {
        {"none.txt", 0, 0},
        {"readonly.txt", AttrReadOnly, FILE_ATTRIBUTE_READONLY},
        {"hidden.txt", AttrHidden, FILE_ATTRIBUTE_HIDDEN},
        {"system.txt", AttrSystem, FILE_ATTRIBUTE_SYSTEM},
        {"archive.txt", AttrArchive, FILE_ATTRIBUTE_ARCHIVE},
        {"all.txt", 0x27, 0x27},
        // Only 0x27 travels: not the compressed or deleted bits of the volume.
        {"volume-bits.txt", AttrArchive | 0x40000, FILE_ATTRIBUTE_ARCHIVE},
    };
    // Three different times, so that a mix-up of two of them shows. Each has a fraction of a
    // second: 1234567 steps of 100 ns are 0.1234567 s, and a time kept only to the second would
    // fail.
    const FILETIME creation = 128000000000000000ULL + 1234567;
    const FILETIME access = 129000000000000000ULL + 7654321;
    const FILETIME write = 130000000000000000ULL + 1111111;
    std::vector<TimedFile> files;
    for (const Case& c : cases) files.push_back({c.name, "content", AttrVirtual | c.attributes, creation, access, write});
    Extract(VolumeOfTimedFiles(files));
    EXPECT_EQ(sink_.Warnings, std::vector<std::string>{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = root_ / c.name;
        // The mask drops bits the system sets by itself; a file with no other attribute, for one,
        // is shown as FILE_ATTRIBUTE_NORMAL, which lies outside 0x27.
        const DWORD shown = ::GetFileAttributesW(path.c_str()) & 0x27;
        // Under Wine the archive bit is taken out of both sides, or none.txt would fail for a bit
        // nobody set.
        EXPECT_EQ(UnderWine() ? shown & ~DWORD{FILE_ATTRIBUTE_ARCHIVE} : shown,
                  UnderWine() ? c.bits & ~DWORD{FILE_ATTRIBUTE_ARCHIVE} : c.bits);
        // The comparison above says nothing of the archive bit under Wine, so it is required here
        // wherever the entry has it.
        if ((c.bits & FILE_ATTRIBUTE_ARCHIVE) != 0) {
            EXPECT_NE(shown & FILE_ATTRIBUTE_ARCHIVE, 0u);
        }
        // FILE_READ_ATTRIBUTES is enough to ask for the times and does not touch the content.
        const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ::FILETIME times[3];
        ASSERT_TRUE(::GetFileTime(file, &times[0], &times[1], &times[2]));
        ::CloseHandle(file);
        if (!UnderWine()) {
            EXPECT_EQ(FileTimeOf(times[0]), creation);
        }
        EXPECT_EQ(FileTimeOf(times[1]), access);
        EXPECT_EQ(FileTimeOf(times[2]), write);
        // Read after the times, because reading the content may move the access time that was just
        // compared.
        EXPECT_EQ(test::ReadFile(path), "content");
    }
}

// A read-only, hidden or system target is overwritten and then has the
// entry's bits, as an extraction over an earlier one must.
TEST_F(WindowsExtractionTest, AProtectedTargetIsOverwritten) {
    // The two kinds are refused differently: a read-only file cannot be opened for writing at all,
    // while a hidden or system file refuses to be created anew over itself unless the same bits
    // are given. Both rounds use the same target, so the second starts from the file the first one
    // left.
    for (const DWORD earlier : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        SCOPED_TRACE(earlier);
        const std::filesystem::path target = root_ / "a.txt";
        test::WriteFile(target, "earlier");
        ASSERT_TRUE(::SetFileAttributesW(target.c_str(), earlier));
        Extract(VolumeOfTimedFiles({{"a.txt", "new", AttrVirtual | AttrArchive}}));
        EXPECT_EQ(test::ReadFile(target), "new");
        // 0x07 is read-only, hidden and system: none of the earlier bits may survive, as the entry
        // has none of them.
        EXPECT_EQ(::GetFileAttributesW(target.c_str()) & 0x07, 0u);
        // The target alone is left, with no temporary file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
    }
}

TEST_F(WindowsExtractionTest, NamesWindowsCannotTakeAreSkippedAndNothingIsWritten) {
    // Device names in any letter case and below a folder, a stream, a trailing dot and space, and
    // forbidden characters. The good entry comes last, so it also shows that the extraction goes
    // on after the skips.
    const char* hostile[] = {"CON", "sub/nul.txt", "Com1.dat", "b.txt:stream", "c.", "d ", "e?f", "g<h", "sub2/i|j"};
    std::vector<TimedFile> files;
    for (const char* name : hostile) files.push_back({name, "x"});
    files.push_back({"ok.txt", "fine"});
    Extract(VolumeOfTimedFiles(files));
    ASSERT_EQ(sink_.Warnings.size(), std::size(hostile));
    // One warning for each name, in the volume's order, which is why the index pairs them. Only
    // the ending is compared, as the reason differs from name to name.
    for (std::size_t i = 0; i < std::size(hostile); ++i) {
        EXPECT_TRUE(sink_.Warnings[i].ends_with(", entry skipped. (" + std::string(hostile[i]) + ")"))
            << sink_.Warnings[i];
    }
    std::vector<std::string> found;
    // The walk starts above root, so a file that landed beside it would show too. That sub, sub2
    // and b.txt are absent proves that a skipped entry leaves no folder behind and that the
    // stream's name did not create its base file.
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path())) {
        found.push_back(std::filesystem::relative(item.path(), dir_.Path()).generic_string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"root", "root/ok.txt", "v.pak"}));
}

TEST_F(WindowsExtractionTest, ASecondEntryThatDiffersOnlyInCaseIsSkipped) {
    // To Windows both names are one file, so writing the second would destroy the first. The
    // earlier entry wins.
    Extract(VolumeOfTimedFiles({{"a.txt", "first"}, {"A.TXT", "second"}}));
    EXPECT_EQ(test::ReadFile(root_ / "a.txt"), "first");
    ASSERT_EQ(sink_.Warnings.size(), 1u);
    EXPECT_TRUE(sink_.Warnings[0].ends_with("entry skipped. (A.TXT)")) << sink_.Warnings[0];
}

// Writes from offset 0 on each call, so a second call would overwrite the first instead of adding
// to it.
void WriteAll(ReplacingFile& file, const std::string& bytes) { WriteAt(file.Fd(), bytes.data(), bytes.size(), 0, file.Target()); }

TEST(WindowsReplacingFileTest, AReadOnlyTargetIsReplaced) {
    using Permissions = ReplacingFile::Permissions;
    // The read-only bit must not stop the replacement in either mode. KeepExisting then carries it
    // over to the new file, while OfNewFile drops it.
    for (const Permissions permissions : {Permissions::OfNewFile, Permissions::KeepExisting}) {
        test::TempDir dir;
        const std::filesystem::path target = dir / "t.pak";
        test::WriteFile(target, "old");
        ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
        {
            // The inner block ends the object before the folder is counted, so the count of one
            // covers whatever its destructor does.
            ReplacingFile file(target.string(), ReplacingFile::Flush::BeforeRename, permissions);
            WriteAll(file, "new");
            EXPECT_EQ(file.Commit(), ReplacingFile::Outcome::Replaced);
        }
        EXPECT_EQ(test::ReadFile(target), "new");
        const bool readOnly = (::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
        EXPECT_EQ(readOnly, permissions == Permissions::KeepExisting);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
        // After the KeepExisting round the file is read-only again, which would keep this round's
        // folder from being removed.
        MakeAllWritable(dir.Path());
    }
}

TEST(WindowsReplacingFileTest, AVolumeOpenForReadingIsNotReplaced) {
    test::TempDir dir;
    const std::filesystem::path target = dir / "t.pak";
    test::WriteFile(target, "old");
    {
        // Held until the block ends; its sharing mode is what refuses the replacement.
        const FileHandle reading = OpenSharedRead(target.string());
        // Construction, writing and Commit all stand inside the try, so the test does not depend
        // on which of them meets the refusal.
        try {
            ReplacingFile file(target.string());
            WriteAll(file, "new");
            file.Commit();
            FAIL() << "a volume open for reading was replaced";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), target.string() + ": cannot create: file is in use");
        }
    }
    // The refused attempt must leave both the old content and a folder without a temporary file.
    EXPECT_EQ(test::ReadFile(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// While this program reads a volume, nobody writes it: the build that
// would replace it, or another program, is refused.
TEST(WindowsFileHandleTest, AVolumeOpenForReadingCannotBeWritten) {
    test::TempDir dir;
    const std::filesystem::path path = dir / "v.pak";
    test::WriteFile(path, "volume");
    const FileHandle reading = OpenSharedRead(path.string());
    // The writer itself offers to share reading and writing, so the refusal can come only from the
    // reader's handle, which does not share writing.
    const HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    // Reading stays shared: a second reader is let in while the first is still open.
    const FileHandle second = OpenSharedRead(path.string());
    EXPECT_TRUE(second.IsValid());
}

// What tells a file found unchanged from one that must not be touched now.
TEST(WindowsFileHandleTest, AFileOpenForReadingIsLockedElsewhere) {
    test::TempDir dir;
    test::WriteFile(dir / "v.pak", "volume");
    // The file is opened by name relative to this handle, so the folder must stay open through
    // both rounds.
    const FileHandle folder = OpenFolder(dir.Path().string());
    ASSERT_TRUE(folder.IsValid());
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "open for reading" : "not open");
        // Declared outside the if so that the handle lives until the lock is asked about; in the
        // first round it holds no file.
        FileHandle reader;
        if (reading) reader = OpenSharedRead((dir / "v.pak").string());
        const FileHandle found = OpenExistingAt(folder.Get(), "v.pak");
        ASSERT_TRUE(found.IsValid());
        // The handle being asked about is open too, and the round without a reader shows that it
        // does not count against itself.
        EXPECT_EQ(IsLockedElsewhere(found.Get()), reading);
    }
}

TEST(WindowsErrorTest, SystemErrorsReadAsOnLinux) {
    struct Case {
        DWORD error;
        const char* text;
    };
    // Codes that mean the same to a user share one text: a missing file and a missing folder on
    // the way both read "No such file or directory". A sharing violation becomes the words Linux
    // has for a lock held elsewhere.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "No such file or directory"},
        {ERROR_PATH_NOT_FOUND, "No such file or directory"},
        {ERROR_ACCESS_DENIED, "Permission denied"},
        {ERROR_SHARING_VIOLATION, "Resource temporarily unavailable"},
        {ERROR_ALREADY_EXISTS, "File exists"},
        {ERROR_FILE_EXISTS, "File exists"},
        {ERROR_DISK_FULL, "No space left on device"},
        {ERROR_HANDLE_DISK_FULL, "No space left on device"},
        {ERROR_DIRECTORY, "Not a directory"},
        {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
        {ERROR_DIR_NOT_EMPTY, "Directory not empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The message is built as name, action and reason, joined by ": ", so only the last part
        // depends on the code.
        EXPECT_EQ(std::string(IoError("f", "cannot open", ErrnoOfWin32(c.error)).what()),
                  std::string("f: cannot open: ") + c.text);
    }
}

TEST(WindowsFileHandleTest, AMissingVolumeIsNamedWithTheReason) {
    test::TempDir dir;
    const std::string path = (dir / "missing.pak").string();
    // Only an IoError is caught; an exception of another type would leave the test and fail it.
    try {
        OpenSharedRead(path);
        FAIL() << "a missing file was opened";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": cannot open: No such file or directory");
    }
}

// The same bytes as iconv gives on Linux, so that volumes built on either are one.
TEST(WindowsCodePageTest, ConversionsAgreeWithIconv) {
    struct Case {
        const char* codePage;
        std::string bytes;
        std::optional<std::string> utf8;  // none where a byte is undefined
    };
    // Names are taken in any letter case and in their "cp" form. The five bytes windows-1252
    // leaves undefined must give no value, though Windows' own conversion turns them into control
    // characters; in ISO-8859-1 the byte 0x81 is defined and does become one. The letter U+0416
    // has a different byte in each Cyrillic page, so a mix-up of pages shows.
    const Case cases[] = {
        {"windows-1252", "caf\xE9", "caf\xC3\xA9"},
        {"WINDOWS-1252", "\x80", "\xE2\x82\xAC"},
        {"windows-1252", "\x81", std::nullopt},
        {"cp1252", "\x8D", std::nullopt},
        {"windows-1252", "\x8F", std::nullopt},
        {"windows-1252", "\x90", std::nullopt},
        {"windows-1252", "\x9D", std::nullopt},
        {"windows-1251", "\xC6", "\xD0\x96"},
        {"windows-1251", "\x98", std::nullopt},
        {"CP866", "\x86", "\xD0\x96"},
        {"koi8-r", "\xF6", "\xD0\x96"},
        {"ISO-8859-1", "\x81", "\xC2\x81"},
        {"iso-8859-5", "\xB6", "\xD0\x96"},
        {"UTF-8", "\xD0\x96", "\xD0\x96"},
        {"UTF-8", "\xD0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + c.bytes);
        const CodePage codes(c.codePage);
        EXPECT_EQ(codes.ToUtf8(c.bytes), c.utf8);
        // The way back is tried only where there was a way there, and must give the very bytes it
        // started from.
        if (c.utf8) {
            EXPECT_EQ(codes.FromUtf8(*c.utf8), c.bytes);
        }
    }
}

TEST(WindowsCodePageTest, CharactersACodePageLacksAreRefused) {
    // One character without a byte refuses the whole text; nothing is replaced by a question mark
    // or a similar letter.
    const CodePage codes("windows-1252");
    EXPECT_EQ(codes.FromUtf8("\xD0\x96"), std::nullopt);  // Ж: no best fit
    EXPECT_EQ(codes.FromUtf8("\xC2\x81"), std::nullopt);  // the C1 control where 0x81 is undefined
    EXPECT_EQ(codes.FromUtf8("a\xC4\x81"), std::nullopt);  // ā would fit as a
    try {
        // The constructor itself refuses the name, so no CodePage exists that would fail only at
        // its first conversion.
        CodePage unknown("klingon-1");
        FAIL() << "an unknown code page was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "unknown code page: klingon-1");
    }
}

}  // namespace
}  // namespace zendrel
