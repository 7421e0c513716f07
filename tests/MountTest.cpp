// r3pak mount for real, where this machine lets FUSE be used: the mount
// against an extraction of the same chain, reads at any offset by two
// readers at once, a damaged block, the end by a signal or fusermount3 -u.
// Without a usable /dev/fuse each test is skipped with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "MountSupport.h"
#include "TestSupport.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder with an empty "mnt" in it to mount on. The skip reason
// is static, so the trial mount behind it runs once for the suite and not before each test.
class MountTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason_ = test::FuseSkipReason(); }

    void SetUp() override {
        // A skip in SetUp returns at once and keeps the test body from running, so the tests may
        // take a working FUSE for granted.
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        fs::create_directory(dir_ / "mnt");
    }

    // Runs in dir_, which is why the tests can pass bare names such as "src" and "g.pak".
    test::RunResult R3pak(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), R3PAK_BINARY);
        return test::Run(arguments, dir_.Path());
    }

    // Builds a base from "src" and a patch from "src" edited.
    std::vector<std::string> ChainOfEdits() {
        const std::string big = test::GameText(3 << 20);
        test::WriteFile(dir_ / "src/scripts/ai/boss.lua", test::GameText(5000));
        test::WriteFile(dir_ / "src/scripts/big.txt", big);
        test::WriteFile(dir_ / "src/textures/wall.dds", std::string(3000, 'd'));
        test::WriteFile(dir_ / "src/small.txt", "tiny");
        test::WriteFile(dir_ / "src/empty.txt", "");
        test::WriteFile(dir_ / "src/gone.txt", test::GameText(2000));
        test::WriteFile(dir_ / "src/locked.txt", test::GameText(1500));
        // Takes the write permission away before the build, so that the comparison of modes also
        // meets a file that differs from the others.
        fs::permissions(dir_ / "src/locked.txt", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
        // Everything from here on exists only as a difference between base and patch: one file
        // removed, one changed from 5000 to 7000 bytes, one added. A mount that ignored the patch
        // would show gone.txt and the shorter boss.lua.
        fs::remove(dir_ / "src/gone.txt");
        test::WriteFile(dir_ / "src/scripts/ai/boss.lua", test::GameText(7000));
        test::WriteFile(dir_ / "src/new/added.txt", test::GameText(4000));
        EXPECT_EQ(R3pak({"create", "-q", "src", "--patch-of", "g.pak"}).Status, 0);
        // The base comes first and its patch after it; the tests hand the list over in this order.
        return {(dir_ / "g.pak").string(), (dir_ / "g.p00").string()};
    }

    static std::string skipReason_;
    test::TempDir dir_;
};

std::string MountTest::skipReason_;

// Extraction serves as the reference: the same chain is extracted to "x" and mounted on "mnt",
// then modes, sizes, times, names and contents are compared. Nothing here states the expected
// metadata by itself, so a mistake shared by both ways would go unseen.
TEST_F(MountTest, TheMountIsWhatExtractionWrites) {
    const std::vector<std::string> chain = ChainOfEdits();
    std::vector<std::string> extract = {"extract", "-q"};
    extract.insert(extract.end(), chain.begin(), chain.end());
    extract.insert(extract.end(), {"-C", "x"});
    ASSERT_EQ(R3pak(extract).Status, 0);
    test::MountProcess mount(chain, dir_ / "mnt", dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();

    // Times first: reading the extraction may change its access times.
    std::size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir_ / "x")) {
        // The same relative path under the mount: "x/scripts/big.txt" is looked up as
        // "mnt/scripts/big.txt".
        const fs::path shown = dir_ / "mnt" / fs::relative(item.path(), dir_ / "x");
        struct stat want {};
        struct stat got {};
        ASSERT_EQ(::lstat(item.path().c_str(), &want), 0);
        ASSERT_EQ(::lstat(shown.c_str(), &got), 0) << shown;
        EXPECT_EQ(got.st_mode, want.st_mode) << shown;
        // Folders are compared by mode alone; sizes and times are checked for regular files only.
        if (!S_ISREG(want.st_mode)) continue;
        ++files;
        EXPECT_EQ(got.st_size, want.st_size) << shown;
        if (want.st_size == 0) continue;  // an empty file takes no times
        EXPECT_EQ(got.st_mtim.tv_sec, want.st_mtim.tv_sec) << shown;
        EXPECT_EQ(got.st_mtim.tv_nsec, want.st_mtim.tv_nsec) << shown;
        // The access time is compared to the second only, unlike the modification time above.
        EXPECT_EQ(got.st_atim.tv_sec, want.st_atim.tv_sec) << shown;
    }
    // Six files of the base remain after gone.txt is removed, and added.txt makes seven. The count
    // also keeps the loop from passing on an empty extraction.
    EXPECT_EQ(files, 7u);
    EXPECT_FALSE(fs::exists(dir_ / "mnt/gone.txt"));
    // The loop walks the extraction only, so a name that exists just in the mount would escape it.
    // diff -r looks from both sides and compares the contents too.
    const test::RunResult diff = test::Run({"/usr/bin/diff", "-r", (dir_ / "mnt").string(), (dir_ / "x").string()});
    EXPECT_EQ(diff.Out, "");
    EXPECT_EQ(diff.Status, 0);
    // The mount is read-only: opening a file for writing has to fail.
    EXPECT_EQ(::open((dir_ / "mnt/small.txt").c_str(), O_WRONLY), -1);
    EXPECT_EQ(mount.Stop(SIGTERM), 0);
    EXPECT_EQ(mount.Errors(), "");
}

