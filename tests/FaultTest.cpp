// Faults injected for real: a small file size limit standing in for a full
// disk, permissions enforced for an ordinary user, files changed under a
// running command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "TestSupport.h"

namespace zendrel {
namespace {

using test::ByteWriter;
using test::RunResult;

// Each test builds its input in a temporary folder and runs the real r3pak there through a shell,
// which sets the limit or the user first. Since that folder is the working directory, paths in the
// expected messages are relative. The tests then compare exit status, error text and files, and
// most also ask that no temporary file stays behind.
class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ordinary user must reach the folder when the test drops privileges.
        ::chmod(dir_.Path().c_str(), 0777);
    }

    // Shell commands that limit the file size to Blocks of 512 bytes with
    // SIGXFSZ ignored, so that writes fail with EFBIG as on a full disk.
    static std::string FileLimit(int blocks) { return "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; "; }

    // exec puts r3pak in the place of the shell, and both the limit and the ignored signal carry
    // over to it. Without the trap, the first write past the limit would kill the process instead
    // of failing.
    RunResult R3pakWithFileLimit(int blocks, const std::string& arguments) {
        return test::Run({"/bin/sh", "-c", FileLimit(blocks) + "exec " R3PAK_BINARY " " + arguments}, dir_.Path());
    }

    // r3pak as an ordinary user, for whom permissions count.
    RunResult R3pakAsUser(const std::string& arguments) {
        // Permissions do not hold back root, so root becomes nobody first. Any other user runs
        // r3pak as itself and owns the files the test made; the checks that need a foreign owner
        // are therefore made under root alone.
        const std::string prefix =
            ::geteuid() == 0 ? "exec setpriv --reuid=nobody --regid=nogroup --clear-groups " : "exec ";
        return test::Run({"/bin/sh", "-c", prefix + R3PAK_BINARY " " + arguments}, dir_.Path());
    }

    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            // The marker is searched for anywhere in the name and at any depth, since a temporary
            // file may lie beside its target in a subfolder.
            if (item.path().filename().string().find(".zendrel-") != std::string::npos) names.push_back(item.path());
        }
        return names;
    }

    // The fixed seed gives the same bytes on each run. Random bytes do not compress, so a packed
    // file stays about as large as its source and is sure to pass the limit.
    static std::string RandomBytes(std::size_t size) {
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        return bytes;
    }

    test::TempDir dir_;
};

TEST_F(FaultTest, AFullDiskDuringABuildKeepsTheEarlierVolume) {
    test::WriteFile(dir_ / "src" / "noise.bin", RandomBytes(200000));
    test::WriteFile(dir_ / "out.pak", test::EmptyVolume());
    // 16 blocks are 8192 bytes, far less than the 200000 bytes of noise, so the build fails midway
    // through writing.
    const RunResult result = R3pakWithFileLimit(16, "create -q src -o out.pak");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "Error: out.pak: cannot write: File too large\n");
    EXPECT_EQ(test::ReadFile(dir_ / "out.pak"), test::EmptyVolume());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(FaultTest, AFullDiskDuringAnExtractionKeepsTheEarlierFiles) {
    const std::string big = RandomBytes(100000);
    ByteWriter table;
    // The content starts at offset 48; "small" takes five bytes, so big.bin follows at 53. Both
    // sizes of an entry are equal because the content is stored uncompressed.
    table.Directory("", 0).U32(2).File("small.txt", 48, 5, 5).File("big.bin", 53, big.size(), big.size());
    test::WriteFile(dir_ / "v.pak", test::BuildVolume("small" + big, table.Bytes()));
    test::WriteFile(dir_ / "out" / "small.txt", "old small");
    test::WriteFile(dir_ / "out" / "big.bin", "old big");
    const RunResult result = R3pakWithFileLimit(16, "extract v.pak -C out");
    EXPECT_EQ(result.Status, 2);
    // One file that fails does not stop the others: small.txt fits within the 8192 bytes and is
    // replaced, while big.bin keeps its earlier content.
    EXPECT_EQ(result.Err,
              "Error: Cannot extract \"big.bin\" to out/big.bin: cannot write: File too large\n"
              "r3pak: 1 of 2 files not extracted\n");
    EXPECT_EQ(test::ReadFile(dir_ / "out" / "small.txt"), "small");
    EXPECT_EQ(test::ReadFile(dir_ / "out" / "big.bin"), "old big");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(FaultTest, ALowOpenFileLimitStillExtractsEverything) {
    ByteWriter table;
    table.Directory("", 0).U32(300);
    // All 300 entries point at the same single byte at offset 48, so the volume needs no more
    // content than "x".
    for (int i = 0; i < 300; ++i) table.File(std::to_string(i) + ".txt", 48, 1, 1);
    test::WriteFile(dir_ / "v.pak", test::BuildVolume("x", table.Bytes()));
    // With 32 descriptors for 300 files, the run passes only if it closes files as it goes.
    const RunResult result =
        test::Run({"/bin/sh", "-c", "ulimit -n 32; exec " R3PAK_BINARY " extract -q v.pak -C out"}, dir_.Path());
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "out"), {}), 300);
}

