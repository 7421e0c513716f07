// Zendrel installed as a desktop program: what cmake --install and the .deb
// put in place, and whether the desktop, man and bash make sense of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "Version.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Every --long-option a help text names.
std::set<std::string> LongOptions(const std::string& help) {
    std::set<std::string> options;
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        std::size_t end = at + 2;
        if (end >= help.size() || help[end] < 'a' || help[end] > 'z') continue;
        while (end < help.size() && IsNameCharacter(help[end])) ++end;
        options.insert(help.substr(at, end - at));
    }
    return options;
}

// The names under "Subcommands:" in r3pak --help.
std::vector<std::string> Subcommands() {
    const std::string help = test::Run({R3PAK_BINARY, "--help"}).Out;
    const std::size_t start = help.find("\nSubcommands:\n");
    EXPECT_NE(start, std::string::npos) << help;
    std::vector<std::string> names;
    const std::string listed = help.substr(start + 1, help.find("\n\n", start + 1) - start);
    for (std::size_t line = listed.find("\n  "); line != std::string::npos; line = listed.find("\n  ", line + 1)) {
        std::size_t end = line + 3;
        while (end < listed.size() && IsNameCharacter(listed[end])) ++end;
        if (end > line + 3) names.push_back(listed.substr(line + 3, end - line - 3));
    }
    return names;
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const RunResult installed =
            test::Run({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix_.Path().string()});
        ASSERT_EQ(installed.Status, 0) << installed.Out << installed.Err;
    }

    fs::path Installed(const std::string& path) const { return prefix_.Path() / path; }

    test::TempDir prefix_;
    test::TempDir work_;
};

TEST_F(InstallTest, PutsEveryFileWhereTheDesktopLooks) {
    const char* const files[] = {
        "bin/r3pak",
        "bin/zendrel",
        "share/man/man1/r3pak.1",
        "share/man/man1/zendrel.1",
        "share/bash-completion/completions/r3pak",
        "share/applications/zendrel.desktop",
        "share/mime/packages/zendrel.xml",
        "share/icons/hicolor/scalable/apps/zendrel.svg",
    };
    for (const char* file : files) {
        EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
        EXPECT_GT(fs::file_size(Installed(file)), 0u) << file;
    }
    EXPECT_EQ(test::Run({Installed("bin/r3pak").string(), "--version"}).Out, std::string("r3pak ") + kVersion + "\n");
    EXPECT_NE(test::ReadFile(Installed("share/icons/hicolor/scalable/apps/zendrel.svg"))
                  .find("<svg xmlns=\"http://www.w3.org/2000/svg\""),
              std::string::npos);
}

TEST_F(InstallTest, DesktopEntryIsValidAndOpensVolumes) {
    const std::string entry = Installed("share/applications/zendrel.desktop").string();
    const RunResult validated = test::Run({"/usr/bin/desktop-file-validate", entry});
    EXPECT_EQ(validated.Status, 0);
    EXPECT_EQ(validated.Out + validated.Err, "");
    const std::string text = test::ReadFile(entry);
    EXPECT_NE(text.find("\nExec=zendrel %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=zendrel\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=application/x-ravnor3-volume;\n"), std::string::npos) << text;
}

// The generic desktop asks shared-mime-info through xdg-mime; a volume is
// ours by its magic whatever its name, and another program's .pak stays theirs.
TEST_F(InstallTest, FileManagersKnowAVolume) {
    const fs::path share = Installed("share");
    ASSERT_EQ(test::Run({"/usr/bin/update-mime-database", (share / "mime").string()}).Status, 0);
    fs::create_directories(work_ / "empty");
    ASSERT_EQ(
        test::Run({R3PAK_BINARY, "create", "-q", (work_ / "empty").string(), "-o", (work_ / "v.pak").string()}).Status,
        0);
    fs::copy_file(work_ / "v.pak", work_ / "v.p07");
    fs::copy_file(work_ / "v.pak", work_ / "volume.bin");
    test::WriteFile(work_ / "quake.pak", "PACK" + std::string(60, '\0'));

    const auto fileType = [&](const std::string& name) {
        const RunResult result =
            test::Run({"/usr/bin/env", "-u", "KDE_FULL_SESSION", "-u", "GNOME_DESKTOP_SESSION_ID", "-u",
                       "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP=X-Generic", "XDG_DATA_HOME=" + share.string(),
                       "XDG_DATA_DIRS=/usr/share", "xdg-mime", "query", "filetype", (work_ / name).string()});
        EXPECT_EQ(result.Status, 0) << result.Err;
        return result.Out;
    };
    EXPECT_EQ(fileType("v.pak"), "application/x-ravnor3-volume\n");
    EXPECT_EQ(fileType("v.p07"), "application/x-ravnor3-volume\n");
    EXPECT_EQ(fileType("volume.bin"), "application/x-ravnor3-volume\n");
    EXPECT_EQ(fileType("quake.pak"), "application/x-pak\n");
}