// Names with "." parts, empty parts and backslashes stand where extraction
// puts them; an entry no file can be is left out, which makes the status 1.
TEST_F(MountTest, EachNameStandsWhereExtractionPutsItOrIsNamedAsLeftOut) {
    // The table is written by hand because these names could not come from files on disk. The
    // count of 5 has to match the entries that follow, and each of them points at the same single
    // byte "c" right after the header.
    test::ByteWriter table;
    table.Directory("", 0).U32(5);
    table.File("./ok1", kHeaderSize, 1, 1).File("x/./ok2", kHeaderSize, 1, 1);
    table.File("\\\\srv\\share\\X", kHeaderSize, 1, 1).File(".", kHeaderSize, 1, 1);
    // 2^63 is one more than the largest signed 64-bit file offset, the smallest size that no file
    // can have.
    table.File("huge.bin", kHeaderSize, 1, std::uint64_t{1} << 63);
    test::WriteFile(dir_ / "h.pak", test::BuildVolume("c", table.Bytes()));
    test::MountProcess mount({(dir_ / "h.pak").string()}, dir_ / "mnt", dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();

    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(dir_ / "mnt")) {
        struct stat info {};
        ASSERT_EQ(::lstat(item.path().c_str(), &info), 0) << item.path();
        if (S_ISREG(info.st_mode)) {
            // Name and content are joined into one string, so a single comparison covers both:
            // "x/./ok2" has to appear as "x/ok2 c".
            files.push_back(fs::relative(item.path(), dir_ / "mnt").string() + " " + test::ReadFile(item.path()));
        }
    }
    // A directory iterator promises no order, so the list is sorted before it is compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"ok1 c", "srv/share/X c", "x/ok2 c"}));
    // The skipped entries show only in the exit status and the messages; the mount itself works
    // and ends normally.
    EXPECT_EQ(mount.Stop(SIGTERM), 1);
    EXPECT_EQ(mount.Errors(),
              "Warning: Entry would be written as the root folder itself, entry skipped. (.)\n"
              "Warning: Entry is larger than a file can be, entry skipped. (huge.bin)\n");
}

// Random reads are compared with the same slice of the text in memory, once with a cache that
// holds the 3 MiB file and once with one of 1 MiB that cannot. The seeds are fixed, so each run
// asks for the same offsets and lengths.
TEST_F(MountTest, ReadsAtAnyOffsetByTwoReadersAtOnce) {
    const std::string big = test::GameText(3 << 20);
    test::WriteFile(dir_ / "src/big.txt", big);
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    // Kept whole in the cache, or larger than the cache and inflated as read.
    for (const char* cacheMiB : {"256", "1"}) {
        SCOPED_TRACE(cacheMiB);
        test::MountProcess mount({"--cache-size", cacheMiB, (dir_ / "g.pak").string()}, dir_ / "mnt", dir_ / "err");
        ASSERT_TRUE(mount.Mounted()) << mount.Errors();
        // Each reader opens the file itself and reports through its own string, which is looked at
        // only after the join. The threads therefore share nothing that either of them writes.
        const auto reader = [&](unsigned seed, std::string& failure) {
            const int fd = ::open((dir_ / "mnt/big.txt").c_str(), O_RDONLY);
            if (fd < 0) return void(failure = "cannot open");
            std::mt19937 random(seed);
            for (int i = 0; i < 200 && failure.empty(); ++i) {
                // Offsets reach up to 9 bytes past the end, where a read has to return nothing.
                const std::size_t offset = random() % (big.size() + 10);
                const std::size_t length = 1 + random() % 300000;
                std::string piece(length, '\0');
                const ssize_t got = ::pread(fd, piece.data(), length, static_cast<off_t>(offset));
                if (got < 0) failure = std::strerror(errno);
                piece.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
                // substr throws for a start beyond the size, hence the min. An offset 5 past the
                // end becomes the size itself and gives an empty string, which matches a read of 0
                // bytes. Near the end substr shortens the slice just as pread does.
                if (piece != big.substr(std::min(offset, big.size()), length)) {
                    failure = "wrong bytes at " + std::to_string(offset);
                }
            }
            ::close(fd);
        };
        std::string first;
        std::string second;
        // std::thread copies its arguments, so the string has to be wrapped in std::ref for the
        // failure to arrive here. The first reader runs on this thread at the same time.
        std::thread other(reader, 2, std::ref(second));
        reader(1, first);
        other.join();
        EXPECT_EQ(first, "");
        EXPECT_EQ(second, "");
        EXPECT_EQ(test::ReadFile(dir_ / "mnt/big.txt"), big);
        // Ends this mount before the next round mounts on the same folder.
        EXPECT_EQ(mount.Stop(SIGTERM), 0);
    }
}