// Without /proc an unnamed file cannot be given a name, so files are written
// under a temporary name beside their target instead; the result must be the
// same, and a failure must still leave nothing behind.
TEST_F(FaultTest, WithoutProcFilesGoThroughTemporaryNames) {
    // The command gets its own mount namespace, so taking /proc away does not reach the test or
    // the rest of the system.
    const auto withoutProc = [this](const std::string& shellCommand) {
        return test::Run({"/usr/bin/unshare", "--mount", "/bin/sh", "-c", "umount -l /proc && " + shellCommand},
                         dir_.Path());
    };
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer cannot run without /proc";
#endif
    // The harmless command "true" probes whether unmounting is allowed here, which usually takes
    // root. The test for the program comes first, so nothing is run when unshare is absent.
    if (!std::filesystem::exists("/usr/bin/unshare") || withoutProc("true").Status != 0)
        GTEST_SKIP() << "cannot unmount /proc in a mount namespace here";

    test::WriteFile(dir_ / "src" / "a.txt", std::string(3000, 'a'));
    test::WriteFile(dir_ / "out.pak", test::EmptyVolume());
    RunResult result = withoutProc("exec " R3PAK_BINARY " create -q src -o out.pak");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(test::Run({R3PAK_BINARY, "list", (dir_ / "out.pak").string()}).Out, "\na.txt\n");

    test::WriteFile(dir_ / "x" / "a.txt", "old");
    result = withoutProc("exec " R3PAK_BINARY " extract -q out.pak -C x");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(test::ReadFile(dir_ / "x" / "a.txt"), std::string(3000, 'a'));

    // The noise makes the same source too large for the limit, while out.pak still holds the
    // volume built above.
    test::WriteFile(dir_ / "src" / "noise.bin", RandomBytes(200000));
    const std::string built = test::ReadFile(dir_ / "out.pak");
    result = withoutProc(FileLimit(16) + "exec " R3PAK_BINARY " create -q src -o out.pak");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(test::ReadFile(dir_ / "out.pak"), built);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Files and folders made by root are closed to the ordinary user one after the other: a folder
// that cannot be listed, a file that cannot be read, and a target folder that cannot be written.
// In each case the build must fail without leaving a volume.
TEST_F(FaultTest, PermissionsStopOrNarrowABuild) {
    test::WriteFile(dir_ / "src" / "open.txt", "o");
    test::WriteFile(dir_ / "src" / "locked" / "inside.txt", "i");
    ::chmod((dir_ / "src" / "locked").c_str(), 0700);
    ::chmod((dir_ / "src").c_str(), 0777);
    RunResult result = R3pakAsUser("create -q src -o out.pak");
    // A folder left out would be a volume without its files, or a patch
    // that deletes them all: nothing is written.
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err,
                  "Error: src/locked: cannot list the folder: Permission denied\n"
                  "Error: src: cannot be packed: 1 folder could not be listed\n");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.pak"));
    }
    test::WriteFile(dir_ / "base.pak", test::EmptyVolume());
    result = R3pakAsUser("create -q src --patch-of base.pak");
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        // base.p00 is the name the first patch of base.pak would take.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "base.p00"));
    }
    ::chmod((dir_ / "src" / "locked").c_str(), 0755);

    test::WriteFile(dir_ / "src2" / "secret.txt", "s");
    ::chmod((dir_ / "src2").c_str(), 0777);
    ::chmod((dir_ / "src2" / "secret.txt").c_str(), 0600);
    result = R3pakAsUser("create -q src2 -o out2.pak");
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, "Error: src2/secret.txt: cannot open: Permission denied\n");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out2.pak"));
    }

    // Mode 0755 lets others enter and list the folder but not create in it. src/locked has been
    // opened again by now, so the target alone stops this build.
    std::filesystem::create_directories(dir_ / "closed");
    ::chmod((dir_ / "closed").c_str(), 0755);
    result = R3pakAsUser("create -q src -o closed/out.pak");
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Err.find("Error: closed/out.pak: cannot create: Permission denied\n"), std::string::npos)
            << result.Err;
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Depth costs no stack: a tree as deep as a path can name builds, compares
// and extracts with a small one.
TEST_F(FaultTest, ATreeThousandsOfFoldersDeepNeedsLittleStack) {
    std::filesystem::path deep = dir_ / "deep";
    std::filesystem::create_directory(deep);
    // The tree is made through descriptors, each step naming just "a" relative to its parent, so
    // no system call here has to take the long path. 2000 levels of "a/" are 4000 characters,
    // close to the 4096 that Linux allows for a path.
    int folder = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; depth < 2000 && folder >= 0; ++depth) {
        ASSERT_EQ(::mkdirat(folder, "a", 0755), 0);
        // The child is opened relative to its parent, so the parent may be closed only afterwards.
        // At most two folders are open at a time. A failed open makes folder negative, which ends
        // the loop and is caught by the assertion after it.
        const int below = ::openat(folder, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = below;
    }
    ASSERT_GE(folder, 0);
    const int file = ::openat(folder, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(file, "hi", 2), 2);
    ::close(file);
    ::close(folder);
    // The unit is 1024 bytes, so this is a stack of 1 MiB.
    const std::string smallStack = "ulimit -s 1024; ";
    // The order matters: the first command makes deep.pak, which the other two read. The status 0
    // of "diff" also says that the volume and the folder are equal.
    for (const std::string run : {"create -q deep -o deep.pak", "diff deep.pak deep", "extract -q deep.pak -C out"}) {
        const RunResult result = test::Run({"/bin/sh", "-c", smallStack + "exec " R3PAK_BINARY " " + run}, dir_.Path());
        EXPECT_EQ(result.Status, 0) << run << ": " << result.Err;
    }
    // The system's own diff compares the source with the extracted tree, independently of r3pak.
    EXPECT_EQ(test::Run({"/usr/bin/diff", "-r", "deep", "out"}, dir_.Path()).Status, 0);
}

