// r3pak killed at any moment of a real run: whatever was in place before
// stays whole, every file in place is complete, nothing temporary shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

    std::vector<std::string> VisibleTemporaries() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            if (item.path().filename().string().find(".zendrel-") != std::string::npos) names.push_back(item.path());
        }
        return names;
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
        if (RunAndKill({"create", "src", "-o", "out.pak"}, delay)) {
            EXPECT_EQ(test::Run({R3PAK_BINARY, "check", "--data", "out.pak"}, dir_.Path()).Status, 0);
        } else {
            ++killed;
            EXPECT_EQ(test::ReadFile(dir_ / "out.pak"), earlier);
        }
        EXPECT_EQ(VisibleTemporaries(), std::vector<std::string>{});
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
            if (!item.is_regular_file()) continue;
            const auto relative = std::filesystem::relative(item.path(), dir_ / "out");
            const std::string content = test::ReadFile(item.path());
            EXPECT_TRUE(content == test::ReadFile(dir_ / "old" / relative) ||
                        content == test::ReadFile(dir_ / "src" / relative))
                << relative;
        }
        EXPECT_EQ(VisibleTemporaries(), std::vector<std::string>{});
    }
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace zendrel
