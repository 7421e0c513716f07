// Zendrel installed as a desktop program: what cmake --install and the .deb
// put in place, and whether the desktop, man and bash make sense of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "Version.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

// The characters of command and option names; an "=", a space or a comma ends a name.
bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Every --long-option a help text names.
std::set<std::string> LongOptions(const std::string& help) {
    std::set<std::string> options;
    // The search goes on two characters further each time, also after a "--" that begins no
    // option, such as one in a row of dashes.
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        std::size_t end = at + 2;
        if (end >= help.size() || help[end] < 'a' || help[end] > 'z') continue;
        while (end < help.size() && IsNameCharacter(help[end])) ++end;
        // For "--level=N" this keeps "--level", without the value. The set drops options that the
        // help names more than once.
        options.insert(help.substr(at, end - at));
    }
    return options;
}

// The names under "Commands:" in r3pak --help.
std::vector<std::string> Subcommands() {
    const std::string help = test::Run({R3PAK_BINARY, "--help"}).Out;
    const std::size_t start = help.find("\nCommands:\n");
    EXPECT_NE(start, std::string::npos) << help;
    std::vector<std::string> names;
    // From "Commands:" to the next blank line, including the newline that ends the last command's
    // line. Without a blank line the length is cut to the rest of the text.
    const std::string listed = help.substr(start + 1, help.find("\n\n", start + 1) - start);
    for (std::size_t line = listed.find("\n  "); line != std::string::npos; line = listed.find("\n  ", line + 1)) {
        std::size_t end = line + 3;
        while (end < listed.size() && IsNameCharacter(listed[end])) ++end;
        // A command stands after exactly two spaces. On a line indented further the third
        // character is a space, so no name is found and the line is skipped.
        if (end > line + 3) names.push_back(listed.substr(line + 3, end - line - 3));
    }
    return names;
}

// The text of a gzipped file.
std::string Gunzipped(const fs::path& file) {
    // Unpacks to the output and leaves the installed file as it is.
    const RunResult result = test::Run({"/bin/gzip", "-dc", file.string()});
    EXPECT_EQ(result.Status, 0) << file << result.Err;
    return result.Out;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = test::ReadFile(file);
    // The first chunk, which holds the size, ends its height at byte 24. Anything shorter or
    // without the signature gives 0 by 0, which matches no icon size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&](std::size_t at) {
        int value = 0;
        // PNG numbers are big-endian: the bytes 0, 0, 1, 0 make 256.
        for (std::size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {number(16), number(20)};
}

// A checking tool's path, or empty with the reason the test is skipped.
std::string Tool(const std::string& path) { return fs::exists(path) ? path : std::string(); }

// The value of Key in [Group] of a desktop file; empty when it has none.
std::string DesktopValue(const std::string& text, const std::string& group, const std::string& key) {
    // Walks the lines and remembers the group it is in, since the same key, such as Exec, stands
    // in several groups of one file.
    std::istringstream lines(text);
    std::string current;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[") && line.ends_with("]")) {
            current = line.substr(1, line.size() - 2);
        } else if (current == group && line.starts_with(key + "=")) {
            // The "=" right after the key keeps a translated "Name[de]=" from being taken for
            // "Name"; the first match wins.
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// The command line a launcher makes of an Exec value for one file, by the
// desktop entry rules: the value's escapes, then quoting (where \ keeps ",
// `, $ and \ literal), field codes inside quotes or out.
std::vector<std::string> ExecArguments(const std::string& value, const std::string& file) {
    // The first pass undoes the escapes of the file format, before any quoting is looked at. A
    // backslash at the very end has nothing to escape and is kept.
    std::string exec;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '\\' || at + 1 == value.size()) {
            exec += value[at];
            continue;
        }
        const char escaped = value[++at];
        // Other escaped characters stand for themselves, so two backslashes become one, which the
        // quoting pass below may then read as an escape of its own.
        exec += escaped == 's' ? ' ' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped;
    }
    std::vector<std::string> arguments;
    std::string argument;
    // Tells an argument that is empty but quoted, which must be passed on, from the gap between
    // two spaces, which must not.
    bool begun = false;
    bool quoted = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (c == '%' && at + 1 < exec.size()) {
            const char code = exec[++at];
            // A doubled percent sign is a literal one.
            if (code == '%') {
                argument += '%';
            } else if (code == 'f' && !quoted) {
                // Added whole to the current argument, so a space in the file's path does not
                // split it.
                argument += file;
            } else {
                // The codes handled are %% and %f. Others fail the test, as does %f inside quotes,
                // where the desktop entry rules leave the result undefined.
                ADD_FAILURE() << "field code %" << code << (quoted ? " inside quotes" : "") << " in " << value;
            }
            begun = true;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && at + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[at + 1]) != std::string_view::npos) {
                // Inside quotes a backslash is dropped just before one of the four characters;
                // before any other it is kept as text.
                argument += exec[++at];
            } else {
                argument += c;
            }
        } else if (c == '"') {
            // Opening a quote begins an argument even if nothing follows before the closing one.
            quoted = begun = true;
        } else if (c == ' ') {
            // Several spaces in a row make no empty arguments.
            if (begun) arguments.push_back(argument);
            argument.clear();
            begun = false;
        } else {
            argument += c;
            begun = true;
        }
    }
    EXPECT_FALSE(quoted) << "unclosed quote in " << value;
    // The last argument has no space after it to end it.
    if (begun) arguments.push_back(argument);
    return arguments;
}

