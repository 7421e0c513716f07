// r3pak mount --writable for real, where this machine lets FUSE be used:
// ordinary programs change the mount, the unmount writes the patch that
// create --patch-of writes of the same tree, the chain with that patch
// extracts to what the mount showed, and a killed mount loses nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "MountSupport.h"
#include "TestSupport.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

// Every regular file's content, read-only bit and (but for an empty file,
// which takes no times) modification time to the 100 ns a volume keeps.
struct Tree {
    // Keyed by path relative to the root: first is the content, second the read-only bit.
    test::FileTree Files;
    // Seconds, then the rest of the second in units of 100 ns. An empty file has no entry here, so
    // a path in Files may be absent from Times.
    std::map<std::string, std::pair<long long, long>> Times;
    bool operator==(const Tree&) const = default;
};

// Times first: reading may change access times, not modification times.
Tree TreeBelow(const fs::path& root) {
    Tree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        // lstat does not follow a symbolic link, so a link fails the S_ISREG test instead of
        // counting as its target. Empty files are dropped here but still appear in Files.
        if (::lstat(item.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) continue;
        // The division drops what a volume cannot hold: 477000123 ns becomes 4770001, so a time
        // that went through a volume compares equal to the one shown in the mount.
        tree.Times[fs::relative(item.path(), root).string()] = {info.st_mtim.tv_sec, info.st_mtim.tv_nsec / 100};
    }
    tree.Files = test::FilesBelow(root);
    return tree;
}

// Text for failure messages. It gives sizes and whole seconds, so two trees that compare unequal
// can still print the same lines when only bytes or fractions of a second differ.
std::string Describe(const Tree& tree) {
    std::string text;
    for (const auto& [path, file] : tree.Files) {
        const auto time = tree.Times.find(path);
        text += path + (file.second ? " (read-only) " : " ") + std::to_string(file.first.size()) + " bytes" +
                (time != tree.Times.end() ? " at " + std::to_string(time->second.first) : "") + "\n";
    }
    return text;
}

// The root's times are the moment a patch is built, and they stand wherever
// a record takes them from the root: those of Patch become Like's.
std::string AtTheMomentOf(std::string patch, const std::string& like) {
    // Bytes 32 to 39 of a volume hold the offset of its table, and the table begins with the
    // root's 8-byte time. The input must be a whole volume: the offset is read without a check of
    // the length.
    const auto rootTime = [](const std::string& bytes) {
        std::uint64_t table = 0;
        std::memcpy(&table, bytes.data() + 32, 8);
        return bytes.substr(table, 8);
    };
    // Both times are taken before the loop, which overwrites the very bytes this one is read from.
    const std::string from = rootTime(patch);
    const std::string to = rootTime(like);
    // The search is over raw bytes, so it reaches the table and the records alike. Going on at at
    // + 8 steps over what was just written; without that, equal times in both volumes would be
    // found again at the same place forever. Eight bytes replace eight, so no offset in the patch
    // moves.
    for (std::size_t at = patch.find(from); at != std::string::npos; at = patch.find(from, at + 8)) {
        patch.replace(at, 8, to);
    }
    return patch;
}

// A listing with each time ("2026-12-30 21:42:42,477") as TIME.
std::string WithoutTimes(const std::string& listing) {
    // A 0 in the shape stands for any digit; the dashes, colons, space and comma stand for
    // themselves.
    static const std::string kShape = "0000-00-00 00:00:00,000";
    const auto isTime = [&](std::size_t at) {
        for (std::size_t i = 0; i < kShape.size(); ++i) {
            const char c = listing[at + i];
            if (kShape[i] == '0' ? c < '0' || c > '9' : c != kShape[i]) return false;
        }
        return true;
    };
    std::string text;
    for (std::size_t at = 0; at < listing.size();) {
        // The length is tested first, as isTime reads 23 characters from this position on. A match
        // is skipped whole and shrinks to the four letters of TIME; anything else is copied one
        // character at a time.
        if (at + kShape.size() <= listing.size() && isTime(at)) {
            text += "TIME";
            at += kShape.size();
        } else {
            text += listing[at++];
        }
    }
    return text;
}

// A test starts with a chain of two volumes in a temporary folder, the base g.pak and its patch
// g.p00, so the patch that a writable mount adds is g.p01. The volumes must come out of the test
// byte for byte as they went in, which TearDown checks.
class WritableMountTest : public ::testing::Test {
protected:
    // Run once for the suite, so FUSE is probed once and not again before each test.
    static void SetUpTestSuite() { skipReason_ = test::FuseSkipReason(); }

