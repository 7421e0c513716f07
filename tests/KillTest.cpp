// r3pak killed at any moment of a real run: whatever was in place before
// stays whole, every file in place is complete, nothing temporary shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <fmt/format.h>

#include "TestSupport.h"

extern char** environ;

namespace zendrel {
namespace {

// Moments after the start, from before the first file to after the end.
constexpr int kDelaysMs[] = {0, 1, 3, 10, 30, 60, 120, 250, 1000};

class KillTest : public ::testing::Test {
protected:
    // Starts r3pak in dir_ and kills it after DelayMs; true when it had
    // ended on its own by then.
    bool RunAndKill(const std::vector<std::string>& arguments, int delayMs) {
        std::vector<std::string> all{R3PAK_BINARY, "-q"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.Path().c_str());
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        int status = 0;
        const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        return ended;
    }

    // What a kill can leave besides the files in place: in the instants
    // around swapping a finished file with its target, a hidden temporary
    // file holding the new or the earlier content, whole, beside an intact
    // target. Each is checked with Complete on the path of its target.
    void ExpectOnlyCompleteHiddenTemporaries(
        const std::function<bool(const std::filesystem::path&, const std::filesystem::path&)>& complete) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            const std::string name = item.path().filename().string();
            const std::size_t mark = name.find(".zendrel-");
            if (mark == std::string::npos) continue;
            ASSERT_EQ(name.front(), '.') << item.path();
            const std::filesystem::path target = item.path().parent_path() / name.substr(1, mark - 1);
            EXPECT_TRUE(complete(item.path(), target)) << item.path();
        }
    }

    // Files that take some time to read, compress and write.
    void MakeSource(const std::filesystem::path& folder, const std::string& tag, int files) {
        for (int i = 0; i < files; ++i) {
            std::string content;
            for (int line = 0; content.size() < 40000; ++line) content += fmt::format("{} {} line {}\n", tag, i, line);
            test::WriteFile(folder / fmt::format("d{}", i % 7) / fmt::format("f{}.txt", i), content);
        }
    }

    test::TempDir dir_;
};

TEST_F(KillTest, ABuildKilledAtAnyMomentLeavesTheEarlierVolume) {
    MakeSource(dir_ / "src", "new", 400);
    MakeSource(dir_ / "old", "old", 3);
    ASSERT_EQ(test::Run({R3PAK_BINARY, "create", "-q", "old", "-o", "earlier.pak"}, dir_.Path()).Status, 0);
    const std::string earlier = test::ReadFile(dir_ / "earlier.pak");
    int killed = 0;
    for (const int delay : kDelaysMs) {
        SCOPED_TRACE(delay);
        test::WriteFile(dir_ / "out.pak", earlier);
        // A kill just after the new volume took its place leaves the new one.
        if (!RunAndKill({"create", "src", "-o", "out.pak"}, delay)) ++killed;
        const auto intact = [&](const std::filesystem::path& volume) {
            return test::ReadFile(volume) == earlier ||
                   test::Run({R3PAK_BINARY, "check", "--data", volume.string()}, dir_.Path()).Status == 0;
        };
        EXPECT_TRUE(intact(dir_ / "out.pak"));
        ExpectOnlyCompleteHiddenTemporaries(
            [&](const std::filesystem::path& temporary, const std::filesystem::path&) { return intact(temporary); });
    }
    EXPECT_GT(killed, 0);
}

