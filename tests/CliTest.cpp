/*
 * Runs the built r3pak program as a separate process and pins down its command line: the text on
 * standard output and standard error, the exit status and the files left behind. A typical test
 * puts together the bytes of a volume in memory, or lets r3pak create one, saves it in the
 * fixture's temporary folder, starts the program there and compares the result. The tables made
 * here hold absolute positions, so the layout matters throughout: a 48-byte header, then the data
 * blocks, then the file table. Exit statuses carry meaning across the tests: 0 for nothing to
 * report, 1 for warnings, 2 for an error, 3 for a usage error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "Version.h"

namespace zendrel {
namespace {

using test::ByteWriter;
using test::RunResult;

// The attributes of an ordinary uncompressed file, which the long listing shows as "VA". Tests add
// further flags to it with |, such as AttrCompressed or AttrDeleted.
constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;
// A FILETIME counts units of 100 ns, so the last seven digits, 0700000, are the fraction of a
// second: the long listing prints it as ",070" and the JSON form as ".0700000Z".
constexpr FILETIME k2006 = 128052219090700000ULL;  // 2006-10-13 14:05:09,070

// Gives the tests a working folder and the means to fill it and run r3pak in it. gtest builds a
// new fixture object for each test, so files made by one test are not seen by the next, and names
// such as "game.pak" can be used again.
class CliTest : public ::testing::Test {
protected:
    // Puts the program's path in front of the arguments and runs it with dir_ as the current
    // folder. Relative names in a test therefore mean files in dir_, and messages repeat them just
    // as they were given, as in "Error: nosuch.p00: ...".
    RunResult R3pak(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), R3PAK_BINARY);
        return test::Run(arguments, dir_.Path());
    }

    // Writes the bytes to a file in dir_ and returns its full path, ready to be an argument. A
    // second call with the same name writes the same file again, which the loops over cases that
    // reuse one name depend on.
    std::string Volume(const std::string& name, const std::string& bytes) {
        test::WriteFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    // d/ holding a.txt, then b.txt in the root.
    std::string SmallVolume(const std::string& name = "v.pak") {
        ByteWriter table;
        // The table is written depth first: a directory record gives the number of its subfolders,
        // those follow at once, and then come the number of its files and the files themselves.
        // Here the root has 1 subfolder, d/ has 0, and U32(1) opens the one file of d/. A wrong
        // count shifts the reading of everything after it.
        table.Directory("", 1).Directory("d/", 0).U32(1);
        // Spelled out field by field because this entry needs a last write time, which the File
        // calls in these tests do not pass. Its block starts at 48, right behind the header, and
        // both sizes are 5, the length of "hello".
        table.EntryHeader(kFile, 0, 0, k2006).U64(48).U64(5).U64(5).U32(0).U32(0).Str("d/a.txt").Str("");
        // Back in the root after d/ is complete. The block starts at 53, which is 48 plus the 5
        // bytes of "hello". The read-only flag and the comment give the listing tests an "R" and a
        // string with backslashes to show.
        table.U32(1).File("b.txt", 53, 2, 2, kFile | AttrReadOnly, 0, "C:\\src\\b.txt");
        // The data is 7 bytes long, so the table starts at 48 + 7 = 55, which the info tests
        // expect as 0x37. Changing the data or a name here also moves the positions those tests
        // spell out.
        return Volume(name, test::BuildVolume("helloB!", table.Bytes()));
    }

    // The current folder of the runs started through R3pak. Some tests count the entries in it, so
    // it has to hold nothing but what the test itself put there.
    test::TempDir dir_;
};

// Compares the whole output, so an extra or a missing line fails as well. It covers the three
// results check can have: silence with 0, a warning with 1 and errors with 2.
TEST_F(CliTest, CheckPrintsTheReadersLinesAndExitStatus) {
    struct Case {
        std::string Bytes;
        std::string Out;
        int Status;
    };
    std::string warned = test::EmptyVolume();
    // Position 8 of the header is the field reported as Header.Unknown1. A value of 1 there draws
    // a warning, and the volume still opens.
    test::PatchU64(warned, 8, 1);
    std::string rejected = test::EmptyVolume();
    // Overwrites the low half of the 8-byte signature. Read in little-endian order, the bytes 01
    // 00 00 00 "R3V0" give 0x3056335200000001, the number in the expected message.
    test::PatchU32(rejected, 0, 1);
    const Case cases[] = {
        {test::EmptyVolume(), "", 0},
        {warned, "Warning: Unexpected value in Header.Unknown1 (0x0000000000000001)\n", 1},
        {rejected, "Error: Invalid volume signature! (0x3056335200000001)\n", 2},
        {"0123456789",
         "Error: Read only 10 of 48 requested bytes! (0x00000000)\n"
         "Error: Failed to read the volume header! (0x00000000)\n",
         2},
    };
    for (const Case& c : cases) {
        const RunResult result = R3pak({"check", Volume("c.pak", c.Bytes)});
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Status, c.Status) << c.Out;
    }
    // The name is relative to dir_ and nothing has that name. The number in the message is the
    // system's error code, 2 for a file that does not exist.
    const RunResult missing = R3pak({"check", "missing.pak"});
    EXPECT_EQ(missing.Out, "Error: Failed to open the volume for read access! (0x00000002)\n");
    EXPECT_EQ(missing.Status, 2);
}

// Without --data, check does not look into the data blocks, so the same volume passes with 0 and
// fails with 2 once the blocks are read. Both runs are needed to show that the damage lies in the
// data and not in the table.
TEST_F(CliTest, CheckDataReportsDamagedBlocks) {
    const std::string volume = Volume("d.pak", test::VolumeWithADamagedStream());
    EXPECT_EQ(R3pak({"check", volume}).Status, 0);
    const RunResult result = R3pak({"check", "--data", volume});
    EXPECT_EQ(result.Status, 2);
    // rfind with a start of 0 can match at position 0 alone, so this asks whether the output
    // begins with the text. The reason inside the inner parentheses is left open, and the next
    // check looks at how the line ends.
    EXPECT_EQ(result.Out.rfind("Error: Damaged data (corrupt compressed data (", 0), 0u) << result.Out;
    EXPECT_NE(result.Out.find(" - \"bad.txt\")\n"), std::string::npos) << result.Out;
}

TEST_F(CliTest, CheckDataWarnsAboutAStreamThatReadsAsStoredData) {
    // Another writer may mark a stream as compressed although it is as long
    // as the file: it reads as stored data, so extraction gives the stream.
    const std::string content = test::ContentWhoseStreamIsAsLong();
    const std::string stream = test::ZlibCompress(content);
    // The case rests on both lengths being equal. With a stream of another length the test would
    // examine something else, so it stops here instead.
    ASSERT_EQ(stream.size(), content.size());
    ByteWriter table;
    // The arguments after the name are position, stored size, size, attributes and Unknown2. With
    // a 2 in Unknown2 the compressed entries of other tests draw no warning, but this block counts
    // as stored data, so the value is reported too and two warnings come out instead of one.
    table.Directory("", 0).U32(1).File("same.bin", 48, stream.size(), content.size(), kFile | AttrCompressed, 2);
    const std::string volume = Volume("same.pak", test::BuildVolume(stream, table.Bytes()));
    const RunResult result = R3pak({"check", "--data", volume});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out,
              "Warning: Unexpected value in Entry.Unknown2 (0x00000002 - \"same.bin\")\n"
              "Warning: Data block is a zlib stream of the file's size, but reads as stored data - \"same.bin\"\n");
}

// The check reports every block that is not what its record says; the
// extraction writes Size bytes where it can and otherwise loses only that
// entry.
TEST_F(CliTest, DamagedBlocksAreReportedAndCostExtractionOnlyTheirEntry) {
    int index = 0;
    // Each block comes with a whole volume in which the damaged bad.bin stands beside good.txt and
    // after.txt. The two intact files show that extraction goes on past the damaged entry.
    for (const test::DamagedBlock& block : test::DamagedBlocks()) {
        SCOPED_TRACE(block.Title);
        // The index goes up here, before the output folder is named, so damaged0.pak is extracted
        // to out1. What counts is that each round gets a folder of its own, or files of an earlier
        // round could satisfy the checks below.
        const std::string volume = Volume(fmt::format("damaged{}.pak", index++), block.Volume);
        const bool error = block.Kind == TR3PakMessageKind::mkError;
        RunResult result = R3pak({"check", "--data", volume});
        // A message of kind mkError has to give status 2 and another kind 1, so the kind in the
        // test data also decides which prefix the line must have.
        EXPECT_EQ(result.Status, error ? 2 : 1);
        EXPECT_EQ(result.Out.rfind((error ? "Error: " : "Warning: ") + block.Message, 0), 0u) << result.Out;
        // One damaged block may give one line and no more. A second message about the same block
        // would fail here even if the first were right.
        EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 1) << result.Out;

        const std::filesystem::path out = dir_ / fmt::format("out{}", index);
        result = R3pak({"extract", volume, "-C", out.string()});
        EXPECT_EQ(test::ReadFile(out / "good.txt"), "fine");
        EXPECT_EQ(test::ReadFile(out / "after.txt"), "fine");
        // Some damage is reported by check and still leaves something to write. The extraction
        // then ends with 0, so its status may differ from the one check gave for the same volume.
        if (block.ExtractionFails) {
            EXPECT_EQ(result.Status, 2);
            EXPECT_EQ(result.Err.rfind("Error: Cannot extract \"bad.bin\" to " + test::Below(out, "bad.bin") + ": ", 0),
                      0u)
                << result.Err;
            // The volume holds three files and one is lost, so the closing line has to say "1 of
            // 3". The leading newline in the text makes sure that it stands on a line of its own.
            EXPECT_TRUE(result.Err.ends_with("\nr3pak: 1 of 3 files not extracted\n")) << result.Err;
            // A failed entry must leave no partial file under its name.
            EXPECT_FALSE(std::filesystem::exists(out / "bad.bin"));
        } else {
            EXPECT_EQ(result.Status, 0) << result.Err;
            EXPECT_EQ(std::filesystem::file_size(out / "bad.bin"), test::ReadFile(out / "bad.bin").size());
        }
    }
}

// Like tar and unzip: every entry that can be extracted is, and the last
// line counts what is missing.
TEST_F(CliTest, ExtractGoesOnPastTheFaultsOfSingleEntries) {
    const std::string packed = test::ZlibCompress(std::string(3000, 'c'));
    std::string corrupt = packed;
    // Alters a byte behind the two bytes of the zlib header, so the stream still looks like zlib
    // at its start and fails while it is being unpacked.
    corrupt[4] = static_cast<char>(corrupt[4] ^ 0x5A);
    constexpr std::uint32_t kCompressed = kFile | AttrCompressed;
    const std::string tooLong(300, 'n');
    ByteWriter table;
    table.Directory("", 0).U32(100);
    // All but three of the 100 entries point to the same valid block at 48, so the volume stays
    // small. The three faults sit apart from each other, at 20, 50 and 70, with good entries
    // before, between and after them.
    for (int i = 0; i < 100; ++i) {
        const std::string name = fmt::format("f{:02}.txt", i);
        if (i == 20) {
            // The damaged stream lies directly behind the good one, at 48 + packed.size().
            table.File(name, 48 + packed.size(), corrupt.size(), 3000, kCompressed, 2);
        } else if (i == 50) {
            // The name is 300 characters long, too long for a part of a path, so the entry is
            // skipped with a warning before its data matters.
            table.File(tooLong, 48, 4, 4);
        } else if (i == 70) {
            // The block would start at 1 << 20 = 1048576, far behind the end of this volume, so
            // its 4 bytes cannot be read.
            table.File(name, 1 << 20, 4, 4);
        } else {
            table.File(name, 48, packed.size(), 3000, kCompressed, 2);
        }
    }
    const std::string volume = Volume("hundred.pak", test::BuildVolume(packed + corrupt, table.Bytes()));
    const RunResult result = R3pak({"extract", volume, "-C", "out"});
    EXPECT_EQ(result.Status, 2);
    std::istringstream lines(result.Err);
    std::vector<std::string> errors;
    for (std::string line; std::getline(lines, line);) errors.push_back(line);
    // Three faults and the closing count make four lines. The assertion has to stop the test, as
    // the lines below index the vector. They also fix the order: the messages follow the order of
    // the entries in the table.
    ASSERT_EQ(errors.size(), 4u) << result.Err;
    EXPECT_EQ(errors[0].rfind("Error: Cannot extract \"f20.txt\" to out/f20.txt: corrupt compressed data (", 0), 0u);
    EXPECT_EQ(errors[1], "Warning: " + std::string(test::kPartTooLong) + ", entry skipped. (" + tooLong + ")");
    EXPECT_EQ(errors[2], "Error: Cannot extract \"f70.txt\" to out/f70.txt: the volume ends before 4 bytes could be read");
    // The entry skipped with a warning counts as not extracted as well, so the total is 3 and not
    // 2, and the run ends with 2 although one of the three was no error.
    EXPECT_EQ(errors[3], "r3pak: 3 of 100 files not extracted");
    const test::FileTree files = test::FilesBelow(dir_ / "out");
    // 100 entries less the 3 faulty ones. The last one, f99.txt, is read back below to show that
    // the run reached the end of the table.
    EXPECT_EQ(files.size(), 97u);
    EXPECT_EQ(files.count("f20.txt") + files.count("f70.txt"), 0u);
    EXPECT_EQ(files.at("f99.txt").first, std::string(3000, 'c'));
}

// The root has an empty name, so it appears as the empty first line. A folder's subfolders come
// before its own files, which puts d/a.txt ahead of b.txt.
TEST_F(CliTest, ListShowsEntriesRootFirst) {
    const std::string volume = SmallVolume();
    RunResult result = R3pak({"list", volume});
    EXPECT_EQ(result.Out, "\nd/\nd/a.txt\nb.txt\n");
    EXPECT_EQ(result.Status, 0);

    result = R3pak({"list", "--long", volume});
    // Folders show 0 in both size columns. The total of 7 is 5 + 2, and the 4 entries are the
    // root, d/ and the two files.
    EXPECT_EQ(result.Out,
              "Attr              Size       Stored Last write (UTC)        Name\n"
              "VD                   0            0 <none>                  \n"
              "VD                   0            0 <none>                  d/\n"
              "VA                   5            5 2006-10-13 14:05:09,070 d/a.txt\n"
              "VRA                  2            2 <none>                  b.txt\n"
              "Total                7            7                         4 entries, 2 files\n");

    ByteWriter patchTable;
    // The mark for b.txt has no data, so position 48 is free for the one byte of c.txt. The
    // listing shows a "-" in front for the mark and counts it apart from the files: 2 entries are
    // 1 file and 1 deletion mark.
    patchTable.Directory("", 0).U32(2).File("b.txt", 48, 0, 0, kFile | AttrDeleted).File("c.txt", 48, 1, 1);
    result = R3pak({"list", "-l", Volume("p.p00", test::BuildVolume("c", patchTable.Bytes())), "-i", "*.txt"});
    EXPECT_EQ(result.Out,
              "Attr              Size       Stored Last write (UTC)        Name\n"
              "-VA                  0            0 <none>                  b.txt\n"
              "VA                   1            1 <none>                  c.txt\n"
              "Total                1            1                         2 entries, 1 file, 1 deletion mark\n");
}

TEST_F(CliTest, PatternsChooseEntriesLikeTar) {
    struct Case {
        std::vector<std::string> Patterns;
        std::string Out;
        std::string Err;
        int Status;
    };
    // A pattern that names a folder takes in what lies below it, with or without the closing
    // slash. Letter case is ignored unless --case-sensitive is given, "\\" separates like "/", and
    // -x takes away from what -i chose. A pattern that matches nothing gives a warning and status
    // 1, and "zz", given twice, is named once.
    const Case cases[] = {
        {{"-i", "d"}, "d/\nd/a.txt\n", "", 0},
        {{"-i", "D/"}, "d/\nd/a.txt\n", "", 0},
        {{"-i", "D/", "--case-sensitive"}, "", "Warning: no entry matches \"D/\"\n", 1},
        {{"-i", "*.txt", "-x", "d"}, "b.txt\n", "", 0},
        {{"-x", "*"}, "", "", 0},  // "*" matches even the root's empty name
        {{"-i", "b*", "-i", "none", "-x", "zz", "-x", "zz"},
         "b.txt\n",
         "Warning: no entry matches \"none\"\nWarning: no entry matches \"zz\"\n",
         1},
        {{"-i", "d\\a.txt"}, "d/a.txt\n", "", 0},
    };
    const std::string volume = SmallVolume();
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"list", volume};
        arguments.insert(arguments.end(), c.Patterns.begin(), c.Patterns.end());
        const RunResult result = R3pak(arguments);
        // The second element is the first pattern of a case, as the first one is a flag. It serves
        // as the label, so a new case needs at least a flag and a pattern.
        EXPECT_EQ(result.Out, c.Out) << c.Patterns[1];
        EXPECT_EQ(result.Err, c.Err) << c.Patterns[1];
        EXPECT_EQ(result.Status, c.Status) << c.Patterns[1];
    }
    // One pattern a flag: what follows is no pattern but another volume.
    const RunResult extra = R3pak({"list", volume, "-i", "d", "b.txt"});
    EXPECT_EQ(extra.Status, 2);
    EXPECT_NE(extra.Err.find("Error: b.txt: No such file or directory\n"), std::string::npos)
        << extra.Err;
}

TEST_F(CliTest, CatWritesFilesInTheOrderGiven) {
    const std::string text(3000, 'c');
    const std::string packed = test::ZlibCompress(text);
    std::string corrupt = packed;
    corrupt[4] = static_cast<char>(corrupt[4] ^ 0x5A);
    ByteWriter table;
    // The positions add up from the data written below: "hello" at 48, "B!" at 53, the good stream
    // at 55 and the damaged one right behind it. Changing any of the blocks moves those that
    // follow.
    table.Directory("", 1).Directory("d/", 0).U32(1).File("d/a.txt", 48, 5, 5);
    table.U32(3).File("b.txt", 53, 2, 2);
    table.File("packed.txt", 55, packed.size(), text.size(), kFile | AttrCompressed, 2);
    table.File("bad.txt", 55 + packed.size(), corrupt.size(), text.size(), kFile | AttrCompressed, 2);
    const std::string volume = Volume("c.pak", test::BuildVolume("helloB!" + packed + corrupt, table.Bytes()));

    struct Case {
        std::vector<std::string> Names;
        std::string Out;
        std::string Err;
        int Status;
    };
    // Names are written in the order of the arguments, and a name given twice is written twice.
    // Within one folder or pattern the order of the volume holds, so "*.txt" gives "hello" before
    // "B!"; it also reaches into d/. A wanted name that matches nothing is an error with status 2,
    // while the files found are still written; an -x without a match is a warning with 1.
    const Case cases[] = {
        {{"b.txt", "d/a.txt", "b.txt"}, "B!helloB!", "", 0},
        {{"D"}, "hello", "", 0},
        {{"-i", "*.txt", "-x", "packed.txt", "-x", "bad*"}, "helloB!", "", 0},
        {{"PACKED.TXT"}, text, "", 0},
        {{"missing.txt", "b.txt", "-i", "nor*"},
         "B!",
         "Error: no entry matches \"missing.txt\"\nError: no entry matches \"nor*\"\n",
         2},
        {{"b.txt", "-x", "never"}, "B!", "Warning: no entry matches \"never\"\n", 1},
    };
    for (const Case& c : cases) {
        // Runs every case with one thread and with four, as reading ahead must change neither the
        // output nor the messages.
        for (const char* threads : {"1", "4"}) {
            std::vector<std::string> arguments{"--threads", threads, "cat", volume};
            arguments.insert(arguments.end(), c.Names.begin(), c.Names.end());
            const RunResult result = R3pak(arguments);
            EXPECT_EQ(result.Out, c.Out) << c.Names[0] << ", " << threads;
            EXPECT_EQ(result.Err, c.Err) << c.Names[0] << ", " << threads;
            EXPECT_EQ(result.Status, c.Status) << c.Names[0] << ", " << threads;
        }
    }

    // Files read ahead on several threads still come out in the order given,
    // a large one among them streamed at its turn.
    std::vector<test::VolumeFile> many;
    std::string all;
    for (int i = 0; i < 400; ++i) {
        // Files 0 to 399 hold "<0>" to "<399>", so a swap of any two shows in the result. Number
        // 200 holds 5 << 20 = 5242880 bytes, and small files stand on both sides of it.
        many.push_back({fmt::format("m/{:03}.txt", i), i == 200 ? std::string(5 << 20, 'L') : fmt::format("<{}>", i)});
        all += many.back().Content;
    }
    const std::string manyVolume = Volume("many.pak", test::VolumeOfFiles(many));
    for (const char* threads : {"1", "4"}) {
        const RunResult result = R3pak({"--threads", threads, "cat", manyVolume, "m"});
        EXPECT_EQ(result.Status, 0) << threads << ": " << result.Err;
        // Compared inside EXPECT_TRUE so that a failure prints the length. EXPECT_EQ would print
        // both strings, each more than 5 MiB long.
        EXPECT_TRUE(result.Out == all) << threads << ": " << result.Out.size() << " bytes";
    }

    // The damaged file comes first, so finding "B!" at the end shows that cat went on to the next
    // name. What was written of bad.txt before the fault is not pinned down.
    const RunResult damaged = R3pak({"cat", volume, "bad.txt", "b.txt"});
    EXPECT_EQ(damaged.Status, 2);
    EXPECT_EQ(damaged.Err.rfind("Error: Damaged data (corrupt compressed data (", 0), 0u) << damaged.Err;
    EXPECT_EQ(damaged.Out.substr(damaged.Out.size() - 2), "B!");
    // Without a name cat refuses as a usage error, with 3, instead of writing the whole volume.
    const RunResult nothing = R3pak({"cat", volume});
    EXPECT_EQ(nothing.Status, 3);
    EXPECT_EQ(nothing.Err, "r3pak cat: name at least one file (NAME or -i PATTERN)\n");
    EXPECT_EQ(R3pak({"cat", Volume("bad.pak", "short"), "a"}).Status, 2);
}

// A file that cannot be opened at all is one line, "FILE: REASON"; a
// damaged one is what the reader found, then why nothing of it is used. Only
// check keeps the reader's own lines for the first as well.
TEST_F(CliTest, AVolumeThatDidNotOpenListsNothingAndIsNamedWithTheReason) {
    std::string signature = test::EmptyVolume();
    // As in the check test, this spoils the low half of the signature and leaves the rest of the
    // header as it was.
    test::PatchU32(signature, 0, 1);
    struct Case {
        const char* Title;
        std::string Path;
        std::string ReaderLines;
        std::string Reason;
        bool Unopenable = false;  // the file itself, not what it holds
    };
    const bool fifos = test::MakeFifo(dir_ / "fifo.pak");  // Windows has none
    // The reason depends on how far the file gets. Five bytes cannot hold the 8-byte signature, so
    // the file is no volume; 20 bytes of a real header do hold it, so the file is damaged. The
    // text file shows its first eight bytes, "Just a t", as a little-endian number:
    // 0x742061207473754A.
    const Case cases[] = {
        {"short", Volume("short.pak", "short"),
         "Error: Read only 5 of 48 requested bytes! (0x00000000)\n"
         "Error: Failed to read the volume header! (0x00000000)\n",
         "not a Ravnor III volume"},
        {"cut short", Volume("cut.pak", test::EmptyVolume().substr(0, 20)),
         "Error: Read only 20 of 48 requested bytes! (0x00000000)\n"
         "Error: Failed to read the volume header! (0x00000000)\n",
         "the file is damaged"},
        {"signature", Volume("sig.pak", signature), "Error: Invalid volume signature! (0x3056335200000001)\n",
         "not a Ravnor III volume"},
        {"text", Volume("notes.txt", "Just a text file, not a volume, though longer than a header.\n"),
         "Error: Invalid volume signature! (0x742061207473754A)\n", "not a Ravnor III volume"},
        {"damaged table", Volume("table.pak", test::EmptyVolume().substr(0, 60) + std::string(40, '\0')),
         "Error: Root entry is not a directory!\n", "the file is damaged"},
        {"missing", "nosuch.pak", "Error: Failed to open the volume for read access! (0x00000002)\n",
         "No such file or directory", true},
        // A FIFO would block the open until a writer came.
        {"fifo", (dir_ / "fifo.pak").string(), "Error: Failed to open the volume for read access! (0x0000001D)\n",
         "not a regular file", true},
        {"folder", dir_.Path().string(), "Error: Failed to open the volume for read access! (0x00000015)\n",
         "Is a directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // Where no FIFO could be made the path does not exist, and the expected message would be
        // the wrong one.
        if (c.Path == (dir_ / "fifo.pak").string() && !fifos) continue;
        const std::string named = "Error: " + c.Path + ": cannot open the volume: " + c.Reason + "\n";
        // For a path that cannot be opened at all, one short line is enough. Otherwise the
        // reader's lines come first and the line with the name and the reason follows. For
        // "sig.pak" that is the "Invalid volume signature" line, then "cannot open the volume: not
        // a Ravnor III volume".
        const std::string told = c.Unopenable ? "Error: " + c.Path + ": " + c.Reason + "\n" : c.ReaderLines + named;
        RunResult result = R3pak({"list", c.Path});
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, told);
        result = R3pak({"list", "--json", c.Path});
        EXPECT_EQ(result.Status, 2);
        // Standard output stays valid JSON even when nothing could be listed: an empty array, with
        // the failure told by the status and on standard error.
        EXPECT_EQ(result.Out, "[]\n");
        // check keeps exactly the reader's lines on its standard output.
        result = R3pak({"check", c.Path});
        EXPECT_EQ(result.Out, c.ReaderLines);
        // check uses the long form of the line for each of these paths, including those for which
        // the other commands shorten it.
        EXPECT_EQ(result.Err, named);
        EXPECT_EQ(R3pak({"info", c.Path}).Err, told);
        result = R3pak({"extract", c.Path, "-C", "out"});
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, told);
    }

    // The second volume of a chain is named too.
    const RunResult result = R3pak({"extract", SmallVolume("base.pak"), "nosuch.p00", "-C", "out"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "Error: nosuch.p00: No such file or directory\n");
}

TEST_F(CliTest, APartialTreeIsStillListed) {
    ByteWriter table;
    // The table announces two files, but behind kept.txt there is just one 32-bit value and no
    // second record. Reading fails there, and what was read before it must still be listed,
    // together with status 2.
    table.Directory("", 0).U32(2).File("kept.txt", 48, 0, 0).U32(12);
    const std::string volume = Volume("partial.pak", test::BuildVolume("", table.Bytes()));
    const RunResult result = R3pak({"list", volume});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "\nkept.txt\n");
}

TEST_F(CliTest, ListJsonCarriesEveryField) {
    const RunResult result = R3pak({"list", "--json", SmallVolume()});
    // In the JSON text each backslash of the comment is doubled, and the C++ literal doubles them
    // once more, so four here stand for one in C:\src\b.txt.
    EXPECT_NE(result.Out.find("\"comment\": \"C:\\\\src\\\\b.txt\""), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\"last_write_time\": 128052219090700000,\n"
                              "    \"last_write_time_iso\": \"2006-10-13T14:05:09.0700000Z\""),
              std::string::npos);
}

TEST_F(CliTest, CheckAndInfoSpeakJson) {
    ByteWriter table;
    // The last argument is the entry's Unknown1. Together with the header's Unknown1, set to 1
    // below, it gives one message that belongs to an entry and one that does not, and only the
    // former carries an "entry" field.
    table.Directory("", 0).U32(1).File("a.txt", 48, 0, 0, kFile, 0, "", 5);
    std::string warned = test::BuildVolume("", table.Bytes());
    test::PatchU64(warned, 8, 1);
    RunResult result = R3pak({"check", "--json", Volume("w.pak", warned)});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "{\n  \"volume\": " + nlohmann::json((dir_ / "w.pak").string()).dump() +
                  ",\n  \"messages\": [\n"
                  "    {\n      \"kind\": \"warning\",\n"
                  "      \"text\": \"Unexpected value in Header.Unknown1 (0x0000000000000001)\"\n    },\n"
                  "    {\n      \"kind\": \"warning\",\n"
                  "      \"text\": \"Unexpected value in Entry.Unknown1 (0x00000005 - \\\"a.txt\\\")\",\n"
                  "      \"entry\": \"a.txt\"\n    }\n  ],\n"
                  "  \"summary\": {\n    \"errors\": 0,\n    \"warnings\": 2,\n    \"data_checked\": false\n  },\n"
                  "  \"exit_status\": 1\n}\n");

    result = R3pak({"check", "--json", "--data", "missing.pak"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Out.find("\"kind\": \"error\",\n      \"text\": \"Failed to open the volume for read access! "
                              "(0x00000002)\"\n"),
              std::string::npos)
        << result.Out;
    // --data was asked for, but a volume that did not open has no data to look at, so data_checked
    // has to be false.
    EXPECT_NE(result.Out.find("\"data_checked\": false\n  },\n  \"exit_status\": 2\n}"), std::string::npos);

    result = R3pak({"info", "--json", SmallVolume()});
    EXPECT_EQ(result.Status, 0);
    // The positions follow from SmallVolume: the table starts at 48 + 7 = 55, and 0x37 in unknown3
    // is the same number. The directories are the root and d/, and the bytes are 5 + 2.
    EXPECT_EQ(result.Out,
              "{\n  \"kind\": \"base\",\n  \"version\": 0,\n  \"signature\": \"R3V0\",\n"
              "  \"unknown1\": \"0x0000000000000000\",\n"
              "  \"unknown2\": \"0x100067F800000001\",\n  \"unknown3\": \"0x0000000000000037\",\n"
              "  \"file_table\": 55,\n  \"comment\": 333,\n  \"directories\": 2,\n  \"files\": 2,\n"
              "  \"deletions\": 0,\n"
              "  \"bytes\": 7\n}\n");
}

// The manual page is made for the Debian package only, not in the Windows build.
#ifndef _WIN32
// Every key of the objects in a JSON document, at any depth.
void CollectKeys(const nlohmann::json& value, std::set<std::string>& keys) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            keys.insert(key);
            CollectKeys(item, keys);
        }
    } else if (value.is_array()) {
        for (const auto& item : value) CollectKeys(item, keys);
    }
}

// r3pak(1)'s JSON OUTPUT names each field list, check, info and diff print:
// of one volume and of a chain, a folder against a chain, with the fields
// that only some entries and messages have.
TEST_F(CliTest, ManualPageNamesEveryJsonField) {
    const std::string page = test::ReadFile(R3PAK_MANUAL_PAGE);
    const std::size_t start = page.find("\n.SH JSON OUTPUT\n");
    ASSERT_NE(start, std::string::npos);
    // The section runs to the next .SH heading. The search starts one behind start so as not to
    // find the section's own heading again. If no heading follows, the length becomes larger than
    // the text, and substr stops at the end of the page.
    const std::string section = page.substr(start, page.find("\n.SH ", start + 1) - start);
    EXPECT_NE(section.find("only add fields"), std::string::npos);
    for (const char* command : {"list", "check", "info", "diff"}) {
        // Hyphens are written as "\-" in the source of a manual page, so "--json" has to be looked
        // for as "\-\-json".
        EXPECT_NE(section.find(std::string("\n.SS ") + command + " \\-\\-json\n"), std::string::npos) << command;
    }

    // "new" differs from "old" in both ways a patch can express: a.txt has other content and b.txt
    // is missing. The patch made from it therefore holds a changed file and a deletion mark, which
    // bring out the fields for those.
    std::filesystem::create_directories(dir_ / "old");
    std::filesystem::create_directories(dir_ / "new");
    test::WriteFile(dir_ / "old/a.txt", "a");
    test::WriteFile(dir_ / "old/b.txt", "b");
    test::WriteFile(dir_ / "new/a.txt", "aa");
    ASSERT_EQ(R3pak({"create", "-q", "old", "-o", "base.pak"}).Status, 0);
    ASSERT_EQ(R3pak({"create", "-q", "new", "--base", "base.pak", "-o", "base.p00"}).Status, 0);
    ByteWriter table;
    table.Directory("", 0).U32(1).File("a.txt", 48, 0, 0, kFile, 0, "", 5);
    std::string warned = test::BuildVolume("", table.Bytes());
    test::PatchU64(warned, 8, 1);
    Volume("w.pak", warned);

    std::set<std::string> printed;
    // The volumes with "+" between them form one side of a diff. The commands are chosen so that
    // together they print the optional fields looked for at the end; a command that gains a field
    // needs a run here that shows it.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"list", "--json", SmallVolume()},
             {"list", "--json", "--deleted", "base.pak", "base.p00"},
             {"check", "--json", "w.pak"},
             {"check", "--json", "--data", "base.pak", "base.p00"},
             {"info", "--json", "base.pak"},
             {"info", "--json", "base.pak", "base.p00"},
             {"diff", "--json", "base.pak", "base.pak+base.p00"},
             {"diff", "--json", "old", "base.pak+base.p00"},
         }) {
        const RunResult result = R3pak(command);
        // The runs on w.pak end with a warning status, so the status is not compared. An empty
        // standard error is what they have in common.
        EXPECT_EQ(result.Err, "") << command[0];
        std::set<std::string> keys;
        CollectKeys(nlohmann::json::parse(result.Out), keys);
        EXPECT_FALSE(keys.empty()) << command[0] << result.Out;
        for (const std::string& key : keys) {
            // Field names are set in bold in the page, so the key is looked for between \fB and
            // \fR. A plain mention of the word in a sentence does not count.
            EXPECT_NE(section.find("\\fB" + key + "\\fR"), std::string::npos) << command[0] << ": " << key;
        }
        // merge moves keys over from the local set, so it has to come after the loop that reads
        // them.
        printed.merge(keys);
    }
    // These appear only for some entries and messages. Without this check, a run that stopped
    // printing them would let the test pass without having compared them with the page.
    for (const char* optional : {"entry", "volume", "deletions", "old_volume", "new_last_write_time_iso"}) {
        EXPECT_TRUE(printed.contains(optional)) << optional;
    }
}
#endif

// The exit statuses are told once, in r3pak --help; each command's help
// points there.
TEST_F(CliTest, EveryHelpShowsTheCommonOptionsAndWhereTheExitStatusesAre) {
    const char* const statuses[] = {"0    nothing to report", "1    warnings only", "2    an error",
                                    "3    a usage error", "130  stopped by a signal"};
    for (const char* command : {"check", "list", "cat", "info", "extract", "create", "mount", "diff", "conflicts"}) {
        const RunResult help = R3pak({command, "--help"});
        EXPECT_EQ(help.Status, 0) << command;
        for (const char* wanted : {"--codepage CODEPAGE", "--threads N", "-q, --quiet", "--version", "-h, --help"}) {
            EXPECT_NE(help.Out.find(wanted), std::string::npos) << command << ": " << wanted;
        }
        EXPECT_TRUE(help.Out.ends_with("\n\nExit status: see r3pak --help.\n")) << help.Out;
        // The search must fail here: a command's help that repeats one of these lines would be a
        // second place to keep up to date. The same lines are looked for in the general help
        // further down.
        for (const char* status : statuses) EXPECT_EQ(help.Out.find(status), std::string::npos) << command;
    }
    EXPECT_NE(R3pak({"list", "--help"}).Out.find("R read-only"), std::string::npos);
    // The volumes repeat, the mount point does not.
    if (test::kMounts) {
        EXPECT_NE(R3pak({"mount", "--help"}).Out.find("Usage: r3pak mount VOLUME... MOUNTPOINT [OPTION ...]\n"),
                  std::string::npos);
    }
    EXPECT_NE(R3pak({"diff", "--help"}).Out.find("\n  OLD  "), std::string::npos);
    const std::string help = R3pak({"--help"}).Out;
    for (const char* status : statuses) EXPECT_NE(help.find(status), std::string::npos) << status;
    // The program's own help ends with its examples.
    const std::size_t examples = help.find("\nExamples:\n  r3pak ");
    ASSERT_NE(examples, std::string::npos) << help;
    // Looks for an empty line behind the start of the examples. None at all gives npos, which is
    // larger than any size, and one at the very end gives size - 2; both pass. An empty line
    // earlier would mean that another section follows.
    EXPECT_GE(help.find("\n\n", examples + 1), help.size() - 2) << help;
}

TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
    ByteWriter table;
    table.Directory("", 0).U32(2);
    // The newline would make the rest of the name look like a message of its own. The extra flag
    // is there to draw a warning that quotes the name: kFile is 0x20020, and with 0x100000 it
    // becomes the 0x00120020 in the expected line.
    table.File("evil\nError: fake", 48, 0, 0, kFile | 0x100000);
    table.File("\x1b]0;title\x07\x7f.txt", 48, 0, 0);
    const std::string volume = Volume("evil.pak", test::BuildVolume("", table.Bytes()));
    RunResult result = R3pak({"list", volume});
    EXPECT_EQ(result.Out, "\nevil\\nError: fake\n\\x1b]0;title\\a\\x7f.txt\n");
    result = R3pak({"check", volume});
    EXPECT_EQ(result.Out, "Warning: Unsupported flags in attributes (0x00120020 - \"evil\\nError: fake\")\n");
    result = R3pak({"list", "--json", volume});
    EXPECT_NE(result.Out.find("\"name\": \"evil\\nError: fake\""), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\"name\": \"\\u001b]0;title\\u0007\x7f.txt\""), std::string::npos) << result.Out;
    result = R3pak({"extract", volume, "-C", "out\x1b"});
    std::string warnings = "Warning: Unsupported flags in attributes (0x00120020 - \"evil\\nError: fake\")\n";
    // Where the rules for Windows names apply, both entries are skipped, each with its reason; the
    // ":" is what counts for the first, although it holds a newline too. Elsewhere the files are
    // created under their real names, which the last check looks up unescaped.
    if (test::kWindowsNameRule) {
        warnings +=
            "Warning: Entry name has a \":\", which Windows takes for a data stream, entry skipped. "
            "(evil\\nError: fake)\n"
            "Warning: Entry name has a character that Windows file names cannot hold, entry skipped. "
            "(\\x1b]0;title\\a\\x7f.txt)\n";
    }
    EXPECT_EQ(result.Err, warnings);
    EXPECT_EQ(std::filesystem::exists(dir_ / "out\x1b" / "evil\nError: fake"), !test::kWindowsNameRule);
}

#ifndef _WIN32  // the shell, /dev/full and pipes closed early
TEST_F(CliTest, AFailingStandardOutputIsAnError) {
    std::string warned = test::EmptyVolume();
    test::PatchU64(warned, 8, 1);
    // A warning in this volume makes sure that check prints something. Without output there would
    // be no write that could fail.
    const std::string volume = Volume("warned.pak", warned);
    // Output beyond any buffer fails while it is written, not at the end.
    for (int i = 0; i < 2000; ++i) test::WriteFile(dir_ / "src" / fmt::format("file{:04}.txt", i), "x");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "large.pak"}).Status, 0);
    const std::string large = (dir_ / "large.pak").string();
    // Small outputs can wait in a buffer until the program ends, while those of large.pak are
    // written during the run. Both ways have to end in the same error.
    for (const std::string& command : {"list " + volume, "info " + volume, "check " + volume, "list " + large,
                                       "list --long " + large, "list --json " + large, "info --json " + large}) {
        SCOPED_TRACE(command);
        const RunResult result =
            test::Run({"/bin/sh", "-c", std::string(R3PAK_BINARY) + " " + command + " >/dev/full"});
        EXPECT_EQ(result.Status, 2);
        const std::string failure = "Error: standard output: cannot write: No space left on device\n";
        // Keeps the subtraction in the next line from going below zero when the message is shorter
        // than expected.
        ASSERT_GE(result.Err.size(), failure.size());
        EXPECT_EQ(result.Err.substr(result.Err.size() - failure.size()), failure);
        EXPECT_EQ(result.Err.find("cannot write to file"), std::string::npos) << result.Err;
    }

    // A plan is the command's result; the lines of -v are for whoever
    // watches and never stop the work.
    RunResult result =
        test::Run({"/bin/sh", "-c", std::string(R3PAK_BINARY) + " extract --dry-run " + large + " -C plan >/dev/full"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_TRUE(result.Err.ends_with("Error: standard output: cannot write: No space left on device\n")) << result.Err;
    result = test::Run({"/bin/sh", "-c", std::string(R3PAK_BINARY) + " extract -v " + large + " -C done >/dev/full"},
                       dir_.Path());
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Counts the extracted files by the distance to the end iterator, which {} stands for. All
    // 2000 must be there although none of the -v lines could be written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "done"), {}), 2000);
}

TEST_F(CliTest, TheNameLinesOfABuildNeverStopIt) {
    for (int i = 0; i < 400; ++i) test::WriteFile(dir_ / "src" / fmt::format("file{:03}.txt", i), "x");
    struct Case {
        const char* Title;
        std::string Redirect;
    };
    // head leaves after two lines, so the names that follow meet a closed pipe. The shell would
    // return the status of head; PIPESTATUS holds one status for each command of the pipe, and
    // without an index it gives the first, that of r3pak. This is a feature of bash, so the
    // commands run in it and not in sh.
    const Case cases[] = {{"closed pipe", " | head -2 >/dev/null; exit ${PIPESTATUS:-0}"},
                          {"full disk", " >/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // Without this, the volume of the case before would still be there, and the check at the
        // end would pass even if the build had written nothing.
        std::filesystem::remove(dir_ / "out.pak");
        const RunResult result = test::Run(
            {"/bin/bash", "-c", std::string(R3PAK_BINARY) + " create src -o out.pak" + c.Redirect}, dir_.Path());
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(R3pak({"check", "--data", "out.pak"}).Status, 0);
    }
}
#endif

TEST_F(CliTest, AnEmptyRootIsTheCurrentFolderAndIncludeTakesOneValue) {
    const std::string volume = SmallVolume();
    std::filesystem::create_directories(dir_ / "here");
    // Uses test::Run directly because the current folder has to be "here" and not dir_: that is
    // where an empty -C must put the files.
    RunResult result = test::Run({R3PAK_BINARY, "extract", volume, "-C", ""}, dir_ / "here");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(test::ReadFile(dir_ / "here" / "d" / "a.txt"), "hello");

    ByteWriter table;
    // The name starts with a slash. Appended to an empty root it would point to the top of the
    // file system, so the entry has to be skipped instead of taken as a path below the current
    // folder.
    table.Directory("", 0).U32(1).File("/abs.txt", 48, 1, 1);
    const std::string leading = Volume("lead.pak", test::BuildVolume("a", table.Bytes()));
    result = test::Run({R3PAK_BINARY, "extract", leading, "-C", ""}, dir_ / "here");
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "Warning: Entry would be written outside the root folder, entry skipped. (/abs.txt)\n");

    // -i takes one pattern; what follows is the next volume.
    result = R3pak({"extract", "-C", "two", "-i", "*.txt", volume, Volume("v.p00", test::EmptyVolume())});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(test::ReadFile(dir_ / "two" / "b.txt"), "B!");
}

TEST_F(CliTest, NamesAreDecodedFromTheCodePage) {
    ByteWriter table;
    // The name holds the single byte E9. In the default code page, windows-1252, it is U+00E9, in
    // UTF-8 C3 A9; in KOI8-R it is U+0418, in UTF-8 D0 98. The output is UTF-8 either way.
    table.Directory("", 0).U32(1).File("caf\xE9", 48, 0, 0);
    const std::string volume = Volume("cp.pak", test::BuildVolume("", table.Bytes()));
    EXPECT_EQ(R3pak({"list", volume}).Out, "\ncaf\xC3\xA9\n");
    EXPECT_EQ(R3pak({"list", volume, "--codepage", "KOI8-R"}).Out, "\ncaf\xD0\x98\n");
}

TEST_F(CliTest, UsageErrorsExitWithThree) {
    EXPECT_EQ(R3pak({}).Status, 3);
    EXPECT_EQ(R3pak({"list"}).Status, 3);
    // A mistyped command is answered with the list of commands. The whole line is compared, so
    // adding or renaming a command has to be followed here.
    const RunResult mistyped = R3pak({"lsit", "x"});
    EXPECT_EQ(mistyped.Status, 3);
    EXPECT_EQ(mistyped.Err, "r3pak: unknown command \"lsit\" (commands: check, list, cat, extract, create, diff, conflicts, mount, info)\n");
    // Without an extension the default root would be the volume itself.
    std::filesystem::copy_file(SmallVolume(), dir_ / ".pak");
    const RunResult hidden = R3pak({"extract", ".pak"});
    EXPECT_EQ(hidden.Status, 3);
    EXPECT_EQ(hidden.Err,
              "r3pak: .pak has no extension to leave off for the folder to extract into; name one with -C\n");
    // The folder holds v.pak, written by SmallVolume, and its copy .pak. A third entry would mean
    // that the refused run had begun to extract.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 2);
    const RunResult codePage = R3pak({"list", SmallVolume(), "--codepage", "no-such-page"});
    EXPECT_EQ(codePage.Status, 3);
    EXPECT_EQ(codePage.Err, "r3pak: unknown code page: no-such-page\n");
    EXPECT_EQ(R3pak({"--help"}).Status, 0);
    EXPECT_EQ(R3pak({"--version"}).Out, std::string("r3pak ") + kVersion + "\n");
}

TEST_F(CliTest, InfoPrintsTheHeader) {
    const RunResult result = R3pak({"info", SmallVolume()});
    EXPECT_EQ(result.Status, 0);
    // Shows the same values as the JSON form, with the positions in hexadecimal: 0x37 is 55 and
    // 0x14D is 333. The folders counted are the root and d/.
    EXPECT_EQ(result.Out,
              "Kind:        base\n"
              "Version:     0\n"
              "Signature:   R3V0\n"
              "Unknown1:    0x0000000000000000\n"
              "Unknown2:    0x100067F800000001\n"
              "Unknown3:    0x0000000000000037\n"
              "FileTable:   0x0000000000000037\n"
              "Comment:     0x000000000000014D\n"
              "Directories: 2\n"
              "Files:       2\n"
              "Deletions:   0\n"
              "Bytes:       7\n");
}

TEST_F(CliTest, CreatePrintsEachEntryAndRefusesAMissingFolder) {
    test::WriteFile(dir_ / "src" / "sub" / "x.txt", "x");
    RunResult result = R3pak({"create", "src", "-o", "out.pak"});
    EXPECT_EQ(result.Out, "\nsub/\nsub/x.txt\n");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(R3pak({"check", "out.pak"}).Status, 0);
    // Writes over the volume made before, which is allowed because that file is a volume. With -q
    // the names of the entries are not printed.
    EXPECT_EQ(R3pak({"create", "-q", "src", "-o", "out.pak"}).Out, "");

    // A mistyped folder must not turn a good volume into an empty one.
    result = R3pak({"create", "nothing", "-o", "out.pak"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "Error: nothing: cannot read the folder: No such file or directory\n");
    // The listing has to be the one from before the failed run: the missing folder is noticed
    // before the existing volume is touched.
    EXPECT_EQ(R3pak({"list", "out.pak"}).Out, "\nsub/\nsub/x.txt\n");

    result = R3pak({"create", "src", "-o", "no/such/dir/out.pak"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err.rfind("Error: no/such/dir/out.pak: cannot create: No such file or directory", 0), 0u)
        << result.Err;
}

// Two builds differ only in the root's times, which are the time of the build.
std::string WithoutBuildTime(std::string volume) {
    // The header keeps the position of the file table at 32, and the table begins with the root's
    // three times of 8 bytes each. For a table at 55, the bytes 55 to 78 become zero. The volume
    // is passed by value, so the caller's string stays as it is.
    std::uint64_t fileTable = 0;
    std::memcpy(&fileTable, volume.data() + 32, sizeof fileTable);
    volume.replace(fileTable, 24, 24, '\0');
    return volume;
}

TEST_F(CliTest, CreateLevelKeepsTheDefaultBytesAndLevelZeroStoresRaw) {
    std::string text;
    // Cycles through 13 different numbers, so the text is repetitive enough to shrink well and
    // varied enough for levels 1 and 6 to give different streams.
    for (int line = 0; line < 400; ++line) text += "line " + std::to_string(line * 7 % 13) + " of a script\n";
    test::WriteFile(dir_ / "src" / "script.lua", text);
    // An access time a day ahead stays as it is while the builds read the file.
    test::SetFileTimes(dir_ / "src" / "script.lua", test::FileTimeOfUnixSeconds(::time(nullptr) + 86400), std::nullopt);
    // Builds a volume with the given options, checks it with its data and reads the script back,
    // so the comparisons that follow deal with volumes known to hold the right content. The result
    // has the build's time blanked, which leaves the options as the cause of a difference.
    const auto build = [&](const std::string& name, std::vector<std::string> level) {
        std::vector<std::string> arguments{"create", "-q", "src", "-o", name};
        arguments.insert(arguments.end(), level.begin(), level.end());
        EXPECT_EQ(R3pak(arguments).Status, 0) << name;
        EXPECT_EQ(R3pak({"check", "--data", name}).Status, 0) << name;
        EXPECT_EQ(R3pak({"cat", name, "script.lua"}).Out, text) << name;
        return WithoutBuildTime(test::ReadFile(dir_ / name));
    };
    const std::string standard = build("default.pak", {});
    // Ties the default to level 6: the bytes of the whole volume have to be equal, not just the
    // size of the stream.
    EXPECT_EQ(build("six.pak", {"--level", "6"}), standard);
    const std::string fast = build("one.pak", {"--level", "1"});
    EXPECT_NE(fast, standard);
    // The two volumes may differ in length by as much as their zlib streams do and no more, so the
    // level has no influence on the size of the rest.
    EXPECT_EQ(fast.size() - standard.size(), test::ZlibCompress(text, 1).size() - test::ZlibCompress(text).size());

    const std::string raw = build("zero.pak", {"--level", "0"});
    // With level 0 the text itself stands right behind the header, at 48, instead of a zlib
    // stream.
    EXPECT_EQ(raw.substr(48, text.size()), text);
    const std::string listed = R3pak({"list", "-l", "zero.pak", "-i", "*.lua"}).Out;
    EXPECT_NE(listed.find("\nVA    "), std::string::npos) << listed;  // no C: not compressed

    // Levels end at 9, and --no-compression contradicts a level. Both are refused as usage errors.
    EXPECT_EQ(R3pak({"create", "src", "-o", "x.pak", "--level", "10"}).Status, 3);
    EXPECT_EQ(R3pak({"create", "src", "-o", "x.pak", "--level", "1", "--no-compression"}).Status, 3);
}

// The hex dump in docs/volume-format.md, read back, is a sound volume.
TEST_F(CliTest, TheFormatPagesDumpIsAVolume) {
    std::istringstream page(test::ReadFile(std::filesystem::path(SOURCE_DIR) / "docs" / "volume-format.md"));
    std::string bytes;
    for (std::string line; std::getline(page, line);) {
        // Takes only the lines of the dump: eight hexadecimal digits and then a colon. Searching
        // for the first character that is no such digit has to end at exactly 8, which passes over
        // ordinary text in the page.
        if (line.size() < 10 || line[8] != ':' || line.find_first_not_of("0123456789abcdef") != 8) continue;
        // The bytes begin behind the colon and a space, at column 10. Eight groups of four digits
        // with seven spaces between them make 39 characters, or 16 bytes; what follows in the line
        // is not read as data.
        std::istringstream groups(line.substr(10, 39));
        for (std::string group; groups >> group;) {
            for (std::size_t at = 0; at < group.size(); at += 2) {
                bytes += static_cast<char>(std::stoi(group.substr(at, 2), nullptr, 16));
            }
        }
    }
    // 260 bytes are 16 full lines and one of 4 bytes. The count fails first if a line of the dump
    // was lost or its layout changed.
    ASSERT_EQ(bytes.size(), 260u);
    const std::string volume = Volume("small.pak", bytes);
    const RunResult checked = R3pak({"check", "--data", volume});
    EXPECT_EQ(checked.Out, "");
    EXPECT_EQ(checked.Status, 0);
    EXPECT_EQ(R3pak({"cat", volume, "text/hello.txt"}).Out, "Hello, Ravnor!\n");
}

TEST_F(CliTest, ExtractAppliesPatchesInOrder) {
    const std::string base = SmallVolume("game.pak");
    ByteWriter patchTable;
    patchTable.Directory("", 0).U32(2);
    // The patch marks one file the base has and one it lacks. The first mark takes b.txt out of
    // the result; the second has nothing to act on and gives the warning that sets the status to
    // 1.
    patchTable.File("b.txt", 48, 0, 0, kFile | AttrDeleted);
    patchTable.File("never.txt", 48, 0, 0, kFile | AttrDeleted);
    const std::string patch = Volume("game.p00", test::BuildVolume("", patchTable.Bytes()));

    // Without -C the folder is the first volume's name without its extension, so game.pak goes to
    // "game".
    RunResult result = R3pak({"extract", base, patch});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "Warning: Entry is marked for deletion, but target file does not exist. (never.txt)\n");
    EXPECT_EQ(test::ReadFile(dir_ / "game" / "d" / "a.txt"), "hello");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "game" / "b.txt"));

    result = R3pak({"extract", base, "-C", "only", "-i", "*.txt", "-i", "nothing"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "Warning: no entry matches \"nothing\"\n");
    // The folder d is expected to be missing, not just empty: a folder from which nothing was
    // chosen is not created.
    result = R3pak({"extract", base, "-C", "some", "-i", "b*"});
    EXPECT_TRUE(std::filesystem::exists(dir_ / "some" / "b.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "some" / "d"));
    // The pattern is "D" and the folder "d". Leaving out ignores letter case as choosing does, and
    // it takes the folder along with its content.
    result = R3pak({"extract", base, "-C", "rest", "-x", "D"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "rest" / "b.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "rest" / "d"));
}

// Every path below Folder with what it holds: a file's content, a link's
// target, "/" for a folder.
std::string Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> items;
    if (!std::filesystem::exists(folder)) return "(none)";
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(item.path(), folder).string();
        // Has to come before the test for a folder, because is_directory follows a link and would
        // report the target.
        if (item.is_symlink()) {
            items[name] = "-> " + std::filesystem::read_symlink(item.path()).string();
        } else if (item.is_directory()) {
            items[name] = "/";
        } else {
            items[name] = test::ReadFile(item.path());
        }
    }
    std::string text;
    for (const auto& [name, content] : items) text += name + ": " + content + "\n";
    return text;
}

// The lines of a plan that change something: what -v prints for the real run.
std::string Changes(const std::string& plan) {
    std::istringstream lines(plan);
    std::string changes;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("create ", 0) == 0 || line.rfind("replace ", 0) == 0 || line.rfind("unchanged ", 0) == 0 ||
            line.rfind("delete ", 0) == 0) {
            changes += line + "\n";
        }
    }
    return changes;
}

// A dry run writes nothing and prints the plan; the real run on the same
// tree then does exactly that: its -v lines are the plan's changes, its
// warnings and exit status are the plan's, and it counts the files -k kept.
TEST_F(CliTest, ADryRunPlansWhatTheRealRunDoes) {
    ByteWriter plainTable;
    plainTable.Directory("", 0).U32(2).File("a.txt", 48, 1, 1).File("b.txt", 49, 1, 1);
    const std::string plain = Volume("plain.pak", test::BuildVolume("AB", plainTable.Bytes()));

    ByteWriter linksTable;
    linksTable.Directory("", 0).U32(4);
    // Each path here meets a folder or link made by withLinks: "out" leads outside the root, and
    // "alias" leads to "sub". So alias/new.txt is written as sub/new.txt, and the mark that
    // follows has to find and delete it under that name.
    linksTable.File("out/x.txt", 48, 1, 1).File("alias/new.txt", 48, 1, 1);
    linksTable.File("sub/new.txt", 48, 0, 0, kFile | AttrDeleted).File("in/y.txt", 48, 1, 1);
    const std::string links = Volume("links.pak", test::BuildVolume("L", linksTable.Bytes()));

    ByteWriter againTable;
    againTable.Directory("", 0).U32(5);
    // A file is written and deleted again in one volume, so the plan has to remember what it would
    // have written, as the file never exists on disk during the dry run. The other entries are a
    // mark without a target, a path that leaves the root, and 0x81, a byte windows-1252 does not
    // define.
    againTable.File("n.txt", 48, 1, 1).File("n.txt", 48, 0, 0, kFile | AttrDeleted);
    againTable.File("gone.txt", 48, 0, 0, kFile | AttrDeleted).File("../up.txt", 48, 1, 1);
    againTable.File("bad\x81.txt", 48, 1, 1);
    const std::string again = Volume("again.pak", test::BuildVolume("N", againTable.Bytes()));

    ByteWriter patchTable;
    patchTable.Directory("", 0).U32(3);
    // Over plain.pak this patch deletes a.txt, replaces "B" in b.txt by "P" and adds an empty
    // e.txt.
    patchTable.File("a.txt", 48, 0, 0, kFile | AttrDeleted).File("b.txt", 48, 1, 1).File("e.txt", 48, 0, 0);
    const std::string patch = Volume("plain.p00", test::BuildVolume("P", patchTable.Bytes()));

    const auto existingA = [](const std::filesystem::path& root) { test::WriteFile(root / "a.txt", "old"); };
    ByteWriter timedTable;
    timedTable.Directory("", 0).U32(2);
    // Both entries carry the same access and write time, so the files an extraction leaves can be
    // recognised by a later one. a.txt has to be "unchanged" then, and b.txt, which is edited
    // afterwards, "replace".
    timedTable.EntryHeader(kFile, 0, k2006, k2006).U64(48).U64(1).U64(1).U32(0).U32(0).Str("a.txt").Str("");
    timedTable.EntryHeader(kFile, 0, k2006, k2006).U64(49).U64(1).U64(1).U32(0).U32(0).Str("b.txt").Str("");
    const std::string timed = Volume("timed.pak", test::BuildVolume("AB", timedTable.Bytes()));
    const auto extracted = [this, &timed](const std::filesystem::path& root) {
        // ASSERT_EQ needs a function that returns nothing, which these lambdas do. A failure
        // leaves the lambda, not the test, and the test still counts as failed.
        ASSERT_EQ(R3pak({"extract", "-q", timed, "-C", root.string()}).Status, 0);
        test::WriteFile(root / "b.txt", "changed");
    };
    const auto chainResult = [this, &plain, &patch](const std::filesystem::path& root) {
        ASSERT_EQ(R3pak({"extract", "-q", plain, patch, "-C", root.string()}).Status, 0);
    };
    const auto withLinks = [](const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "sub");
        std::filesystem::create_directories(root.parent_path() / (root.filename().string() + "-elsewhere"));
        // The target of a link is resolved from the folder the link is in: "sub" is the root's own
        // subfolder, and "../root4-elsewhere" is a folder beside the root.
        std::filesystem::create_directory_symlink("sub", root / "alias");
        std::filesystem::create_directory_symlink("../" + root.filename().string() + "-elsewhere", root / "out");
    };
    struct Case {
        const char* Title;
        std::function<void(const std::filesystem::path& root)> Prepare;
        std::vector<std::string> Arguments;
        std::string Plan;
        std::string Err;
        std::string AfterA;  // a.txt after the real run; "" for none
        std::string Kept;    // the real run's count line
        bool Links = false;  // whether Prepare makes links, which only POSIX makes here
    };
    // The first two chain cases start from different roots but share one idea: the plan describes
    // the result of the chain, not its steps. a.txt, written by the base and deleted by the patch,
    // is not mentioned at all. An a.txt that stood there before is different: with -k it is
    // skipped and keeps its content "old".
    const Case cases[] = {
        {"an empty root",
         nullptr,
         {plain},
         "create a.txt\ncreate b.txt\ntotal: 2 create, 0 replace, 0 unchanged, 0 delete, 0 skip\n",
         "",
         "A",
         ""},
        {"an existing file",
         existingA,
         {plain},
         "replace a.txt\ncreate b.txt\ntotal: 1 create, 1 replace, 0 unchanged, 0 delete, 0 skip\n",
         "",
         "A",
         ""},
        {"an earlier extraction, one file edited",
         extracted,
         {timed},
         "unchanged a.txt\nreplace b.txt\ntotal: 0 create, 1 replace, 1 unchanged, 0 delete, 0 skip\n",
         "",
         "A",
         ""},
        {"an existing file kept",
         existingA,
         {plain, "-k"},
         "skip a.txt (exists)\ncreate b.txt\ntotal: 1 create, 0 replace, 0 unchanged, 0 delete, 1 skip\n",
         "",
         "old",
         "kept 1 existing file\n"},
        {"links inside and outside the root",
         withLinks,
         {links},
         "skip out/x.txt (outside the root)\ncreate alias/new.txt\ndelete sub/new.txt\ncreate in/y.txt\n"
         "total: 2 create, 0 replace, 0 unchanged, 1 delete, 1 skip\n",
         "Warning: Entry would be written outside the root folder, entry skipped. (out/x.txt)\n",
         "",
         "",
         true},
        {"written, then deleted in one volume",
         nullptr,
         {again},
         "create n.txt\ndelete n.txt\nskip gone.txt (nothing to delete)\nskip ../up.txt (outside the root)\n"
         "skip bad\xEF\xBF\xBD.txt (undecodable name)\ntotal: 1 create, 0 replace, 0 unchanged, 1 delete, 3 skip\n",
         "Warning: Entry is marked for deletion, but target file does not exist. (gone.txt)\n"
         "Warning: Entry would be written outside the root folder, entry skipped. (../up.txt)\n"
         "Warning: Entry name has bytes that windows-1252 does not define, entry skipped. (bad\xEF\xBF\xBD.txt)\n",
         "",
         ""},
        {"a patch over its base, kept: the chain's result",
         nullptr,
         {plain, patch, "-k"},
         "create b.txt\ncreate e.txt\ntotal: 2 create, 0 replace, 0 unchanged, 0 delete, 0 skip\n",
         "",
         "",
         ""},
        {"a chain over its own result, an empty file in it",
         chainResult,
         {plain, patch},
         "unchanged b.txt\nunchanged e.txt\ntotal: 0 create, 0 replace, 2 unchanged, 0 delete, 0 skip\n",
         "",
         "",
         ""},
        {"a patch over its base, kept: a file marked as deleted that stood there before",
         existingA,
         {plain, patch, "-k"},
         "skip a.txt (exists)\ncreate b.txt\ncreate e.txt\ntotal: 2 create, 0 replace, 0 unchanged, 0 delete, 1 skip\n",
         "",
         "old",
         "kept 1 existing file\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // The number is taken before a case can be skipped, so the case with links has root4 on
        // each platform. The checks behind the loop use that name, so a case put in before it has
        // to be followed there.
        const std::filesystem::path root = dir_ / fmt::format("root{}", index++);
        if (c.Links && !test::kMakesLinks) continue;
        if (c.Prepare) c.Prepare(root);
        std::vector<std::string> arguments{"extract", "-C", root.string()};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        // Taken after Prepare has run, so that the comparison after the dry run sees what the
        // program did and not what the test set up.
        const std::string before = Snapshot(root);

        std::vector<std::string> dryRun = arguments;
        dryRun.push_back("--dry-run");
        const RunResult plan = R3pak(dryRun);
        EXPECT_EQ(plan.Out, c.Plan);
        EXPECT_EQ(plan.Err, c.Err);
        // In these cases, messages in the plan are warnings and give 1; no messages give 0. The
        // files kept by -k do not change the status, as their line comes from the real run alone.
        EXPECT_EQ(plan.Status, c.Err.empty() ? 0 : 1);
        EXPECT_EQ(Snapshot(root), before);

        std::vector<std::string> real = arguments;
        real.push_back("-v");
        const RunResult done = R3pak(real);
        // The real run starts from the tree the dry run left untouched. That is why the dry run
        // has to come first: the other way round, the plan would show "unchanged" or "skip".
        EXPECT_EQ(done.Out, Changes(plan.Out));
        EXPECT_EQ(done.Err, plan.Err + c.Kept);
        EXPECT_EQ(done.Status, plan.Status);
        if (c.AfterA.empty()) {
            EXPECT_FALSE(std::filesystem::exists(root / "a.txt"));
        } else {
            EXPECT_EQ(test::ReadFile(root / "a.txt"), c.AfterA);
        }
    }
    if (!test::kMakesLinks) return;
    // The link out of the root must not have been followed, the file written through "alias" has
    // to be gone again, and the entry after them must still have been written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "root4-elsewhere" / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "root4" / "sub" / "new.txt"));
    EXPECT_EQ(test::ReadFile(dir_ / "root4" / "in" / "y.txt"), "L");
}

TEST_F(CliTest, ListOfSeveralVolumesIsTheirMergedTree) {
    const std::string base = SmallVolume("game.pak");
    // A patch that deletes b.txt of the base and adds c.txt, so the merged tree has one file less
    // and one more than SmallVolume.
    const std::string patch =
        Volume("game.p00", test::VolumeOfFiles({{"b.txt", "", kFile | AttrDeleted}, {"c.txt", "c"}}));

    RunResult result = R3pak({"list", base, patch});
    // b.txt is gone without a trace unless --deleted asks for it. In the long form, each line
    // names the volume its entry comes from: the root is credited to the later volume, d/ to the
    // base, the one volume that has it.
    EXPECT_EQ(result.Out, "\nd/\nd/a.txt\nc.txt\n");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(R3pak({"list", "--deleted", base, patch}).Out, "\nd/\nd/a.txt\nb.txt (deleted)\nc.txt\n");
    // As wide as a written time such as "2006-10-13 14:05:09,070". The total line leaves that
    // column empty, and the 10 spaces behind it cover the 8-character volume column and the space
    // on either side.
    const std::string time(23, ' ');
    EXPECT_EQ(R3pak({"list", "--long", "--deleted", "game.pak", "game.p00"}).Out,
              "Attr              Size       Stored Last write (UTC)        Volume   Name\n"
              "VD                   0            0 <none>                  game.p00 \n"
              "VD                   0            0 <none>                  game.pak d/\n"
              "VA                   5            5 2006-10-13 14:05:09,070 game.pak d/a.txt\n"
              "-VA                  0            0 <none>                  game.p00 b.txt (deleted)\n"
              "VA                   1            1 <none>                  game.p00 c.txt\n"
              "Total                6            6 " +
                  time + "          5 entries, 2 files, 1 deletion mark\n");
    EXPECT_EQ(R3pak({"list", base, patch, "-i", "d"}).Out, "d/\nd/a.txt\n");
    result = R3pak({"list", "--json", base, patch});
    EXPECT_NE(result.Out.find("\"deleted\": false,\n    \"volume\": " + nlohmann::json(base).dump()), std::string::npos)
        << result.Out;
    EXPECT_EQ(result.Out.find("b.txt"), std::string::npos);

    // A volume of the chain that cannot be opened lists nothing at all.
    result = R3pak({"list", base, "missing.p01", patch});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
}

TEST_F(CliTest, CreatePatchOfABaseWritesTheNextNumber) {
    test::WriteFile(dir_ / "src" / "a.txt", "a");
    test::WriteFile(dir_ / "src" / "d" / "b.txt", "b");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "game.pak"}).Status, 0);
    ASSERT_EQ(R3pak({"extract", "-q", "game.pak", "-C", "work"}).Status, 0);
    test::WriteFile(dir_ / "work" / "a.txt", "changed");
    std::filesystem::remove(dir_ / "work" / "d" / "b.txt");

    // The folder has one changed file and one missing. The patch is named after the base with the
    // first free number, .p00, and the printed entries include the deleted d/b.txt, for which the
    // patch holds a mark.
    RunResult result = R3pak({"create", "work", "--patch-of", "game.pak"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "\nd/\nd/b.txt\na.txt\n");
    EXPECT_EQ(result.Err, "game.p00: 1 added or changed, 1 deleted\n");
    // The same command now compares the folder with game.pak and game.p00 together, finds no
    // difference and leaves .p01 free.
    result = R3pak({"create", "work", "--patch-of", "game.pak"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "game.p01: the folder matches the volumes; no patch is written\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "game.p01"));
    // Goes the other way: with both volumes named as the base, the patch turns the changed state
    // back into that of src. The merged listing below shows both original files again.
    result = R3pak({"create", "-q", "src", "--base", "game.pak", "--base", "game.p00", "-o", "back.p02"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(R3pak({"list", "game.pak", "game.p00", "back.p02"}).Out, "\nd/\nd/b.txt\na.txt\n");

    ASSERT_EQ(R3pak({"extract", "-q", "game.pak", "game.p00", "-C", "check"}).Status, 0);
    // Extracting base and patch has to give the folder the patch was made from, which is the point
    // of a patch.
    EXPECT_EQ(test::FilesBelow(dir_ / "check"), test::FilesBelow(dir_ / "work"));

    // A folder at the next number is passed over: the patch could not be written there.
    std::filesystem::create_directory(dir_ / "game.p01");
    test::WriteFile(dir_ / "work" / "c.txt", "c");
    result = R3pak({"create", "work", "--patch-of", "game.pak"});
    EXPECT_EQ(result.Status, 0);
    // One added file and no deletion shows that game.p00 was still taken into account past the
    // blocked number. Against game.pak alone, the changed a.txt and the missing b.txt would be
    // counted too.
    EXPECT_EQ(result.Err, "game.p02: 1 added or changed, 0 deleted\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "game.p01"));
}

// Folders and volumes named in any letters, given whole: the chain is
// found, patched, extracted and compared under those names.
TEST_F(CliTest, VolumesAndFoldersMayBeNamedInAnyLetters) {
    const std::filesystem::path folder = dir_.Path() / PathOfUtf8("caf\xC3\xA9 \xE6\x97\xA5");
    // Builds the path from UTF-8 and gives it back as UTF-8, the form in which the arguments are
    // passed and the messages are expected. The folder's name has a character outside
    // windows-1252, which is allowed here because it is not stored in the volume.
    const auto named = [&folder](const std::string& name) { return Utf8OfPath(folder / PathOfUtf8(name)); };
    test::WriteFile(folder / "src" / PathOfUtf8("\xC3\xA9t\xC3\xA9.txt"), "summer");
    test::WriteFile(folder / "src" / "d" / "b.txt", "b");
    ASSERT_EQ(R3pak({"create", "-q", named("src"), "-o", named("g\xC3\xA4me.pak")}).Status, 0);
    ASSERT_EQ(R3pak({"extract", "-q", named("g\xC3\xA4me.pak"), "-C", named("work")}).Status, 0);
    test::WriteFile(folder / "work" / "d" / "b.txt", "changed");

    RunResult result = R3pak({"create", named("work"), "--patch-of", named("g\xC3\xA4me.pak")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, named("g\xC3\xA4me.p00") + ": 1 added or changed, 0 deleted\n");
    EXPECT_EQ(R3pak({"list", named("g\xC3\xA4me.pak"), named("g\xC3\xA4me.p00")}).Out,
              "\nd/\nd/b.txt\n\xC3\xA9t\xC3\xA9.txt\n");
    EXPECT_EQ(R3pak({"cat", named("g\xC3\xA4me.pak") + "+" + named("g\xC3\xA4me.p00"), "d/b.txt"}).Out, "changed");
    result = R3pak({"extract", "-q", named("g\xC3\xA4me.pak"), named("g\xC3\xA4me.p00"), "-C", named("check")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(test::FilesBelow(folder / "check"), test::FilesBelow(folder / "work"));
    result = R3pak({"diff", named("g\xC3\xA4me.pak"), named("work")});
    // "b" is 1 byte long and "changed" is 7. The file with the accented name does not appear, so
    // the name from the volume and the one from the folder were taken as the same.
    EXPECT_EQ(result.Out, "changed d/b.txt (size 1 -> 7)\n");
    EXPECT_EQ(R3pak({"cat", named("g\xC3\xA4me.pak"), "\xC3\xA9t\xC3\xA9.txt"}).Out, "summer");
}

TEST_F(CliTest, CreateUsageErrors) {
    test::WriteFile(dir_ / "src" / "a.txt", "a");
    const struct {
        std::vector<std::string> Arguments;
        std::string Err;
    } cases[] = {
        {{"create", "src"}, "r3pak: create needs -o VOLUME, or --patch-of BASE for a patch\n"},
        {{"create", "src", "-o", "x.pak", "--checksum"},
         "r3pak: --checksum applies to a patch (--base or --patch-of)\n"},
        {{"create", "src", "--base", "x.pak"}, "r3pak: a patch against --base needs -o PATCH\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = R3pak(c.Arguments);
        EXPECT_EQ(result.Status, 3) << c.Err;
        EXPECT_EQ(result.Err, c.Err);
    }
    EXPECT_EQ(R3pak({"create", "src", "--base", "x.pak", "--patch-of", "x.pak"}).Status, 3);
    const RunResult missing = R3pak({"create", "src", "--patch-of", "none.pak"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "Error: none.pak: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "none.p00"));
}

// No operand gives "-" the meaning of standard input or output, so it is
// refused rather than taken for a file named "-"; ./- names that file.
TEST_F(CliTest, ADashIsRefusedWithWhatToWriteInstead) {
    const std::string volume = SmallVolume();
    std::filesystem::create_directory(dir_ / "src");
    const std::string asVolume = "r3pak: - is not a volume: name a file (./- for a file named -)\n";
    const std::string asFolder = "r3pak: - is not a folder: name a folder (./- for a folder named -)\n";
    const std::string asSide =
        "r3pak: - is not a volume or a folder: name a file or folder (./- for a file or folder named -)\n";
    struct Case {
        std::vector<std::string> Arguments;
        std::string Err;
    };
    // Covers the dash in each place that takes a path, including the second part of a "+" chain,
    // and the message says which kind of name was expected there. The status is 3, so none of
    // these gets as far as opening a file.
    const Case cases[] = {
        {{"list", "-"}, asVolume},
        {{"list", volume + "+-"}, asVolume},
        {{"check", "--data", "-"}, asVolume},
        {{"info", "-"}, asVolume},
        {{"cat", "-", "a.txt"}, asVolume},
        {{"extract", "-", "-C", "out"}, asVolume},
        {{"extract", volume, "-C", "-"}, asFolder},
        {{"create", "src", "-o", "-"}, asVolume},
        {{"create", "-", "-o", "out.pak"}, asFolder},
        {{"create", "src", "--base", "-", "-o", "out.p00"}, asVolume},
        {{"create", "src", "--patch-of", "-"}, asVolume},
        {{"diff", "-", volume}, asSide},
        {{"diff", volume, "-"}, asSide},
        {{"mount", volume, "-"},
         "r3pak: - is not a volume or a mount point: name a file or folder (./- for a file or folder named -)\n"},
    };
    for (const Case& c : cases) {
        if (c.Arguments[0] == "mount" && !test::kMounts) continue;
        const RunResult result = R3pak(c.Arguments);
        EXPECT_EQ(result.Status, 3) << c.Arguments[0] << " " << c.Arguments[1];
        EXPECT_EQ(result.Err, c.Err) << c.Arguments[0] << " " << c.Arguments[1];
        EXPECT_EQ(result.Out, "");
    }
    // The refused runs must have left neither a file named "-" nor an output folder. This has to
    // be checked before the next command, which creates that very file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    EXPECT_EQ(R3pak({"create", "src", "-o", "./-"}).Status, 0);
    EXPECT_EQ(R3pak({"list", "./-"}).Status, 0);
}

// 0 asks for the default, one thread for each CPU r3pak may use.
TEST_F(CliTest, ThreadsGoFromZeroTo256) {
    // The accepted values are the two ends of the range and 1; 257 is the first value beyond it
    // and is refused as a usage error.
    const std::string volume = SmallVolume();
    for (const char* threads : {"0", "1", "256"}) {
        const RunResult result = R3pak({"--threads", threads, "check", "--data", volume});
        EXPECT_EQ(result.Status, 0) << threads << ": " << result.Err;
    }
    EXPECT_EQ(R3pak({"--threads", "257", "check", "--data", volume}).Status, 3);
}

TEST_F(CliTest, ExtractErrorsExitWithTwo) {
    ByteWriter table;
    // The volume has no data at all, and the block is said to start at 4096, behind its end. With
    // a single entry lost, the closing line reads "1 of 1".
    table.Directory("", 0).U32(1).File("beyond.txt", 4096, 4, 4);
    const RunResult result = R3pak({"extract", Volume("b.pak", test::BuildVolume("", table.Bytes())), "-C", "out"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err,
              "Error: Cannot extract \"beyond.txt\" to out/beyond.txt: the volume ends before 4 bytes "
              "could be read\n"
              "r3pak: 1 of 1 files not extracted\n");
    EXPECT_EQ(R3pak({"extract", "missing.pak"}).Status, 2);
}

TEST_F(CliTest, CreateReplacesOnlyAVolumeUnlessForced) {
    test::WriteFile(dir_ / "src" / "a.txt", "a");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "game.pak"}).Status, 0);
    // Each content just misses being a volume: plain text, nothing, 7 bytes of the 8-byte
    // signature, a signature starting with 1 instead of 0, and 8 + 39 = 47 bytes, one less than a
    // header. The lengths are given to std::string because the text holds zero bytes, at which a
    // plain literal would end.
    const struct {
        std::string Name;
        std::string Content;
    } others[] = {{"notes.txt", "my notes"}, {"empty.pak", ""}, {"short.pak", std::string("\0\0\0\0R3V", 7)},
                  {"v1.pak", std::string("\1\0\0\0R3V0", 8) + std::string(92, '\0')},
                  {"cut.pak", std::string("\0\0\0\0R3V0", 8) + std::string(39, '\0')}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.Name);
        test::WriteFile(dir_ / other.Name, other.Content);
        // A plain build and a patch are tried in turn, as both write to the name given with -o.
        // The content is read back after each to show that the refusal came before any writing.
        for (const auto& arguments : std::vector<std::vector<std::string>>{
                 {"create", "src", "-o", other.Name}, {"create", "src", "--base", "game.pak", "-o", other.Name}}) {
            const RunResult result = R3pak(arguments);
            EXPECT_EQ(result.Status, 2);
            EXPECT_EQ(result.Out, "");
            EXPECT_EQ(result.Err, "Error: " + other.Name + ": not replaced: it is not a volume (--force replaces it)\n");
            EXPECT_EQ(test::ReadFile(dir_ / other.Name), other.Content);
        }
        EXPECT_EQ(R3pak({"create", "-q", "--force", "src", "-o", other.Name}).Status, 0);
        EXPECT_EQ(R3pak({"check", other.Name}).Status, 0);
    }
    // game.pak is a volume already and is replaced without --force, so the refusals above are due
    // to the content of the files and not to their mere existence.
    EXPECT_EQ(R3pak({"create", "-q", "src", "-o", "game.pak"}).Status, 0);
}

// The lines of Text in byte order, for messages in the order of a folder listing.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A run killed before it put its volume in place leaves a temporary file
// beside it; the next build of that folder must not ship it.
TEST_F(CliTest, CreateLeavesOutItsOwnVolumeAndTheTemporariesOfKilledRuns) {
    test::WriteFile(dir_ / "src" / "a.txt", "a");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "game.pak"}).Status, 0);
    ASSERT_EQ(R3pak({"extract", "-q", "game.pak", "-C", "work"}).Status, 0);
    const ProcessId ended = test::EndedProcessId();
    // The names carry the id of a process that has ended, which marks them as left behind. The
    // first belongs to mod.pak in the folder itself, the second to a file in d/, so a build of
    // mod.pak has to treat them differently.
    const std::vector<std::string> leftovers = {fmt::format(".mod.pak.zendrel-{}-0", ended),
                                                fmt::format("d/.b.txt.zendrel-{}-3", ended)};
    for (const std::string& name : leftovers) test::WriteFile(dir_ / "work" / name, "half");
    const std::string gone = fmt::format(": not packed: a temporary file left by an interrupted run (process {} is gone)\n", ended);
    const std::string warnings = "Warning: work/" + leftovers[0] + gone + "Warning: work/" + leftovers[1] + gone;

    RunResult result = R3pak({"create", "work", "-o", "work/mod.pak"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "\nd/\na.txt\n");
    // Both leftovers are reported, but the order depends on how the folder is read, so the lines
    // are sorted on both sides.
    EXPECT_EQ(SortedLines(result.Err), SortedLines(warnings));
    // The build of mod.pak took away what the killed one left of it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / leftovers[0]));
    const std::string warning = "Warning: work/" + leftovers[1] + gone;
    result = R3pak({"create", "work", "-o", "work/mod.pak"});
    EXPECT_EQ(result.Out, "\nd/\na.txt\n");
    // The first leftover is gone now, and the volume from the run before lies in the folder being
    // packed. It is left out with a warning of its own, and the entries stay the same.
    EXPECT_EQ(SortedLines(result.Err),
              SortedLines(warning + "Warning: work/mod.pak: file is the volume being written; not packed\n"));
    // Without this, mod.pak would be an ordinary new file for the patch below, and the folder
    // would no longer match game.pak.
    std::filesystem::remove(dir_ / "work" / "mod.pak");

    // The leftover in d/ causes a warning and status 1 but does not count as an added file, so
    // there is still nothing to write a patch for.
    result = R3pak({"create", "work", "--patch-of", "game.pak"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(SortedLines(result.Err),
              SortedLines(warning + "game.p00: the folder matches the volumes; no patch is written\n"));
}

// Windows names ignore letter case and hold no control characters.
#ifndef _WIN32
TEST_F(CliTest, CreateNamesEveryUnstorableNameAndEveryGroupTheGameTakesForOne) {
    // The two paths differ in letter case alone, in the folder as well as in the file. Both are
    // packed as they are; the clash is a warning, so the volume is still written.
    test::WriteFile(dir_ / "src" / "Data" / "Boss.lua", "1");
    test::WriteFile(dir_ / "src" / "data" / "boss.lua", "2");
    RunResult result = R3pak({"create", "-q", "src", "-o", "out.pak"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "Warning: the game takes these for one file, as it ignores letter case: \"Data/Boss.lua\" "
                          "\"data/boss.lua\"\n");
    EXPECT_EQ(R3pak({"list", "out.pak"}).Out, "\nData/\nData/Boss.lua\ndata/\ndata/boss.lua\n");

    // Removes the clash so that the names added below are the only thing wrong with the folder.
    std::filesystem::remove_all(dir_ / "src" / "data");
    const std::string earlier = test::ReadFile(dir_ / "out.pak");
    // Neither name fits into windows-1252. They lie in different folders, so finding both in the
    // messages shows that the search goes on after the first, and the control character in one has
    // to appear escaped.
    test::WriteFile(dir_ / "src" / "\xE6\x97\xA5\x1b.txt", "x");
    test::WriteFile(dir_ / "src" / "Data" / "\xE6\x9C\x88.txt", "x");
    result = R3pak({"create", "src", "-o", "out.pak"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    const std::string reason = ": cannot be stored in the volume: its name has characters that windows-1252 cannot hold";
    EXPECT_NE(result.Err.find("Error: src/\xE6\x97\xA5\\x1b.txt" + reason), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Error: src/Data/\xE6\x9C\x88.txt" + reason), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Error: src: cannot be packed: 2 names have characters that windows-1252 cannot hold\n"),
              std::string::npos)
        << result.Err;
    // The names are refused before the volume is replaced, so out.pak still has the bytes of the
    // earlier build.
    EXPECT_EQ(test::ReadFile(dir_ / "out.pak"), earlier);
}
#endif

}  // namespace
}  // namespace zendrel