    void SetUp() override {
        // A skip here keeps the test body from running, but gtest still calls TearDown, which is
        // why that asks for the reason again.
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        fs::create_directory(dir_ / "mnt");
        test::WriteFile(dir_ / "src/scripts/ai/boss.lua", test::GameText(5000));
        test::WriteFile(dir_ / "src/scripts/big.txt", test::GameText(300000));
        test::WriteFile(dir_ / "src/textures/wall.dds", std::string(3000, 'd'));
        test::WriteFile(dir_ / "src/small.txt", "tiny");
        test::WriteFile(dir_ / "src/empty.txt", "");
        test::WriteFile(dir_ / "src/gone.txt", test::GameText(2000));
        test::WriteFile(dir_ / "src/locked.txt", test::GameText(1500));
        test::WriteFile(dir_ / "src/docs/readme.txt", test::GameText(700));
        test::WriteFile(dir_ / "src/docs/old/notes.txt", test::GameText(900));
        // Must come before create, so that the base records the file as read-only; kEdits later
        // makes it writable, a change of attributes alone.
        fs::permissions(dir_ / "src/locked.txt", fs::perms::owner_write, fs::perm_options::remove);
        // The base is packed before src is edited again. The patch then holds one of each kind of
        // change: gone.txt deleted, boss.lua grown from 5000 to 7000 bytes, new/added.txt added.
        // The mount therefore has to show a chain and not just one volume.
        ASSERT_EQ(R3pak({"create", "-q", "src", "-o", "g.pak"}).Status, 0);
        fs::remove(dir_ / "src/gone.txt");
        test::WriteFile(dir_ / "src/scripts/ai/boss.lua", test::GameText(7000));
        test::WriteFile(dir_ / "src/new/added.txt", test::GameText(4000));
        ASSERT_EQ(R3pak({"create", "-q", "src", "--patch-of", "g.pak"}).Status, 0);
        // Kept in memory as the reference for TearDown.
        volumes_ = test::ReadFile(dir_ / "g.pak") + test::ReadFile(dir_ / "g.p00");
    }

    void TearDown() override {
        // After a skip there are no volumes to read.
        if (skipReason_.empty()) {
            EXPECT_EQ(test::ReadFile(dir_ / "g.pak") + test::ReadFile(dir_ / "g.p00"), volumes_)
                << "a volume of the chain was written";
        }
    }

    test::RunResult R3pak(std::vector<std::string> arguments) {
        // The program's path goes first, and the working folder is the temporary one, so tests can
        // name volumes by bare names such as g.pak.
        arguments.insert(arguments.begin(), R3PAK_BINARY);
        return test::Run(arguments, dir_.Path());
    }

    // Runs Script in the mount point with the shell.
    test::RunResult InMount(const std::string& script) { return test::Run({"/bin/sh", "-c", script}, dir_ / "mnt"); }

    // The paths are absolute, so they hold whatever folder the mount process runs in. The option
    // --with-patches brings in g.p00, which lies beside the base.
    std::vector<std::string> Writable(const std::string& overlay = "overlay") const {
        return {"--writable", "--overlay", (dir_ / overlay).string(), "--with-patches", (dir_ / "g.pak").string()};
    }

    fs::path Mnt() const { return dir_ / "mnt"; }

    // What the chain with its new patch extracts to.
    Tree Extracted() {
        // Files left from an earlier extraction would otherwise be counted as part of this one.
        fs::remove_all(dir_ / "out");
        const test::RunResult extracted = R3pak({"extract", "-q", "g.pak", "g.p00", "g.p01", "-C", "out"});
        // An EXPECT, as gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a Tree.
        EXPECT_EQ(extracted.Status, 0) << extracted.Err;
        return TreeBelow(dir_ / "out");
    }

    // Static because SetUpTestSuite runs before any fixture object exists. Empty means that FUSE
    // can be used.
    static std::string skipReason_;
    // gtest builds a new fixture object for each test, so volumes, overlay and mount point are not
    // shared between tests.
    test::TempDir dir_;
    std::string volumes_;
};

std::string WritableMountTest::skipReason_;