// More names than one answer to a listing holds: each listed once, each read whole.
TEST_F(MountTest, AFolderOfManyFilesIsListedAndReadWhole) {
    constexpr int kFiles = 1500;
    for (int i = 0; i < kFiles; ++i) {
        // Counting from 100000 keeps all the names at 49 characters. 1500 of them make 73,500
        // bytes of names alone, which is what forces the listing into several answers.
        const std::string name = "guard_patrol_route_of_the_eastern_gate_" + std::to_string(100000 + i) + ".lua";
        // Sizes grow by 7 bytes from file to file, from 50 to 10,543, so content served under the
        // wrong name is noticed.
        test::WriteFile(dir_ / "src/scripts" / name, test::GameText(50 + 7 * i));
    }
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    test::MountProcess mount({(dir_ / "g.pak").string()}, dir_ / "mnt", dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    std::vector<std::string> listed;
    for (const auto& item : fs::directory_iterator(dir_ / "mnt/scripts")) listed.push_back(item.path().filename());
    std::sort(listed.begin(), listed.end());
    // Sorting puts equal names side by side, where adjacent_find sees them. The count below is not
    // enough alone: one name listed twice and another left out would still make 1500.
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(kFiles));
    const test::RunResult diff = test::Run({"/usr/bin/diff", "-r", (dir_ / "mnt").string(), (dir_ / "src").string()});
    EXPECT_EQ(diff.Out, "");
    EXPECT_EQ(diff.Status, 0);
    EXPECT_EQ(mount.Stop(SIGTERM), 0);
    EXPECT_EQ(mount.Errors(), "");
}

// Damage has to stay local: the reader of the bad file gets an error, while the listing and the
// good file go on working before and after it.
TEST_F(MountTest, ADamagedBlockFailsItsReadersAndIsNamedOnce) {
    test::WriteFile(dir_ / "d.pak", test::VolumeWithADamagedStream());
    test::MountProcess mount({(dir_ / "d.pak").string()}, dir_ / "mnt", dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    // A listing reads its files ahead; the damaged one is left to its readers.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "mnt"), fs::directory_iterator()), 2);
    EXPECT_EQ(test::ReadFile(dir_ / "mnt/good.txt"), std::string(3000, 'c'));
    // The second attempt shows that the failure lasts, and gives the mount a chance to repeat its
    // message, which the count of lines below rules out.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open((dir_ / "mnt/bad.txt").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char buffer[4096];
        EXPECT_EQ(::read(fd, buffer, sizeof buffer), -1);
        EXPECT_EQ(errno, EIO);
        ::close(fd);
    }
    EXPECT_EQ(test::ReadFile(dir_ / "mnt/good.txt"), std::string(3000, 'c'));
    // The damage also decides the exit status, although the process was ended by an ordinary
    // SIGTERM.
    EXPECT_EQ(mount.Stop(SIGTERM), 2);
    const std::string errors = mount.Errors();
    // Exactly one line for two failed reads: the block is named the first time only.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("Error: Damaged data ("), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"bad.txt\")"), std::string::npos) << errors;
}

TEST_F(MountTest, EndsUnmountedOnASignalOrFusermount) {
    test::WriteFile(dir_ / "src/a.txt", "a");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    // The 0 is no signal but marks the round that unmounts with fusermount3 instead.
    for (const int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal);
        test::MountProcess mount({(dir_ / "g.pak").string()}, dir_ / "mnt", dir_ / "err");
        ASSERT_TRUE(mount.Mounted()) << mount.Errors();
        EXPECT_EQ(test::ReadFile(dir_ / "mnt/a.txt"), "a");
        if (signal == 0) {
            EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", (dir_ / "mnt").string()}).Status, 0);
            // Nothing is sent in this round: the process has to notice the unmount and end by
            // itself, so Wait would block if it did not.
            EXPECT_EQ(mount.Wait(), 0);
        } else {
            EXPECT_EQ(mount.Stop(signal), 0);
        }
        EXPECT_FALSE(test::IsMountPoint(dir_ / "mnt"));
        // With the mount gone, the empty folder beneath it shows again, ready for the next round.
        EXPECT_TRUE(fs::is_empty(dir_ / "mnt"));
    }
}

