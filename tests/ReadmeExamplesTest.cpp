// Every example of the README runs as written, in a home folder laid out as
// the examples assume: the game's Data/ folder beside it, ~/mod and ~/game.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

// The README's indented blocks that hold an r3pak command and no synopsis.
std::vector<std::vector<std::string>> ExampleBlocks() {
    std::ifstream readme(std::string(SOURCE_DIR) + "/README.md");
    std::vector<std::vector<std::string>> blocks;
    std::vector<std::string> block;
    // Ends the current block and keeps it only if some line starts with "r3pak " and none contains
    // "VOLUME". It clears the block either way, so calling it on an empty one does no harm.
    const auto close = [&] {
        bool example = false;
        bool synopsis = false;
        for (const std::string& line : block) {
            example = example || line.rfind("r3pak ", 0) == 0;
            synopsis = synopsis || line.find("VOLUME") != std::string::npos;
        }
        if (example && !synopsis) blocks.push_back(block);
        block.clear();
    };
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("    ", 0) == 0) {
            block.push_back(line.substr(4));
        } else if (!line.empty()) {
            // Only a line of ordinary text ends a block. Empty lines are passed over, so indented
            // lines with nothing but blank lines between them stay in one block.
            close();
        }
    }
    // The file may end inside a block, which no text line has closed.
    close();
    return blocks;
}

// With extra arguments the volume path is ignored and the program names its output itself, as it
// does for --patch-of. A failed ASSERT returns from here only, not from SetUp().
void Pack(const fs::path& folder, const fs::path& volume, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{R3PAK_BINARY, "create", "-q", folder.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (extra.empty()) arguments.insert(arguments.end(), {"-o", volume.string()});
    const test::RunResult result = test::Run(arguments);
    ASSERT_EQ(result.Status, 0) << result.Err;
}

void Executable(const fs::path& path, const std::string& script) {
    test::WriteFile(path, "#!/bin/sh\n" + script);
    fs::permissions(path, fs::perms::owner_all);
}

class ReadmeExamplesTest : public ::testing::Test {
protected:
    // The game's volumes: templates with three patches, scripts, textures
    // with one patch.
    void SetUp() override {
        const fs::path src = home_ / "src";
        fs::create_directory(home_ / "Data");
        test::WriteFile(src / "templates/scripts/guard.lua", "guard_patrol = 1\n");
        test::WriteFile(src / "templates/scripts/main.lua", "main\n");
        Pack(src / "templates", home_ / "Data/templates.pak");
        // Each round adds one file and patches against the same base, leaving p00, p01 and p02
        // beside it. The p03 expected at the end of the test depends on these three.
        for (const std::string patch : {"p00", "p01", "p02"}) {
            test::WriteFile(src / ("templates/scripts/" + patch + ".lua"), patch + "\n");
            Pack(src / "templates", {}, {"--patch-of", (home_ / "Data/templates.pak").string()});
        }
        test::WriteFile(src / "scripts/scripts/ai/boss.lua", "boss\n");
        test::WriteFile(src / "scripts/scripts/ai/old.bak", "old\n");
        test::WriteFile(src / "scripts/scripts/menu.lua", "menu\n");
        Pack(src / "scripts", home_ / "Data/scripts.pak");
        test::WriteFile(src / "textures/textures/walls/stone.tga", "tga");
        // The same path as in the scripts volume but with other content, so two volumes disagree
        // about one file.
        test::WriteFile(src / "textures/scripts/ai/boss.lua", "guard_patrol\n");
        Pack(src / "textures", home_ / "Data/textures.pak");
        test::WriteFile(src / "textures/textures/walls/moss.tga", "moss");
        Pack(src / "textures", {}, {"--patch-of", (home_ / "Data/textures.pak").string()});

        // The programs the examples hand their output or files to.
        for (const std::string reader : {"less", "jq"}) Executable(home_ / "bin" / reader, "cat >/dev/null\n");
        // Reading the file makes the example fail if it is not there. The editor below adds a
        // line, so the file it is given really changes.
        Executable(home_ / "bin/gimp", "cat \"$1\" >/dev/null\n");
        Executable(home_ / "bin/editor", "echo '-- edited' >>\"$1\"\n");
    }

    test::TempDir home_;
};

TEST_F(ReadmeExamplesTest, EveryExampleRunsAsWritten) {
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    // The examples mount volumes, which needs this device. Without it the test is skipped, not
    // failed.
    if (fuse < 0) GTEST_SKIP() << "/dev/fuse cannot be opened: " << std::strerror(errno);
    ::close(fuse);
    const std::vector<std::vector<std::string>> blocks = ExampleBlocks();
    // Guards against passing with nothing run, for instance when the README cannot be opened and
    // no block is found.
    ASSERT_GE(blocks.size(), 3u);

    // Each line must succeed; the status 1 of diff and conflicts says there are
    // differences or conflicts.
    // A mount the README leaves in the foreground, for another terminal,
    // goes to the background here.
    std::ostringstream script;
    // All examples run in one shell, one after another, so each finds the files and the current
    // folder the earlier ones left.
    script << "cd \"$HOME\"\n";
    int number = 0;
    for (const auto& block : blocks) {
        for (std::string line : block) {
            ++number;
            if (line.rfind("r3pak mount ", 0) == 0 && line.find("--background") == std::string::npos) {
                line.insert(std::string("r3pak mount ").size(), "--background ");
            }
            // The folder may exist already, and plain mkdir would then fail.
            if (line.rfind("mkdir ", 0) == 0) line.insert(std::string("mkdir ").size(), "-p ");
            const bool diff = line.rfind("diff ", 0) == 0 || line.rfind("r3pak diff ", 0) == 0 ||
                              line.rfind("r3pak conflicts ", 0) == 0;
            // The status is saved at once, before another command replaces it. A diff line passes
            // with 0 or 1, any other only with 0. On failure the line's number, counted over all
            // blocks, is printed and the game folder unmounted before the shell exits, so that no
            // mount is left in the temporary folder.
            script << line << "\n"
                   << "s=$?; [ $s -le " << (diff ? 1 : 0) << " ] || { echo \"status $s of example line " << number
                   << "\" >&2; fusermount3 -u \"$HOME/game\" 2>/dev/null; exit 1; }\n";
        }
    }
    // Nothing may be mounted any more at this point, so the result of unmounting is ignored.
    script << "fusermount3 -u \"$HOME/game\" 2>/dev/null; exit 0\n";
    // The home's bin folder comes first in PATH, so its less, jq and gimp win over installed ones.
    // The folder of the r3pak under test follows, ahead of the system's.
    const std::string environment = "export HOME='" + home_.Path().string() + "' EDITOR='" +
                                    (home_ / "bin/editor").string() + "' PATH='" + (home_ / "bin").string() + ":" +
                                    fs::path(R3PAK_BINARY).parent_path().string() + ":/usr/bin:/bin'\n";
    const test::RunResult result = test::Run({"/bin/sh", "-c", environment + script.str()});
    EXPECT_EQ(result.Status, 0) << result.Err << "\n" << script.str();

    // What the examples say they give.
    EXPECT_EQ(test::ReadFile(home_ / "mod/templates/scripts/p02.lua"), "p02\n");
    EXPECT_TRUE(fs::exists(home_ / "mod/scripts/scripts/ai/boss.lua"));
    EXPECT_FALSE(fs::exists(home_ / "mod/scripts/scripts/ai/old.bak"));
    EXPECT_TRUE(fs::exists(home_ / "Data/templates.p03"));
    EXPECT_TRUE(fs::exists(home_ / "templates.pak"));
}

}  // namespace
}  // namespace zendrel