// An editor's save (a new file renamed over the old), sed -i, cp, mv of a
// file and of a folder, rm -r, mkdir, touch -d, chmod, truncate, appending.
// Only times changed would be no change to a patch, whose files of equal
// content are unchanged; so the new times go to files that changed.
const char* const kEdits =
    "set -e\n"
    "sed -i 's/line 1 of/LINE 1 of/' scripts/ai/boss.lua\n"
    "cp small.txt copy.txt\n"
    "mv textures/wall.dds textures/wall2.dds\n"
    "mv docs manual\n"
    "rm -r new\n"
    "mkdir -p maps/north\n"
    "printf map > maps/north/m.txt\n"
    "touch -d '2001-02-03 04:05:06' copy.txt scripts/ai/boss.lua\n"
    "chmod a-w copy.txt\n"
    "chmod u+w locked.txt\n"
    "truncate -s 100 scripts/big.txt\n"
    "printf filled > .empty.txt.swp\n"
    "mv .empty.txt.swp empty.txt\n"
    "echo more >> manual/old/notes.txt\n";

TEST_F(WritableMountTest, ProgramsChangeItAndTheUnmountWritesWhatCreateWritesOfIt) {
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    const test::RunResult edited = InMount(kEdits);
    ASSERT_EQ(edited.Status, 0) << edited.Err;
    // Taken while the mount is up; it is what the extracted chain is held against after the
    // unmount.
    const Tree shown = TreeBelow(Mnt());
    EXPECT_EQ(shown.Files.count("docs/readme.txt"), 0u);
    EXPECT_EQ(shown.Files.at("manual/readme.txt").first, test::GameText(700));
    // Holds because GameText of a smaller size is the beginning of GameText of a larger one:
    // cutting 300000 bytes to 100 leaves GameText(100).
    EXPECT_EQ(shown.Files.at("scripts/big.txt").first, test::GameText(100));
    EXPECT_TRUE(shown.Files.at("copy.txt").second);
    EXPECT_FALSE(shown.Files.at("locked.txt").second);
    // 2001-02-03 04:05:06 in any time zone.
    EXPECT_NEAR(shown.Times.at("copy.txt").first, 981173106, 86400);
    // A scan of the mount as it stands, for the same bytes.
    const test::RunResult reference = R3pak({"create", "-q", "--patch-of", "g.pak", "-o", "ref.p01", Mnt().string()});
    // The reference patch has to be finished before the unmount, since it is built by scanning the
    // mounted tree.
    ASSERT_EQ(reference.Status, 0) << reference.Err;

    // The unmount comes from outside, as a user would do it. The mount process notices, writes the
    // patch and ends, so g.p01 may be read only after Wait.
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", Mnt().string()}).Status, 0);
    EXPECT_EQ(mount.Wait(), 0) << mount.Errors();
    // The nine are boss.lua, big.txt, empty.txt, locked.txt, copy.txt, wall2.dds, m.txt and the
    // two files now below manual. The four are wall.dds, new/added.txt and the two old paths below
    // docs. A rename thus counts as one deletion and one addition per file, and folders are not
    // counted.
    EXPECT_NE(mount.Errors().find("g.p01: 9 added or changed, 4 deleted"), std::string::npos) << mount.Errors();
    const std::string patch = test::ReadFile(dir_ / "g.p01");
    // The two patches were built at different moments, so the reference takes on the root time of
    // g.p01 first. After that they have to agree in every byte.
    EXPECT_EQ(AtTheMomentOf(test::ReadFile(dir_ / "ref.p01"), patch), patch);
    const Tree extracted = Extracted();
    EXPECT_EQ(extracted, shown) << "extracted:\n" << Describe(extracted) << "shown:\n" << Describe(shown);
    // The changes are in the patch now.
    EXPECT_TRUE(fs::is_empty(dir_ / "overlay/upper"));
    // The file of deletions stays but is emptied; a name left in it would hide a file again at the
    // next mount.
    EXPECT_EQ(fs::file_size(dir_ / "overlay/whiteouts"), 0u);
}