TEST_F(MountTest, AMountLeftByAKilledProcessIsNamedWithTheWayToEndIt) {
    test::WriteFile(dir_ / "src/a.txt", "a");
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    test::MountProcess killed({(dir_ / "g.pak").string()}, dir_ / "mnt", dir_ / "err");
    ASSERT_TRUE(killed.Mounted()) << killed.Errors();
    // SIGKILL cannot be caught, so the process has no chance to unmount and the kernel keeps a
    // mount that nobody answers.
    killed.Stop(SIGKILL);
    const test::RunResult again = R3pak({"mount", "g.pak", "mnt"});
    EXPECT_EQ(again.Status, 2);
    EXPECT_NE(again.Err.find("Transport endpoint is not connected (a mount left by a process that is gone; "
                             "fusermount3 -u mnt ends it)"),
              std::string::npos)
        << again.Err;
    // The process is already reaped, so the destructor of killed will not act any more. The test
    // has to clear the mount itself, with the very command the message names.
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", (dir_ / "mnt").string()}).Status, 0);
    EXPECT_FALSE(test::IsMountPoint(dir_ / "mnt"));
}

// The command returns while the mount goes on in a detached process. The mount has to be there as
// soon as the command has ended, so it is checked without any waiting. No MountProcess owns it, so
// fusermount3 has to end it.
TEST_F(MountTest, InTheBackgroundItDetachesOnceMounted) {
    const std::string text = test::GameText(20000);
    test::WriteFile(dir_ / "src/a.txt", text);
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    const test::RunResult detached = R3pak({"mount", "--background", "g.pak", "mnt"});
    ASSERT_EQ(detached.Status, 0) << detached.Err;
    EXPECT_TRUE(test::IsMountPoint(dir_ / "mnt"));
    EXPECT_EQ(test::ReadFile(dir_ / "mnt/a.txt"), text);
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", (dir_ / "mnt").string()}).Status, 0);
    EXPECT_FALSE(test::IsMountPoint(dir_ / "mnt"));
}

TEST_F(MountTest, InTheBackgroundATableCutShortIsMountedWithAnError) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir_ / "src" / name, name);
    ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
    // Cuts 20 bytes off the end of the volume, which damages the table but leaves the data of
    // a.txt in place.
    fs::resize_file(dir_ / "g.pak", fs::file_size(dir_ / "g.pak") - 20);
    const test::RunResult detached = R3pak({"mount", "--background", "g.pak", "mnt"});
    // Status 2 does not mean that nothing was mounted here: the error is reported, and what could
    // still be read of the table is served.
    EXPECT_EQ(detached.Status, 2);
    EXPECT_NE(detached.Err.find("Error:"), std::string::npos) << detached.Err;
    ASSERT_TRUE(test::IsMountPoint(dir_ / "mnt"));
    EXPECT_EQ(test::ReadFile(dir_ / "mnt/a.txt"), "a.txt");
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", (dir_ / "mnt").string()}).Status, 0);
}

// Stands outside the fixture, so it also runs where FUSE cannot be used: each case has to be
// refused with its own error. The last argument is the mount point and those before it are
// volumes, so "file" is refused as a mount point in one case and as a volume in another.
TEST(MountRefusal, AMountPointMustBeAnEmptyFolderAndTheVolumesMustOpen) {
    test::TempDir dir;
    test::WriteFile(dir / "full/x", "x");
    test::WriteFile(dir / "file", "x");
    fs::create_directory(dir / "empty");
    test::Run({R3PAK_BINARY, "create", "-q", (dir / "full").string(), "-o", (dir / "g.pak").string()});
    struct Case {
        std::vector<std::string> Arguments;
        std::string Error;  // the last line on stderr
    };
    const Case cases[] = {
        {{"g.pak", "missing"}, "Error: missing: cannot mount on it: No such file or directory\n"},
        {{"g.pak", "file"}, "Error: file: cannot mount on it: Not a directory\n"},
        {{"g.pak", "full"}, "Error: full: cannot mount on it: Directory not empty\n"},
        {{"missing.pak", "empty"}, "Error: missing.pak: No such file or directory\n"},
        {{"g.pak", "file", "empty"}, "Error: file: cannot open the volume: not a Ravnor III volume\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {R3PAK_BINARY, "mount"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        const test::RunResult result = test::Run(arguments, dir.Path());
        EXPECT_EQ(result.Status, 2) << c.Arguments[1];
        // rfind starts at the last "Error:", so messages printed before it do not disturb the
        // comparison.
        EXPECT_EQ(result.Err.substr(result.Err.rfind("Error:")), c.Error);
    }
}

}  // namespace
}  // namespace zendrel