// Whether FUSE can mount here: a container may have no /dev/fuse.
bool FuseUsable() {
    // Opened rather than looked for, since the device can exist and still be refused to this user.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Installs the build into a fresh folder before each test, so a test may add to what is installed,
// as the MIME test does, without changing what another sees. prefix_ holds the installation and
// work_ what a test makes itself.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs a finished build in BUILD_DIR. A failure here is fatal, and the test body is then
        // not run.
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
        "share/man/man1/r3pak.1.gz",
        "share/man/man1/zendrel.1.gz",
        "share/bash-completion/completions/r3pak",
        "share/zsh/vendor-completions/_r3pak",
        "share/applications/" ZENDREL_APP_ID ".desktop",
        "share/metainfo/" ZENDREL_APP_ID ".metainfo.xml",
        "share/mime/packages/zendrel.xml",
        "share/icons/hicolor/scalable/apps/zendrel.svg",
        "share/kio/servicemenus/r3pak.desktop",
        "share/doc/r3pak/copyright",
        "share/doc/r3pak/changelog.Debian.gz",
        "share/doc/zendrel/copyright",
        "share/doc/zendrel/changelog.Debian.gz",
    };
    for (const char* file : files) {
        // Size as well as presence is checked, so a generated file that came out empty fails too.
        EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
        EXPECT_GT(fs::file_size(Installed(file)), 0u) << file;
    }
    // KIO shows a service menu of the user's own data folder only when it is
    // executable.
    EXPECT_NE(fs::status(Installed("share/kio/servicemenus/r3pak.desktop")).permissions() & fs::perms::others_exec,
              fs::perms::none);
    // Runs the installed copy rather than the one in the build folder, so it must also start from
    // its new place.
    EXPECT_EQ(test::Run({Installed("bin/r3pak").string(), "--version"}).Out, std::string("r3pak ") + kVersion + "\n");
    EXPECT_NE(test::ReadFile(Installed("share/icons/hicolor/scalable/apps/zendrel.svg"))
                  .find("<svg xmlns=\"http://www.w3.org/2000/svg\""),
              std::string::npos);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // The size in the picture must match the folder it lies in; a missing or broken file gives
        // 0 by 0.
        EXPECT_EQ(PngSize(Installed("share/icons/hicolor/" + folder + "/apps/zendrel.png")), std::pair(size, size))
            << folder;
    }
    // Each of the two packages carries its own changelog and licence text, so both are looked at.
    for (const std::string package : {"r3pak", "zendrel"}) {
        EXPECT_NE(Gunzipped(Installed("share/doc/" + package + "/changelog.Debian.gz")).find(ZENDREL_DEBIAN_VERSION),
                  std::string::npos)
            << package;
        EXPECT_NE(
            test::ReadFile(Installed("share/doc/" + package + "/copyright")).find("\nLicense: Expat\n Permission is"),
            std::string::npos)
            << package;
    }
}