// The build's moments (file times, the root's, folders') and the paths on
// disk aside, the same edits made to an extraction give the same patch.
TEST_F(WritableMountTest, TheSameEditsToAnExtractionGiveTheSamePatch) {
    ASSERT_EQ(R3pak({"extract", "-q", "g.pak", "g.p00", "-C", "x"}).Status, 0);
    // The same script runs on plain files, so whatever differs afterwards comes from the mount and
    // not from the edits.
    const test::RunResult edited = test::Run({"/bin/sh", "-c", kEdits}, dir_ / "x");
    ASSERT_EQ(edited.Status, 0) << edited.Err;
    ASSERT_EQ(R3pak({"create", "-q", "--patch-of", "g.pak", "-o", "ref.p01", "x"}).Status, 0);
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    ASSERT_EQ(InMount(kEdits).Status, 0);
    EXPECT_EQ(mount.Stop(SIGTERM), 0) << mount.Errors();
    // Listings are compared instead of bytes because the two runs of the script stamp files at
    // different moments. With the times masked, names, sizes and attributes remain.
    const auto listing = [this](const std::string& patch) {
        const test::RunResult listed = R3pak({"list", "--long", patch});
        EXPECT_EQ(listed.Status, 0) << listed.Err;
        return WithoutTimes(listed.Out);
    };
    EXPECT_EQ(listing("g.p01"), listing("ref.p01"));
    // One row is spelled out, so that two listings equal for being empty would not pass. The file
    // is a copy of small.txt, whose content "tiny" has 4 bytes.
    EXPECT_NE(listing("g.p01").find("VRA                  4            4 TIME copy.txt"), std::string::npos)
        << listing("g.p01");
}