// The pages are made from --help at build time; each command and option
// the programs name must be in them.
TEST_F(InstallTest, ManualPagesSayWhatHelpSays) {
    const auto page = [&](const std::string& name) {
        std::string text = test::ReadFile(Installed("share/man/man1/" + name));
        for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
        return text;
    };
    const std::string r3pak = page("r3pak.1");
    EXPECT_NE(r3pak.find(std::string("r3pak ") + kVersion), std::string::npos);
    for (const std::string& command : Subcommands()) {
        EXPECT_NE(r3pak.find("\n.SS " + command + "\n"), std::string::npos) << command;
        for (const std::string& option : LongOptions(test::Run({R3PAK_BINARY, command, "--help"}).Out)) {
            EXPECT_NE(r3pak.find(option), std::string::npos) << command << " " << option;
        }
    }
    const std::string zendrel = page("zendrel.1");
    for (const std::string& option : LongOptions(test::Run({ZENDREL_BINARY, "--help"}).Out)) {
        EXPECT_NE(zendrel.find(option), std::string::npos) << option;
    }
}

TEST_F(InstallTest, CompletionOffersEveryCommandAndOption) {
    const auto complete = [&](const std::string& words) {
        const std::string script = "source '" + Installed("share/bash-completion/completions/r3pak").string() +
                                   "'; COMP_WORDS=(" + words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                   "_r3pak; printf '%s\\n' \"${COMPREPLY[@]}\"";
        return test::Run({"/bin/bash", "-c", script}).Out;
    };
    const std::string commands = complete("r3pak ''");
    for (const std::string& command : Subcommands()) {
        EXPECT_NE(commands.find(command + "\n"), std::string::npos) << command;
        const std::string offered = complete("r3pak " + command + " --");
        for (const std::string& option : LongOptions(test::Run({R3PAK_BINARY, command, "--help"}).Out)) {
            EXPECT_NE(offered.find(option + "\n"), std::string::npos) << command << " " << option;
        }
    }
}

class PackageTest : public ::testing::Test {
protected:
    test::TempDir work_;
};

TEST_F(PackageTest, DebHoldsBothProgramsWithTheirDependencies) {
    const RunResult packed =
        test::Run({CPACK_COMMAND, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", work_.Path().string()});
    ASSERT_EQ(packed.Status, 0) << packed.Out << packed.Err;
    fs::path deb;
    for (const auto& item : fs::directory_iterator(work_.Path())) {
        if (item.path().extension() == ".deb") deb = item.path();
    }
    ASSERT_FALSE(deb.empty()) << packed.Out;

    const RunResult fields = test::Run({"/usr/bin/dpkg-deb", "-f", deb.string(), "Package", "Version", "Depends"});
    EXPECT_NE(fields.Out.find("Package: zendrel\n"), std::string::npos) << fields.Out;
    EXPECT_NE(fields.Out.find(std::string("Version: ") + kVersion + "\n"), std::string::npos) << fields.Out;
    for (const char* library : {"libc6", "libqt6widgets6", "libdeflate0", "zlib1g"}) {
        EXPECT_NE(fields.Out.find(library), std::string::npos) << library << " in " << fields.Out;
    }

    const fs::path root = work_ / "root";
    ASSERT_EQ(test::Run({"/usr/bin/dpkg", "-x", deb.string(), root.string()}).Status, 0);
    for (const char* file :
         {"usr/share/man/man1/r3pak.1", "usr/share/man/man1/zendrel.1", "usr/share/bash-completion/completions/r3pak",
          "usr/share/applications/zendrel.desktop", "usr/share/mime/packages/zendrel.xml",
          "usr/share/icons/hicolor/scalable/apps/zendrel.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    EXPECT_EQ(test::Run({(root / "usr/bin/r3pak").string(), "--version"}).Out, std::string("r3pak ") + kVersion + "\n");
    EXPECT_EQ(test::Run({(root / "usr/bin/zendrel").string(), "--version"}).Out,
              std::string("zendrel ") + kVersion + "\n");
}

// Without a display the window cannot start; help and version must not need it.
TEST(ZendrelCommandLineTest, HelpAndVersionNeedNoDisplay) {
    const auto run = [](const char* option) {
        return test::Run(
            {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", ZENDREL_BINARY, option});
    };
    const RunResult help = run("--help");
    EXPECT_EQ(help.Status, 0) << help.Err;
    EXPECT_EQ(help.Out.rfind("Usage: zendrel [--extract-all] [VOLUME [ROOT]]\n", 0), 0u) << help.Out;
    const RunResult version = run("--version");
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, std::string("zendrel ") + kVersion + "\n");
}

}  // namespace
}  // namespace zendrel