TEST_F(KillTest, AnExtractionKilledAtAnyMomentLeavesOnlyWholeFiles) {
    MakeSource(dir_ / "src", "new", 400);
    MakeSource(dir_ / "old", "old", 400);
    ASSERT_EQ(test::Run({R3PAK_BINARY, "create", "-q", "src", "-o", "v.pak"}, dir_.Path()).Status, 0);
    int killed = 0;
    for (const int delay : kDelaysMs) {
        SCOPED_TRACE(delay);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::copy(dir_ / "old", dir_ / "out", std::filesystem::copy_options::recursive);
        if (!RunAndKill({"extract", "v.pak", "-C", "out"}, delay)) ++killed;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_ / "out")) {
            if (!item.is_regular_file() || item.path().filename().string().find(".zendrel-") != std::string::npos) {
                continue;
            }
            const auto relative = std::filesystem::relative(item.path(), dir_ / "out");
            const std::string content = test::ReadFile(item.path());
            EXPECT_TRUE(content == test::ReadFile(dir_ / "old" / relative) ||
                        content == test::ReadFile(dir_ / "src" / relative))
                << relative;
        }
        ExpectOnlyCompleteHiddenTemporaries(
            [this](const std::filesystem::path& temporary, const std::filesystem::path& target) {
                const auto relative = std::filesystem::relative(target, dir_ / "out");
                const std::string content = test::ReadFile(temporary);
                return content == test::ReadFile(dir_ / "src" / relative) ||
                       content == test::ReadFile(dir_ / "old" / relative);
            });

        // The next run takes away what the killed one left beside its
        // files, and a build of the tree never packs such leftovers.
        test::WriteFile(dir_ / "out" / ".own.txt.zendrel-1-1", "a file of the user's own");
        ASSERT_EQ(test::Run({R3PAK_BINARY, "extract", "-q", "v.pak", "-C", "out"}, dir_.Path()).Status, 0);
        std::vector<std::string> left;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_ / "out")) {
            if (item.path().filename().string().find(".zendrel-") != std::string::npos) left.push_back(item.path());
        }
        EXPECT_EQ(left, std::vector<std::string>{(dir_ / "out" / ".own.txt.zendrel-1-1").string()});
        std::filesystem::remove(dir_ / "out" / ".own.txt.zendrel-1-1");
    }
    EXPECT_GT(killed, 0);
}

TEST_F(KillTest, AnInterruptStopsAfterTheCurrentFile) {
    MakeSource(dir_ / "src", "new", 400);
    ASSERT_EQ(test::Run({R3PAK_BINARY, "create", "-q", "src", "-o", "v.pak"}, dir_.Path()).Status, 0);
    struct Case {
        const char* Title;
        std::vector<std::string> Arguments;
        int Signal;
    };
    // Reading every block of the volume is too quick to be caught; 400
    // entries that each inflate the same 1 MiB stream take long enough.
    const std::string stream = test::ZlibCompress(std::string(1 << 20, 'z'));
    test::ByteWriter table;
    table.Directory("", 0).U32(400);
    for (int i = 0; i < 400; ++i) {
        table.File(fmt::format("z{}.bin", i), 48, stream.size(), 1 << 20,
                   AttrVirtual | AttrArchive | AttrCompressed, 2);
    }
    test::WriteFile(dir_ / "slow.pak", test::BuildVolume(stream, table.Bytes()));
    const Case cases[] = {
        {"extract, SIGINT", {"extract", "v.pak", "-C", "out"}, SIGINT},
        {"create, SIGTERM", {"create", "-q", "src", "-o", "v.pak"}, SIGTERM},
        {"check --data, SIGINT", {"check", "--data", "slow.pak"}, SIGINT},
    };
    const std::string earlier = test::ReadFile(dir_ / "v.pak");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        std::vector<std::string> all{R3PAK_BINARY, "--threads", "1"};
        all.insert(all.end(), c.Arguments.begin(), c.Arguments.end());
        bool stopped = false;
        for (const int delay : {0, 2, 5}) {
            std::filesystem::remove_all(dir_ / "out");
            const test::RunResult result = test::RunAndSignal(all, dir_.Path(), c.Signal, delay);
            if (result.Status == 0) break;  // ended before the signal came
            EXPECT_EQ(result.Status, 130) << result.Err;
            const std::string prefix = "r3pak: stopped after ";
            // A build stopped while it scans the folder has no total yet.
            const bool scanning = c.Arguments.front() == "create" && result.Err.ends_with(" 0 of 0 files\n");
            const std::string suffix = scanning ? " of 0 files\n" : " of 400 files\n";
            const std::size_t at = result.Err.rfind(prefix);
            ASSERT_NE(at, std::string::npos) << result.Err;
            ASSERT_TRUE(result.Err.ends_with(suffix)) << result.Err;
            const std::string done =
                result.Err.substr(at + prefix.size(), result.Err.size() - suffix.size() - at - prefix.size());
            stopped = true;
            EXPECT_EQ(test::ReadFile(dir_ / "v.pak"), earlier);
            if (c.Arguments.front() == "extract") {
                std::size_t files = 0;
                std::filesystem::create_directories(dir_ / "out");
                for (const auto& item : std::filesystem::recursive_directory_iterator(dir_ / "out")) {
                    if (item.is_regular_file()) ++files;
                }
                EXPECT_EQ(std::to_string(files), done);
            }
        }
        EXPECT_TRUE(stopped);
    }
}

}  // namespace
}  // namespace zendrel