TEST_F(WritableMountTest, AKilledMountLeavesItsChangesForTheNextInTheUsersCache) {
    // The programs started from here inherit the variable, which keeps the test out of the real
    // cache of whoever runs it. It has to be set before the first mount starts.
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1), 0);
    // No --overlay, so the mount picks its own folder below the cache. Both mounts get these same
    // arguments, which is how the second arrives at the folder of the first.
    std::vector<std::string> arguments = {"--writable", "--with-patches", (dir_ / "g.pak").string()};
    Tree shown;
    {
        test::MountProcess killed(arguments, Mnt(), dir_ / "err");
        ASSERT_TRUE(killed.Mounted()) << killed.Errors();
        const test::RunResult edited = InMount(kEdits);
        ASSERT_EQ(edited.Status, 0) << edited.Err;
        // Must be read before the kill, as nothing answers for the mount point afterwards.
        shown = TreeBelow(Mnt());
        // SIGKILL cannot be caught, so the process has no chance to write the patch or tidy the
        // overlay. Stop reports a death by signal as the shell does: 128 + 9 = 137.
        EXPECT_EQ(killed.Stop(SIGKILL), 128 + SIGKILL);
        // The kill ends the process but leaves the mount point attached; it must be detached
        // before it can be mounted again.
        EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", Mnt().string()}).Status, 0);
    }
    EXPECT_FALSE(fs::exists(dir_ / "g.p01"));
    ASSERT_TRUE(fs::exists(dir_ / "cache/zendrel/overlays"));
    // Exactly one overlay folder, left by the killed mount.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "cache/zendrel/overlays"), fs::directory_iterator()), 1);

    test::MountProcess again(arguments, Mnt(), dir_ / "err");
    ASSERT_TRUE(again.Mounted()) << again.Errors();
    const Tree remounted = TreeBelow(Mnt());
    EXPECT_EQ(remounted, shown) << "remounted:\n" << Describe(remounted) << "before the kill:\n" << Describe(shown);
    // Further edits on top of the recovered ones, to a file and a folder that the first mount had
    // moved or made. The patch must carry both rounds.
    const test::RunResult more = InMount("set -e\nrm manual/old/notes.txt\nmv maps/north maps/south\n");
    ASSERT_EQ(more.Status, 0) << more.Err;
    const Tree last = TreeBelow(Mnt());
    EXPECT_EQ(again.Stop(SIGTERM), 0) << again.Errors();
    EXPECT_NE(again.Errors().find("the changes of an earlier mount are shown"), std::string::npos) << again.Errors();
    EXPECT_EQ(Extracted(), last);
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(WritableMountTest, WhatNoPatchCanSayIsRefusedAsItIsDone) {
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    struct Case {
        const char* Script;   // its last command is refused
        const char* Message;  // on the mount's stderr
    };
    // The cases share one mount and build on each other, so their order matters. The first removes
    // small.txt, which lets the third try to put a folder there. The second removes docs/old; were
    // it still a folder, mv in the fourth would move f into it instead of onto it. In the last,
    // the clash lies one level down: the renamed folder s brings a folder wall.dds to where the
    // volumes have a file.
    const Case cases[] = {
        {"rm small.txt && mkdir small.txt", "mnt/small.txt: cannot be a folder: the volumes have a file"},
        {"rm -r docs/old && touch docs/old", "mnt/docs/old: cannot be a file: the volumes have a folder"},
        {"mkdir -p q/sub && mv q small.txt", "mnt/small.txt: cannot be a folder"},
        {"touch f && mv f docs/old", "mnt/docs/old: cannot be a file"},
        {"mkdir -p s/wall.dds && rm -r textures && mv s textures", "mnt/textures/wall.dds: cannot be a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        const test::RunResult refused = InMount(c.Script);
        EXPECT_NE(refused.Status, 0);
        EXPECT_NE(mount.Errors().find(c.Message), std::string::npos) << mount.Errors();
    }
    // The commands before each refused one did take effect, for example the removal of small.txt,
    // and belong to the state the patch must give.
    const Tree shown = TreeBelow(Mnt());
    // Status 1 tells of the refusals, yet the patch is written: Extracted needs g.p01 to be there.
    EXPECT_EQ(mount.Stop(SIGTERM), 1) << mount.Errors();
    EXPECT_EQ(Extracted(), shown);
}

TEST_F(WritableMountTest, AFileBeingWrittenReadsAsWrittenForEveryReader) {
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    const std::string path = (Mnt() / "scripts/ai/boss.lua").string();
    // Opened while the content still comes from the volumes. Opening for writing copies the file,
    // and this descriptor must follow to the copy.
    const int before = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(before, 0);
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const int after = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(after, 0);
    char got[6] = {};
    // The second round writes to the same place, so a reader served from bytes kept since the
    // first round would still see FIRST. The offset 4000 lies inside the 7000 bytes, and pread and
    // pwrite leave the descriptors' own positions alone.
    for (const std::string text : {"FIRST", "AGAIN"}) {
        ASSERT_EQ(::pwrite(writer, text.data(), text.size(), 4000), 5);
        for (const int reader : {before, after}) {
            ASSERT_EQ(::pread(reader, got, 5, 4000), 5);
            EXPECT_EQ(std::string(got, 5), text);
        }
    }
    for (const int fd : {before, writer, after}) ::close(fd);
    // Bytes 3995 to 4009: five old ones, the five written at 4000, five old ones from 4005 on. It
    // shows that the rest of the block was copied and not left as zeros.
    EXPECT_EQ(test::ReadFile(path).substr(3995, 15),
              test::GameText(4000).substr(3995, 5) + "AGAIN" + test::GameText(7000).substr(4005, 5));
    EXPECT_EQ(mount.Stop(SIGTERM), 0) << mount.Errors();
}

// Reading it, or writing it, which copies it first, fails; nothing of it
// reaches the overlay.
TEST_F(WritableMountTest, ADamagedBlockFailsItsReadersAndWritersAndIsNamedOnce) {
    test::WriteFile(dir_ / "d.pak", test::VolumeWithADamagedStream());
    test::MountProcess mount({"--writable", "--overlay", (dir_ / "overlay").string(), (dir_ / "d.pak").string()}, Mnt(),
                             dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    // Damage in one file must not keep others in the same volume from being read.
    EXPECT_EQ(test::ReadFile(Mnt() / "good.txt"), std::string(3000, 'c'));
    // A failure may show at the open or at the first read; both count. For O_WRONLY the open
    // itself has to fail, since read on a descriptor open for writing alone gives EBADF, not EIO.
    for (const int how : {O_RDONLY, O_WRONLY, O_RDONLY, O_RDWR}) {
        const int fd = ::open((Mnt() / "bad.txt").c_str(), how);
        if (fd >= 0) {
            char buffer[4096];
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), -1);
            ::close(fd);
        }
        EXPECT_EQ(errno, EIO) << how;
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "overlay/upper"));
    // A copy that broke off halfway must not stay behind here either.
    EXPECT_TRUE(fs::is_empty(dir_ / "overlay/work"));
    EXPECT_EQ(mount.Stop(SIGTERM), 2);
    const std::string errors = mount.Errors();
    // Equal positions from the front and from the back mean that the message does not occur twice,
    // although four opens met the damage.
    EXPECT_EQ(errors.find("Error: Damaged data ("), errors.rfind("Error: Damaged data (")) << errors;
    EXPECT_NE(errors.find("\"bad.txt\")"), std::string::npos) << errors;
}