TEST_F(FaultTest, AnExtractionIntoAPlaceItCannotWrite) {
    ByteWriter table;
    table.Directory("", 0).U32(1).File("a/b.txt", 48, 1, 1);
    test::WriteFile(dir_ / "v.pak", test::BuildVolume("b", table.Bytes()));
    test::WriteFile(dir_ / "plain", "a file, not a folder");
    // A plain file in the place of the root folder fails for any user, so this part is checked
    // without asking for root.
    RunResult result = R3pakAsUser("extract v.pak -C plain");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err,
              "Error: Cannot extract \"a/b.txt\" to plain/a/b.txt: plain: cannot open the folder: Not a directory\n"
              "r3pak: 1 of 1 files not extracted\n");
    EXPECT_EQ(test::ReadFile(dir_ / "plain"), "a file, not a folder");

    // The folder that cannot be made is named, with its own reason.
    std::filesystem::create_directories(dir_ / "locked");
    ::chmod((dir_ / "locked").c_str(), 0755);
    result = R3pakAsUser("extract v.pak -C locked/new/deeper");
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err,
                  "Error: Cannot extract \"a/b.txt\" to locked/new/deeper/a/b.txt: locked/new/deeper: cannot create "
                  "the folder: Permission denied\n"
                  "r3pak: 1 of 1 files not extracted\n");
    }

    std::filesystem::create_directories(dir_ / "ro" / "a");
    ::chmod((dir_ / "ro" / "a").c_str(), 0755);
    // The file is to be replaced, but the folder around it belongs to root and is closed to others
    // for writing; the old content must survive the attempt.
    test::WriteFile(dir_ / "ro" / "a" / "b.txt", "kept");
    result = R3pakAsUser("extract v.pak -C ro");
    if (::geteuid() == 0) {
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(test::ReadFile(dir_ / "ro" / "a" / "b.txt"), "kept");
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A fault that every later entry would meet as well ends the run at once.
TEST_F(FaultTest, NoSpaceLeftEndsAnExtractionAtOnce) {
    // The small file system is mounted in a namespace of its own and vanishes with the command.
    // The test can therefore judge by the error text and status, but not by the files in out.
    const auto onSmallDisk = [this](const std::string& shellCommand) {
        return test::Run({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                          "mkdir -p out && mount -t tmpfs -o size=64k tmpfs out && " + shellCommand},
                         dir_.Path());
    };
    if (!std::filesystem::exists("/usr/bin/unshare") || onSmallDisk("true").Status != 0)
        GTEST_SKIP() << "cannot mount a small file system in a mount namespace here";
    const std::string noise = RandomBytes(20000);
    ByteWriter table;
    table.Directory("", 0).U32(10);
    // Ten files of 20000 bytes share one block of content. Three of them take 60000 of the 65536
    // bytes, so the fourth no longer fits.
    for (int i = 0; i < 10; ++i) table.File(std::to_string(i) + ".bin", 48, noise.size(), noise.size());
    test::WriteFile(dir_ / "v.pak", test::BuildVolume(noise, table.Bytes()));
    // With one thread no second entry is under way when the disk fills up, so a single failure is
    // reported.
    const RunResult result = onSmallDisk("exec " R3PAK_BINARY " extract --threads 1 v.pak -C out");
    EXPECT_EQ(result.Status, 2);
    // First and last occurrence are the same, so the message does not appear twice. That it
    // appears at all follows from the next check, which wants the reason directly before the
    // summary.
    EXPECT_EQ(result.Err.find("Error: Cannot extract \""), result.Err.rfind("Error: Cannot extract \"")) << result.Err;
    EXPECT_NE(result.Err.find(": No space left on device\nr3pak: "), std::string::npos) << result.Err;
    // How many files fitted is left open; the total of 10 is not.
    EXPECT_TRUE(result.Err.ends_with(" of 10 files not extracted\n")) << result.Err;
}

}  // namespace
}  // namespace zendrel