// The launcher's menu of the entry also opens a base with its patches, and
// extracts a volume beside it without leaving a window open.
TEST_F(InstallTest, DesktopEntryIsValidAndOpensVolumes) {
    const std::string entry = Installed("share/applications/" ZENDREL_APP_ID ".desktop").string();
    const std::string text = test::ReadFile(entry);
    // %f hands over one file, so a volume opened from the desktop arrives as a single argument.
    EXPECT_NE(text.find("\nExec=zendrel %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=zendrel\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=application/x-ravnor3-volume;\n"), std::string::npos) << text;
    EXPECT_EQ(DesktopValue(text, "Desktop Entry", "Actions"), "open-with-patches;extract-all;");
    using Arguments = std::vector<std::string>;
    // The folder in the path has a space, to show that the file stays one argument after the
    // launcher's parsing.
    EXPECT_EQ(ExecArguments(DesktopValue(text, "Desktop Action open-with-patches", "Exec"), "/a b/t.pak"),
              (Arguments{"zendrel", "--with-patches", "/a b/t.pak"}));
    EXPECT_EQ(ExecArguments(DesktopValue(text, "Desktop Action extract-all", "Exec"), "/a b/t.pak"),
              (Arguments{"zendrel", "--extract-all", "/a b/t.pak"}));
    for (const char* action : {"open-with-patches", "extract-all"}) {
        // An action without a name would be an empty line in the menu.
        EXPECT_NE(DesktopValue(text, std::string("Desktop Action ") + action, "Name"), "") << action;
    }
    const std::string validate = Tool("/usr/bin/desktop-file-validate");
    // Skipped at this late point so that the checks above count even where the validator is
    // missing.
    if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (Debian's desktop-file-utils)";
    const RunResult validated = test::Run({validate, entry});
    EXPECT_EQ(validated.Status, 0);
    // The validator must be silent as well, since it can print remarks about a file and still
    // succeed.
    EXPECT_EQ(validated.Out + validated.Err, "");
}

// Dolphin's menu of a volume: each action run as KIO runs it, on a volume
// whose path has a space, with the installed r3pak and a kdialog that
// answers as the user would.
TEST_F(InstallTest, ServiceMenuExtractsAndMountsAVolume) {
    const std::string menu = Installed("share/kio/servicemenus/r3pak.desktop").string();
    const std::string text = test::ReadFile(menu);
    EXPECT_EQ(DesktopValue(text, "Desktop Entry", "X-KDE-ServiceTypes"), "KonqPopupMenu/Plugin");
    EXPECT_EQ(DesktopValue(text, "Desktop Entry", "MimeType"), "application/x-ravnor3-volume;");
    EXPECT_EQ(DesktopValue(text, "Desktop Entry", "Actions"), "extract-here;extract-to;mount;");
    const std::string validate = Tool("/usr/bin/desktop-file-validate");
    // Not a skip here: the actions below can be run without the validator.
    if (!validate.empty()) {
        const RunResult validated = test::Run({validate, menu});
        EXPECT_EQ(validated.Status, 0);
        EXPECT_EQ(validated.Out + validated.Err, "");
    }

    const fs::path game = work_ / "game data";
    fs::create_directories(work_ / "mod/scripts");
    test::WriteFile(work_ / "mod/scripts/main.lua", "main");
    fs::create_directories(game);
    // Two volumes with the same content, so that the folder the mount makes for textures.pak is
    // not one that extraction has already filled.
    for (const char* name : {"templates.pak", "textures.pak"}) {
        const RunResult made =
            test::Run({R3PAK_BINARY, "create", "-q", (work_ / "mod").string(), "-o", (game / name).string()});
        ASSERT_EQ(made.Status, 0) << made.Err;
    }
    const fs::path chosen = work_ / "chosen folder";
    fs::create_directories(chosen);
    fs::create_directories(work_ / "tools");
    const auto answerWith = [&](const std::string& script) {
        test::WriteFile(work_ / "tools/kdialog", "#!/bin/sh\n" + script);
        fs::permissions(work_ / "tools/kdialog", fs::perms::owner_all);
    };
    const auto runAction = [&](const std::string& action, const fs::path& volume) {
        // The installed r3pak comes first, then the dialog from tools, ahead of a real kdialog in
        // the system folders.
        std::vector<std::string> command = {
            "/usr/bin/env", "PATH=" + Installed("bin").string() + ":" + (work_ / "tools").string() + ":/usr/bin:/bin"};
        for (std::string& argument :
             ExecArguments(DesktopValue(text, "Desktop Action " + action, "Exec"), volume.string())) {
            command.push_back(std::move(argument));
        }
        return test::Run(command, work_.Path());
    };
    // A missing file gives a text saying so, which fails the comparison with a clear message.
    const auto contents = [](const fs::path& file) {
        return fs::is_regular_file(file) ? test::ReadFile(file) : "(no " + file.string() + ")";
    };

    // Into a folder named after the volume, beside it, as r3pak extract does.
    RunResult ran = runAction("extract-here", game / "templates.pak");
    EXPECT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    EXPECT_EQ(contents(game / "templates/scripts/main.lua"), "main");

    // Into a folder named after the volume, in the folder the dialog gives;
    // the dialog starts in the volume's folder.
    answerWith("[ \"$1\" = --getexistingdirectory ] && [ \"$2\" = '" + game.string() + "' ] && echo '" +
               chosen.string() + "'\n");
    // The dialog's script prints the chosen folder just when it was asked for a folder and given
    // the volume's own as its start; otherwise it fails, and this status shows it.
    ran = runAction("extract-to", game / "templates.pak");
    EXPECT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    EXPECT_EQ(contents(chosen / "templates/scripts/main.lua"), "main");

    // A cancelled dialog extracts nothing.
    fs::remove_all(chosen / "templates");
    // Fails without printing a path, as a dialog does when the user cancels it.
    answerWith("exit 1\n");
    ran = runAction("extract-to", game / "templates.pak");
    EXPECT_NE(ran.Status, 0);
    EXPECT_TRUE(fs::is_empty(chosen));
    // The four items are "mod", "game data", "chosen folder" and "tools". A fifth would mean that
    // the cancelled action had extracted into the folder it ran in.
    EXPECT_EQ(std::distance(fs::directory_iterator(work_.Path()), fs::directory_iterator()), 4);

    // The mount comes last, so that the extraction checks have run before a skip.
    if (!FuseUsable()) GTEST_SKIP() << "/dev/fuse cannot be opened here";
    ran = runAction("mount", game / "textures.pak");
    ASSERT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    // Read through the mount, which appears beside the volume under its name without the
    // extension.
    EXPECT_EQ(contents(game / "textures/scripts/main.lua"), "main");
    // Taken down before the test ends, as the temporary folder cannot be removed while something
    // is mounted in it.
    EXPECT_EQ(test::Run({"/usr/bin/fusermount3", "-u", (game / "textures").string()}).Status, 0);
}

// Software centres list the window by its metainfo; --no-net since the
// screenshot's address is the packager's to make real.
TEST_F(InstallTest, AppStreamMetadataIsValid) {
    const std::string validate = Tool("/usr/bin/appstreamcli");
    if (validate.empty()) GTEST_SKIP() << "appstreamcli is not installed (Debian's appstream)";
    const fs::path metainfo = Installed("share/metainfo/" ZENDREL_APP_ID ".metainfo.xml");
    const RunResult validated = test::Run({validate, "validate", "--pedantic", "--no-net", metainfo.string()});
    EXPECT_EQ(validated.Status, 0) << validated.Out << validated.Err;
    // The first newline is also the last when the output is a single line, so any hint printed
    // beside the verdict fails here.
    EXPECT_EQ(validated.Out.find("\n"), validated.Out.rfind("\n")) << "only the verdict: " << validated.Out;
    const std::string text = test::ReadFile(metainfo);
    for (const char* wanted :
         {"<id>" ZENDREL_APP_ID "</id>", "<launchable type=\"desktop-id\">" ZENDREL_APP_ID ".desktop<",
          "<mediatype>application/x-ravnor3-volume</mediatype>", "<project_license>MIT<",
          "/docs/screenshots/main-window.png</image>"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    // The metadata names this picture by address, which is not fetched; the file it stands for
    // must at least be in the source tree.
    EXPECT_TRUE(fs::is_regular_file(fs::path(SOURCE_DIR) / "docs/screenshots/main-window.png"));
}

// The generic desktop asks shared-mime-info through xdg-mime; a volume is
// ours by its magic whatever its name, and another program's .pak stays theirs.
TEST_F(InstallTest, FileManagersKnowAVolume) {
    const fs::path share = Installed("share");
    // The installed file is a source for the MIME database; the lookup needs the tables this
    // command makes from it.
    ASSERT_EQ(test::Run({"/usr/bin/update-mime-database", (share / "mime").string()}).Status, 0);
    // A volume of an empty folder is enough, as the type has to show from its first bytes.
    fs::create_directories(work_ / "empty");
    ASSERT_EQ(
        test::Run({R3PAK_BINARY, "create", "-q", (work_ / "empty").string(), "-o", (work_ / "v.pak").string()}).Status,
        0);
    // The same bytes under a patch's extension and under one that says nothing, so the last can be
    // recognised by content alone.
    fs::copy_file(work_ / "v.pak", work_ / "v.p07");
    fs::copy_file(work_ / "v.pak", work_ / "volume.bin");
    // Another format that shares the .pak extension: its own four letters at the start and zeros
    // up to 64 bytes.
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
    // The answer comes from the system's database and shows that the new type does not claim every
    // .pak file.
    EXPECT_EQ(fileType("quake.pak"), "application/x-pak\n");
}

// r3pak(1) is made from the command line at build time: each command and
// option --help names is in it, in words a person reads.
TEST_F(InstallTest, ManualPagesSayWhatHelpSays) {
    const auto page = [&](const std::string& name) {
        std::string text = Gunzipped(Installed("share/man/man1/" + name + ".1.gz"));
        // In the page's source a plain hyphen is written with a backslash before it; dropping that
        // turns "\-\-level" into "--level", as the help has it. Other markup stays in the text.
        for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
        return text;
    };
    const std::string r3pak = page("r3pak");
    EXPECT_NE(r3pak.find(std::string("r3pak ") + kVersion), std::string::npos);
    for (const std::string& command : Subcommands()) {
        // Each command needs a heading of its own and a synopsis line, both matched as whole lines
        // so that a mention elsewhere does not count.
        EXPECT_NE(r3pak.find("\n.SS " + command + "\n"), std::string::npos) << command;
        EXPECT_NE(r3pak.find("\n.B r3pak " + command + "\n"), std::string::npos) << command;
        for (const std::string& option : LongOptions(test::Run({R3PAK_BINARY, command, "--help"}).Out)) {
            EXPECT_NE(r3pak.find(option), std::string::npos) << command << " " << option;
        }
    }
    const std::string zendrel = page("zendrel");
    // The window has no subcommands, so its one help text is compared with its page.
    for (const std::string& option : LongOptions(test::Run({ZENDREL_BINARY, "--help"}).Out)) {
        EXPECT_NE(zendrel.find(option), std::string::npos) << option;
    }
    for (const std::string section : {"SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES", "FILES", "SEE ALSO"}) {
        EXPECT_NE(r3pak.find("\n.SH " + section + "\n"), std::string::npos) << section;
        EXPECT_NE(zendrel.find("\n.SH " + section + "\n"), std::string::npos) << section;
    }
    EXPECT_NE(zendrel.find("\n.SH KEYS\n"), std::string::npos);
    EXPECT_NE(zendrel.find("Zendrel.conf"), std::string::npos);
    // Marks of value types and option groups as a command-line parser prints them; none may reach
    // the page.
    for (const char* noise : {"INT in [", "TEXT", "UINT", "[Option Group"}) {
        EXPECT_EQ(r3pak.find(noise), std::string::npos) << noise;
    }
    // The font marks around N are still there, since page removes just the backslashes before
    // hyphens.
    EXPECT_NE(r3pak.find("\\fIN\\fR\nzlib compression level, 0 (every file stored raw) to 9; 6 unless given; not with "
                         "--no-compression"),
              std::string::npos);
}

// man formats both pages without a complaint from groff.
TEST_F(InstallTest, ManualPagesFormatWithoutWarnings) {
    const std::string man = Tool("/usr/bin/man");
    if (man.empty()) GTEST_SKIP() << "man is not installed (Debian's man-db)";
    for (const char* name : {"r3pak", "zendrel"}) {
        const std::string page = Installed(std::string("share/man/man1/") + name + ".1.gz").string();
        // The width and locale are fixed so that the result does not depend on the terminal or the
        // user's settings; -l reads the given file instead of searching for a page.
        const RunResult shown =
            test::Run({"/usr/bin/env", "MANWIDTH=80", "LC_ALL=C.UTF-8", man, "--warnings", "-E", "UTF-8", "-l", page});
        EXPECT_EQ(shown.Status, 0) << name << shown.Err;
        // Warnings appear on the error stream, so an empty one is asked for besides the status.
        EXPECT_EQ(shown.Err, "") << name;
        EXPECT_NE(shown.Out.find("EXAMPLES"), std::string::npos) << name;
    }
}

// Adds a small volume, mod.pak, to the installation and asks the installed bash completion what it
// would offer, without an interactive shell.
class CompletionTest : public InstallTest {
protected:
    void SetUp() override {
        // The base fixture's setup must be called by name, as this override replaces it, and the
        // completion scripts come from that installation.
        InstallTest::SetUp();
        // Holds a file at the top, one in a folder and one a level deeper, so that completion can
        // be followed down folder by folder.
        fs::create_directories(work_ / "mod/scripts/ai");
        test::WriteFile(work_ / "mod/scripts/ai/boss.lua", "boss");
        test::WriteFile(work_ / "mod/scripts/main.lua", "main");
        test::WriteFile(work_ / "mod/readme.txt", "readme");
        const RunResult made =
            test::Run({R3PAK_BINARY, "create", "-q", (work_ / "mod").string(), "-o", (work_ / "mod.pak").string()});
        ASSERT_EQ(made.Status, 0) << made.Err;
    }

    // What bash offers for the words, the last one being completed, with
    // the installed r3pak on the PATH for the entry names.
    std::set<std::string> Complete(const std::string& words) {
        // Does what bash does on Tab: fills COMP_WORDS, points COMP_CWORD at the last word, calls
        // the function and prints COMPREPLY a line each. The words are shell source, so '' at the
        // end stands for a new word not yet begun.
        const std::string script = "source '" + Installed("share/bash-completion/completions/r3pak").string() +
                                   "'; COMP_WORDS=(" + words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                   "_r3pak; printf '%s\\n' \"${COMPREPLY[@]}\"";
        const RunResult result = test::Run(
            {"/usr/bin/env", "PATH=" + Installed("bin").string() + ":/usr/bin:/bin", "/bin/bash", "-c", script},
            work_.Path());
        // Completion must never print errors, as they would land in the middle of the user's
        // command line.
        EXPECT_EQ(result.Err, "") << words;
        std::set<std::string> offered;
        std::istringstream lines(result.Out);
        for (std::string line; std::getline(lines, line);) {
            // With nothing to offer printf still prints one empty line, which is not a name.
            if (!line.empty()) offered.insert(line);
        }
        return offered;
    }
};

TEST_F(CompletionTest, OffersEveryCommandAndOption) {
    const std::set<std::string> commands = Complete("r3pak ''");
    for (const std::string& command : Subcommands()) {
        EXPECT_TRUE(commands.contains(command)) << command;
        // A bare "--" as the last word asks for each long option of the command; the options its
        // help names must be among them.
        const std::set<std::string> offered = Complete("r3pak " + command + " --");
        for (const std::string& option : LongOptions(test::Run({R3PAK_BINARY, command, "--help"}).Out)) {
            EXPECT_TRUE(offered.contains(option)) << command << " " << option;
        }
    }
}

// The names of the volume given, one folder level at a time.
TEST_F(CompletionTest, OffersEntryNamesOfTheVolume) {
    using Names = std::set<std::string>;
    // A folder is offered with a "/" and without its content, so the next completion can go one
    // level down.
    EXPECT_EQ(Complete("r3pak cat mod.pak ''"), (Names{"readme.txt", "scripts/"}));
    EXPECT_EQ(Complete("r3pak cat mod.pak scripts/"), (Names{"scripts/ai/", "scripts/main.lua"}));
    // Later names are completed from the same volume, the word after the command.
    EXPECT_EQ(Complete("r3pak cat mod.pak readme.txt scripts/ai/"), (Names{"scripts/ai/boss.lua"}));
    // The value of an option that takes an entry name is completed from the volume too.
    EXPECT_EQ(Complete("r3pak extract mod.pak -x scr"), (Names{"scripts/"}));
    // An option before the command and one after it must not be mistaken for the command or the
    // volume.
    EXPECT_EQ(Complete("r3pak --codepage windows-1251 list -q mod.pak -i scripts/m"), (Names{"scripts/main.lua"}));
    // Offers nothing for a volume that cannot be opened, and Complete checks that no error shows
    // either.
    EXPECT_EQ(Complete("r3pak cat missing.pak ''"), Names{});
    // The word after the command is a file on disk: both the source folder and the volume begin
    // with "mo".
    EXPECT_EQ(Complete("r3pak cat mo"), (Names{"mod", "mod.pak"}));
}

TEST_F(CompletionTest, OffersLevelsAndCodePages) {
    EXPECT_EQ(Complete("r3pak create mod -o new.pak --level ''"),
              (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The prefix is in capitals and the names offered are not, so the match must ignore case.
    const std::set<std::string> pages = Complete("r3pak list --codepage WINDOWS-125");
    EXPECT_TRUE(pages.contains("windows-1251")) << pages.size();
    EXPECT_TRUE(pages.contains("windows-1252")) << pages.size();
    // The option's values are offered even before a command has been typed.
    EXPECT_TRUE(Complete("r3pak --codepage k").contains("koi8-r"));
}

// The zsh completion is made from the same table: every command has its
// argument descriptions, and zsh reads the file without a syntax error.
TEST_F(CompletionTest, ZshCompletionCoversEveryCommand) {
    const std::string zsh = Tool("/usr/bin/zsh");
    if (zsh.empty()) GTEST_SKIP() << "zsh is not installed";
    const fs::path file = Installed("share/zsh/vendor-completions/_r3pak");
    // With -n zsh parses the file and runs nothing of it.
    const RunResult checked = test::Run({zsh, "-n", file.string()});
    EXPECT_EQ(checked.Status, 0) << checked.Err;
    const std::string text = test::ReadFile(file);
    // Searching backwards from 0 can match at the very start alone, where zsh's completion system
    // looks for this tag.
    EXPECT_EQ(text.rfind("#compdef r3pak\n", 0), 0u);
    for (const std::string& command : Subcommands()) {
        EXPECT_NE(text.find("\n_r3pak_arguments_" + command + "=(\n"), std::string::npos) << command;
    }
    EXPECT_NE(text.find("'--level=[zlib compression level, 0 (every file stored raw) to 9; 6 unless given; not with "
                        "--no-compression]:n:(0 1 2 3 4 5 6 7 8 9)'"),
              std::string::npos);
}

// make package: r3pak's and the window's packages, from cpack run afresh.
class PackageTest : public ::testing::Test {
protected:
    // Packs the finished build into this test's own folder and sorts the packages by name. The
    // tests rely on exactly two being there, so another count stops them.
    void SetUp() override {
        const RunResult packed =
            test::Run({CPACK_COMMAND, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", work_.Path().string()});
        ASSERT_EQ(packed.Status, 0) << packed.Out << packed.Err;
        for (const auto& item : fs::directory_iterator(work_.Path())) {
            // cpack leaves other things in the folder besides the packages.
            if (item.path().extension() != ".deb") continue;
            const std::string name = item.path().filename().string();
            // A Debian package file is named by package, version and architecture with "_" between
            // them, so the part before the first one is the key.
            debs_[name.substr(0, name.find('_'))] = item.path();
        }
        ASSERT_EQ(debs_.size(), 2u) << packed.Out;
        ASSERT_TRUE(debs_.contains("r3pak") && debs_.contains("zendrel")) << packed.Out;
    }

    // The control fields asked for, "Name: value" a line.
    std::string Fields(const std::string& package) const {
        return test::Run({"/usr/bin/dpkg-deb", "-f", debs_.at(package).string(), "Package", "Version", "Source",
                          "Depends", "Recommends", "Homepage"})
            .Out;
    }

    // The package unpacked, and the path of every file and link it holds.
    std::set<std::string> Unpack(const std::string& package, const fs::path& root) const {
        // Extracts the files without installing the package, so it needs no root rights and
        // changes nothing on the system.
        EXPECT_EQ(test::Run({"/usr/bin/dpkg", "-x", debs_.at(package).string(), root.string()}).Status, 0);
        return FilesBelow(root);
    }

    static std::set<std::string> FilesBelow(const fs::path& root) {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            // A link counts as an item even when it leads to a folder. Plain folders are left out,
            // so the comparisons are about files and links.
            if (!item.is_directory() || item.is_symlink()) files.insert(fs::relative(item.path(), root).string());
        }
        return files;
    }

    test::TempDir work_;
    std::map<std::string, fs::path> debs_;
};

// r3pak installs without Qt; the window's package, with what file managers
// make of volumes, brings the command line. Between them they hold each file
// cmake --install puts, each in one.
TEST_F(PackageTest, EachProgramHasItsPackageWithItsDependencies) {
    const std::string r3pak = Fields("r3pak");
    EXPECT_NE(r3pak.find("Package: r3pak\n"), std::string::npos) << r3pak;
    EXPECT_NE(r3pak.find("Version: " ZENDREL_DEBIAN_VERSION "\n"), std::string::npos) << r3pak;
    EXPECT_NE(r3pak.find("Source: zendrel\n"), std::string::npos) << r3pak;
    EXPECT_NE(r3pak.find("Homepage: https://"), std::string::npos) << r3pak;
    EXPECT_NE(r3pak.find("Recommends: fuse3\n"), std::string::npos) << r3pak;
    // Looked for as parts of the text, so "libfmt" matches whatever version number follows it in
    // the package's name.
    for (const char* library : {"libc6", "libdeflate0", "zlib1g", "libfuse3-3", "libfmt"}) {
        EXPECT_NE(r3pak.find(library), std::string::npos) << library << " in " << r3pak;
    }
    // "zendrel (" would be a dependency on the window with a version; the name alone is expected,
    // as the Source field holds it.
    for (const char* unwanted : {"qt", "Qt", "zendrel ("}) {
        EXPECT_EQ(r3pak.find(unwanted), std::string::npos) << unwanted << " in " << r3pak;
    }

    const std::string zendrel = Fields("zendrel");
    EXPECT_NE(zendrel.find("Package: zendrel\n"), std::string::npos) << zendrel;
    EXPECT_NE(zendrel.find("Version: " ZENDREL_DEBIAN_VERSION "\n"), std::string::npos) << zendrel;
    EXPECT_NE(zendrel.find("Homepage: https://"), std::string::npos) << zendrel;
    EXPECT_NE(zendrel.find("Recommends: qt6-translations-l10n, qt6-wayland\n"), std::string::npos) << zendrel;
    // The exact version ties the window to the r3pak built with it, so the two cannot be upgraded
    // apart.
    for (const char* dependency : {"r3pak (= " ZENDREL_DEBIAN_VERSION ")", "libc6", "libqt6widgets6", "libdeflate0"}) {
        EXPECT_NE(zendrel.find(dependency), std::string::npos) << dependency << " in " << zendrel;
    }

    const std::set<std::string> r3pakFiles = Unpack("r3pak", work_ / "r3pak");
    const std::set<std::string> expectedR3pak = {
        "usr/bin/r3pak",
        "usr/share/man/man1/r3pak.1.gz",
        "usr/share/bash-completion/completions/r3pak",
        "usr/share/zsh/vendor-completions/_r3pak",
        "usr/share/doc/r3pak/copyright",
        "usr/share/doc/r3pak/changelog.Debian.gz",
        "usr/share/lintian/overrides/r3pak",
    };
    // An exact comparison, so a file that slips into the command-line package fails as well as a
    // missing one.
    EXPECT_EQ(r3pakFiles, expectedR3pak);
    EXPECT_EQ(test::Run({(work_ / "r3pak/usr/bin/r3pak").string(), "--version"}).Out,
              std::string("r3pak ") + kVersion + "\n");

    const std::set<std::string> zendrelFiles = Unpack("zendrel", work_ / "zendrel");
    for (const char* file :
         {"usr/bin/zendrel", "usr/share/man/man1/zendrel.1.gz", "usr/share/applications/" ZENDREL_APP_ID ".desktop",
          "usr/share/metainfo/" ZENDREL_APP_ID ".metainfo.xml", "usr/share/icons/hicolor/scalable/apps/zendrel.svg",
          "usr/share/icons/hicolor/48x48/apps/zendrel.png", "usr/share/doc/zendrel/copyright",
          "usr/share/doc/zendrel/changelog.Debian.gz", "usr/share/lintian/overrides/zendrel",
          "usr/share/mime/packages/zendrel.xml", "usr/share/kio/servicemenus/r3pak.desktop"}) {
        // Asks for these files alone; the comparison with the whole installation below finds extra
        // ones.
        EXPECT_TRUE(zendrelFiles.contains(file)) << file;
    }
    EXPECT_NE(
        fs::status(work_ / "zendrel/usr/share/kio/servicemenus/r3pak.desktop").permissions() & fs::perms::others_exec,
        fs::perms::none);
    EXPECT_EQ(test::Run({(work_ / "zendrel/usr/bin/zendrel").string(), "--version"}).Out,
              std::string("zendrel ") + kVersion + "\n");

    // Installed under "usr" so that the paths have the same form as those in the packages.
    const RunResult installed =
        test::Run({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", (work_ / "installed/usr").string()});
    ASSERT_EQ(installed.Status, 0) << installed.Err;
    std::set<std::string> both = r3pakFiles;
    for (const std::string& file : zendrelFiles) {
        // The insertion reports false for a path that r3pak's package already gave; dpkg refuses
        // to install two packages that hold the same file.
        EXPECT_TRUE(both.insert(file).second) << file << " is in both packages";
    }
    // Equal sets show that no installed file was left out of the packages and that the packages
    // add none.
    EXPECT_EQ(both, FilesBelow(work_ / "installed"));
}

// What a Debian packager checks first, of each package: no error, no
// warning, and no note either, since the notes name missing hardening and
// sections left in.
TEST_F(PackageTest, BothPackagesAreLintianClean) {
    const std::string lintian = Tool("/usr/bin/lintian");
    if (lintian.empty()) GTEST_SKIP() << "lintian is not installed";
    // Checked before linting, since a build without hardening would be reported for that alone.
    if (!ZENDREL_HARDENED) GTEST_SKIP() << "lintian judges the hardened build; this one (the sanitizers') is not";
    for (const auto& [package, deb] : debs_) {
        // Shows all kinds of tags, with no limit on how often one is repeated, so the failure
        // message is complete.
        const RunResult linted = test::Run({lintian, "-EviIL", "+pedantic", "--tag-display-limit", "0", deb.string()});
        EXPECT_EQ(linted.Status, 0) << package << linted.Out << linted.Err;
        std::istringstream lines(linted.Out);
        for (std::string line; std::getline(lines, line);) {
            // Lines of other kinds, such as pedantic remarks, are allowed; errors, warnings and
            // notes are not.
            EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ") || line.starts_with("I: ")) << line;
        }
    }
}

// Without a display the window cannot start; help and version must not need it.
TEST(ZendrelCommandLineTest, HelpAndVersionNeedNoDisplay) {
    const auto run = [](const char* option) {
        // The xcb platform needs an X display and DISPLAY is unset, so starting the window system
        // before answering would fail here.
        return test::Run(
            {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", ZENDREL_BINARY, option});
    };
    const RunResult help = run("--help");
    EXPECT_EQ(help.Status, 0) << help.Err;
    // The usage line must be the very start of the output, with nothing printed before it.
    EXPECT_EQ(help.Out.rfind("Usage: zendrel [--extract-all] [--with-patches] [VOLUME [ROOT]]\n", 0), 0u) << help.Out;
    EXPECT_NE(help.Out.find("\nExamples:\n  zendrel "), std::string::npos) << help.Out;
    const RunResult version = run("--version");
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, std::string("zendrel ") + kVersion + "\n");
}

// Without a place for windows the window says so in one line and fails as
// an error does, rather than Qt's abort (status 134).
TEST(ZendrelCommandLineTest, NoDisplayIsOneLineAndStatusTwo) {
    // Each value is an argument to env: the first, in the form of an option, unsets the variable,
    // and the others set it to one platform or to a list tried in order. It has to stand after the
    // other options and before the program.
    for (const char* platform : {"-uQT_QPA_PLATFORM", "QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORM=wayland;xcb"}) {
        SCOPED_TRACE(platform);
        const RunResult run =
            test::Run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", platform, ZENDREL_BINARY});
        // Status and message must be the same whichever platform was asked for, including none.
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "zendrel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
        EXPECT_EQ(run.Out, "");
    }
}

}  // namespace
}  // namespace zendrel