TEST_F(WritableMountTest, AFolderRemovedUnderAProgramTakesNothingNew) {
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    // The first folder exists in the overlay alone, the second comes from the volumes, where
    // removing it has to be recorded as a deletion.
    for (const char* folder : {"made", "docs/old"}) {
        SCOPED_TRACE(folder);
        // The shell stands in the folder while it is removed, so later relative names refer to a
        // folder that is gone. It is removed by its full path because rmdir refuses ".". The file
        // notes.txt is there in docs/old only, hence rm -f.
        const test::RunResult stayed = InMount(std::string("set -e\nmkdir -p ") + folder + "\ncd " + folder +
                                               "\nrm -f notes.txt\nrmdir \"$PWD\"\n! touch x 2>/dev/null\n"
                                               "! mkdir y 2>/dev/null\n! mv ../../small.txt . 2>/dev/null\n");
        EXPECT_EQ(stayed.Status, 0) << stayed.Err;
        EXPECT_FALSE(fs::exists(Mnt() / folder));
        EXPECT_FALSE(fs::exists(dir_ / "overlay/upper" / folder));
    }
    // The refused move must not have cost the source file.
    EXPECT_TRUE(fs::exists(Mnt() / "small.txt"));
    EXPECT_EQ(mount.Stop(SIGTERM), 0) << mount.Errors();
}

TEST_F(WritableMountTest, AnUnchangedMountWritesNoPatchAndSaysSo) {
    test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    // Reading changes nothing, and a folder made and removed again cancels out, so neither may
    // lead to a patch.
    const test::RunResult looked = InMount("set -e\ncat scripts/ai/boss.lua >/dev/null\nmkdir empty\nrmdir empty\n");
    ASSERT_EQ(looked.Status, 0) << looked.Err;
    EXPECT_EQ(mount.Stop(SIGINT), 0);
    EXPECT_NE(mount.Errors().find("g.p01: the folder matches the volumes; no patch is written"), std::string::npos)
        << mount.Errors();
    EXPECT_FALSE(fs::exists(dir_ / "g.p01"));
}

// Detached, from the folder it was started in, with paths relative to it.
TEST_F(WritableMountTest, InTheBackgroundThePatchIsWrittenAtTheUnmount) {
    const test::RunResult detached =
        R3pak({"mount", "--background", "--writable", "--overlay", "overlay", "--with-patches", "g.pak", "mnt"});
    // The command returns once the mount is up and detached, so the next line can use the mount
    // point at once.
    ASSERT_EQ(detached.Status, 0) << detached.Err;
    ASSERT_EQ(InMount("echo changed > small.txt").Status, 0);
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", Mnt().string()}).Status, 0);
    // The process ends once the overlay is emptied, the patch written.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // There is no child process to wait for, so the overlay is watched instead. If it is not
    // emptied within 30 seconds the loop ends and the check below decides, so the test cannot hang
    // here.
    while (!fs::is_empty(dir_ / "overlay/upper") && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(R3pak({"cat", "g.pak+g.p00+g.p01", "small.txt"}).Out, "changed\n");
}

TEST_F(WritableMountTest, ThePatchGoesWherePatchOutSays) {
    // The volumes are named one by one instead of by --with-patches; with --patch-out that is
    // accepted, as the patch's name need not be derived from the chain.
    test::MountProcess mount({"--writable", "--overlay", (dir_ / "overlay").string(), "--patch-out",
                              (dir_ / "mine.p01").string(), (dir_ / "g.pak").string(), (dir_ / "g.p00").string()},
                             Mnt(), dir_ / "err");
    ASSERT_TRUE(mount.Mounted()) << mount.Errors();
    ASSERT_EQ(InMount("echo changed > small.txt").Status, 0);
    EXPECT_EQ(mount.Stop(SIGTERM), 0) << mount.Errors();
    EXPECT_FALSE(fs::exists(dir_ / "g.p01"));
    EXPECT_EQ(R3pak({"cat", "g.pak+g.p00+mine.p01", "small.txt"}).Out, "changed\n");
}

// Every folder and file below Root, with a file's size, read-only bit and
// content in short: a digest.
std::map<std::string, std::string> EntriesBelow(const fs::path& root) {
    // Sorted by path, whatever order the directory is read in. RandomStep picks by position, so
    // this order is what makes a seed give the same steps again.
    std::map<std::string, std::string> entries;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string path = fs::relative(item.path(), root).string();
        if (item.is_directory()) {
            entries[path] = "folder";
            continue;
        }
        const bool readOnly = (item.status().permissions() & fs::perms::owner_write) == fs::perms::none;
        const std::string content = test::ReadFile(item.path());
        // std::hash need not give the same value in another run of the program; both sides are
        // hashed in this one. The digest keeps a failing comparison short enough to read.
        entries[path] = (readOnly ? "read-only " : "") + std::to_string(content.size()) + " bytes, digest " +
                        std::to_string(std::hash<std::string>{}(content));
    }
    return entries;
}

// One operation of a random sequence, done alike below a root.
struct Step {
    // RandomStep casts a number below 9 to this type, so a kind added here needs that number
    // raised too.
    enum Kind { Write, Append, Truncate, Remove, MakeFolder, RemoveFolder, Rename, ReadOnly, Writable } What;
    std::string Path;
    std::string To;  // Rename's target; Write's and Append's content
    // Used by Truncate alone.
    off_t Size = 0;

    // Errno, 0 for success.
    int ApplyBelow(const fs::path& root) const {
        const std::string path = (root / Path).string();
        int done = 0;
        switch (What) {
            case Write:
            case Append: {
                // Both create a missing file; Write empties an existing one first, Append adds at
                // its end.
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (What == Write ? O_TRUNC : O_APPEND), 0644);
                if (fd < 0) return errno;
                done = ::write(fd, To.data(), To.size()) == static_cast<ssize_t>(To.size()) ? 0 : -1;
                ::close(fd);
                break;
            }
            case Truncate: done = ::truncate(path.c_str(), Size); break;
            case Remove: done = ::unlink(path.c_str()); break;
            case MakeFolder: done = ::mkdir(path.c_str(), 0755); break;
            case RemoveFolder: done = ::rmdir(path.c_str()); break;
            case Rename: done = ::rename(path.c_str(), (root / To).c_str()); break;
            case ReadOnly: done = ::chmod(path.c_str(), 0444); break;
            case Writable: done = ::chmod(path.c_str(), 0644); break;
        }
        // The code itself is returned, not just failure, because the test requires the mount to
        // fail with the same error as a plain folder.
        return done == 0 ? 0 : errno;
    }
};

// Paths of what is there, or a new name in one of its folders: names from
// a small set, so that operations meet.
Step RandomStep(std::mt19937& random, const std::map<std::string, std::string>& entries) {
    // The empty name is the root, so there is a folder to choose even when everything has been
    // removed.
    std::vector<std::string> folders{""};
    std::vector<std::string> all;
    for (const auto& [path, what] : entries) {
        all.push_back(path);
        if (what == "folder") folders.push_back(path);
    }
    // Some of these names are in the volumes too, such as docs and small.txt, so a step can try to
    // make a folder where the volumes have a file, or the reverse.
    static const char* const kNames[] = {"a", "b.txt", "docs", "old", "small.txt"};
    const auto somePath = [&] {
        // The test for emptiness comes first: it guards the modulo against zero.
        if (!all.empty() && random() % 2 == 0) return all[random() % all.size()];
        const std::string& folder = folders[random() % folders.size()];
        const std::string name = kNames[random() % std::size(kNames)];
        return folder.empty() ? name : folder + "/" + name;
    };
    // Braces evaluate their values from left to right, so the kind is drawn before the path. With
    // call arguments the order would be open, and a seed could mean different steps under another
    // compiler.
    Step step{static_cast<Step::Kind>(random() % 9), somePath(), "", 0};
    if (step.What == Step::Rename) step.To = somePath();
    if (step.What == Step::Write || step.What == Step::Append) step.To = test::GameText(random() % 3000);
    // Up to 3999, beyond the longest content of 2999 that a Write gives, so Truncate both cuts and
    // extends files.
    step.Size = static_cast<off_t>(random() % 4000);
    return step;
}

// The mount and a plain folder take the same random operations and stay
// alike after each; what the mount refuses the folder is spared. At the
// end the chain with the patch extracts to the mount's files.
TEST_F(WritableMountTest, RandomOperationsLeaveItAsAPlainFolder) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        fs::remove_all(dir_ / "model");
        // A patch left by the previous seed would be taken as part of the chain by --with-patches,
        // while the model is extracted from g.pak and g.p00 alone.
        fs::remove(dir_ / "g.p01");
        ASSERT_EQ(R3pak({"extract", "-q", "g.pak", "g.p00", "-C", "model"}).Status, 0);
        test::MountProcess mount(Writable(), Mnt(), dir_ / "err");
        ASSERT_TRUE(mount.Mounted()) << mount.Errors();
        std::mt19937 random(seed);
        // The log of steps so far, printed on failure to replay the sequence by hand.
        std::string done;
        for (int i = 0; i < 60; ++i) {
            // Drawn from the model and not from the mount, which is equal to it at this point.
            const Step step = RandomStep(random, EntriesBelow(dir_ / "model"));
            done += std::to_string(step.What) + " " + step.Path + " " +
                    (step.What == Step::Rename ? step.To : std::to_string(step.To.size())) + " " +
                    std::to_string(step.Size) + "\n";
            const int shown = step.ApplyBelow(Mnt());
            // EPERM is how the mount refuses what no patch can say, for example a folder at
            // small.txt once that file is removed. The mount is left as it was, so skipping the
            // model keeps the two alike.
            if (shown == EPERM) continue;
            ASSERT_EQ(shown, step.ApplyBelow(dir_ / "model")) << done;
            ASSERT_EQ(EntriesBelow(Mnt()), EntriesBelow(dir_ / "model")) << done;
        }
        const test::FileTree last = test::FilesBelow(Mnt());
        // 0, or 1 if some step was refused; which of the two depends on the seed.
        EXPECT_LE(mount.Stop(SIGTERM), 1) << mount.Errors();
        fs::remove_all(dir_ / "out");
        // Steps may cancel out to no change, and then no patch is written and g.p01 must not be
        // named.
        const std::vector<std::string> chain = fs::exists(dir_ / "g.p01")
                                                   ? std::vector<std::string>{"g.pak", "g.p00", "g.p01"}
                                                   : std::vector<std::string>{"g.pak", "g.p00"};
        std::vector<std::string> extract = {"extract", "-q"};
        extract.insert(extract.end(), chain.begin(), chain.end());
        extract.insert(extract.end(), {"-C", "out"});
        ASSERT_EQ(R3pak(extract).Status, 0);
        // An empty file takes no attributes when extracted: its read-only bit is in no patch.
        const auto extracted = [](test::FileTree files) {
            // Applied to both sides: an empty file made read-only in the mount is extracted as
            // writable, and clearing the bit on each makes them equal.
            for (auto& [path, file] : files) file.second = file.second && !file.first.empty();
            return files;
        };
        // EXPECT_TRUE on the comparison, as EXPECT_EQ would print the content of every file. Times
        // are not compared here.
        EXPECT_TRUE(extracted(test::FilesBelow(dir_ / "out")) == extracted(last)) << done;
    }
}

// Without the fixture, since these runs end before FUSE is needed and so are tested on machines
// that lack it.
TEST(WritableMountRefusal, APatchOrOverlayThatCannotServeIsRefusedBeforeTheMount) {
    test::TempDir dir;
    test::WriteFile(dir / "src/a.txt", "a");
    fs::create_directory(dir / "mnt");
    test::Run({R3PAK_BINARY, "create", "-q", (dir / "src").string(), "-o", (dir / "g.pak").string()});
    test::WriteFile(dir / "src/b.txt", "b");
    test::Run({R3PAK_BINARY, "create", "-q", (dir / "src").string(), "--patch-of", (dir / "g.pak").string()});
    struct Case {
        std::vector<std::string> Arguments;
        std::string Error;  // the last line on stderr
        int Status;
    };
    // Status 2 goes with a chain, overlay or patch that does not fit, 3 with options that do not
    // go together. Relative paths in the arguments come back absolute in two of the messages.
    const Case cases[] = {
        {{"--writable", "g.pak", "mnt"},
         "Error: g.pak: a writable mount writes the next patch of the whole chain: the base with every patch "
         "beside it (--with-patches), or --patch-out names the patch\n",
         2},
        {{"--writable", "--overlay", "mnt/o", "--with-patches", "g.pak", "mnt"},
         "Error: " + (dir / "mnt/o").string() +
             ": cannot keep the changes: it lies in the mount point, which the mount hides\n",
         2},
        {{"--writable", "--patch-out", "g.p00", "--overlay", "o", "g.pak", "g.p00", "mnt"},
         "Error: " + (dir / "g.p00").string() +
             ": cannot be written: it is a volume of the chain the patch is built against\n",
         2},
        {{"--overlay", "o", "g.pak", "mnt"}, "--overlay requires --writable\n", 3},
        {{"--patch-out", "p", "g.pak", "mnt"}, "--patch-out requires --writable\n", 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {R3PAK_BINARY, "mount"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        const test::RunResult result = test::Run(arguments, dir.Path());
        EXPECT_EQ(result.Status, c.Status) << c.Arguments[0];
        EXPECT_NE(result.Err.find(c.Error), std::string::npos) << result.Err;
    }
    // Two of the cases name this overlay; a refusal must come before the folder is made.
    EXPECT_FALSE(fs::exists(dir / "o"));
}

}  // namespace
}  // namespace zendrel
