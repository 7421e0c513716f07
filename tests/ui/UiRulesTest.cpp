/*
 * Checks the window's rules that work on plain values, without creating a window: grouping digits,
 * deriving the extraction root from a volume's name, reading the command line, captioning entries
 * and the wording of run-time strings. Most tests walk a table of inputs and expected results, and
 * print the inputs on failure so the row can be found. The path tests cover opening and closing a
 * volume as a pair, since closing takes away the folder that opening adds. Only the string test
 * changes shared state, the interface language.
 */
#include <gtest/gtest.h>

#include "ui/session/EntryModels.h"
#include "ui/frame/InterfaceLanguage.h"
#include "ui/common/NumberFormat.h"
#include "ui/browser/RootPathRules.h"
#include "ui/common/RunTimeStrings.h"

namespace zendrel::ui {
namespace {

// Grouping lists group sizes from the right, and a final 0 repeats the size before it. "3;2;0"
// splits off 890, then pairs: 1,23,45,67,890. Without the 0 the size applies once, so "3" gives
// 1234,567. An empty, zero or malformed grouping leaves the digits as they are.
TEST(FormatNumber, GroupsLikeTheLocaleSays) {
    struct Case {
        const char* Digits;
        const char* Grouping;
        const char* Expected;
    };
    const Case cases[] = {
        {"1234567", "3;0", "1,234,567"},
        {"1234567", "3", "1234,567"},
        {"1234567", "0", "1234567"},
        {"1234567", "", "1234567"},
        {"1234567890", "3;2;0", "1,23,45,67,890"},
        {"1234567", "12;0", "1234567"},
        {"123", "3;0", "123"},
        {"0", "3;0", "0"},
        {"1234567", "3;x", "1234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.Digits, c.Grouping, ","), c.Expected) << c.Digits << " " << c.Grouping;
    }
    // The separator may be longer than one byte. The literal is split because a hex escape takes
    // every hex digit after it, so "\xA0" directly followed by "234" would be read as one escape.
    EXPECT_EQ(FormatNumber("1234567", "3;0", "\xC2\xA0"),
              "1\xC2\xA0"
              "234\xC2\xA0"
              "567");
}

// Shown is the volume already open, empty if none. If the root ends in that volume's name,
// ignoring case, the new name replaces it: /out/a becomes /out/b. Otherwise the name is appended:
// /out/x becomes /out/x/b. Opening the same volume again must not nest /out/a/a.
TEST(RootPathRules, OpenKeepsTheRootNamedAfterTheVolume) {
    struct Case {
        const char* Root;
        const char* Shown;
        const char* Chosen;
        const char* Expected;
    };
    const Case cases[] = {
        {"/out", "", "/g/a.pak", "/out/a"},
        {"/out/", "", "/g/a.pak", "/out/a"},
        {"/out/a", "/g/a.pak", "/g/b.p01", "/out/b"},
        {"/out/A/", "/g/a.pak", "/g/b.pak", "/out/b"},
        {"/out/x", "/g/a.pak", "/g/b.pak", "/out/x/b"},
        {"/out/a", "/g/a.pak", "/g/a.pak", "/out/a"},
        {"", "", "/g/a.pak", "a"},
        {"/", "", "/g/a.pak", "/a"},
        {"/out", "", "/g/patch.p03", "/out/patch"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RootPathAfterOpen(c.Root, c.Shown, c.Chosen), c.Expected) << c.Root << " " << c.Chosen;
    }
}

// The last folder goes only if it matches the volume's name, so a folder the user chose, such as
// /out/x, stays. "/a" keeps its slash, and a bare "a" leaves an empty root.
TEST(RootPathRules, CloseDropsTheVolumesFolder) {
    EXPECT_EQ(RootPathAfterClose("/out/a", "/g/a.pak"), "/out");
    EXPECT_EQ(RootPathAfterClose("/out/a/", "/g/a.pak"), "/out");
    EXPECT_EQ(RootPathAfterClose("/out/x", "/g/a.pak"), "/out/x");
    EXPECT_EQ(RootPathAfterClose("/a", "/g/a.pak"), "/");
    EXPECT_EQ(RootPathAfterClose("a", "/g/a.pak"), "");
    EXPECT_EQ(RootPathAfterClose("/out", ""), "/out");
}

#ifdef _WIN32
// Windows' paths: either slash, a drive's root keeps its backslash, a drive's
// colon ends a name.
TEST(RootPathRules, WindowsPathsKeepTheirDrivesAndSeparators) {
    struct Case {
        const char* Root;
        const char* Shown;
        const char* Chosen;
        const char* Opened;
        const char* Closed;
    };
    // "C:b" is relative to the drive's current folder and differs from "C:\b", so no backslash may
    // be added after a bare drive. Closed is worked out from Root, not from Opened.
    const Case cases[] = {
        {"C:\\out", "", "C:\\g\\a.pak", "C:\\out\\a", "C:\\out"},
        {"C:\\out\\a", "C:\\g\\a.pak", "D:\\g\\b.p01", "C:\\out\\b", "C:\\out"},
        {"C:\\out\\a\\", "C:\\g\\a.pak", "D:/g/b.pak", "C:\\out\\b", "C:\\out"},
        {"C:\\a", "C:\\g\\a.pak", "C:\\g\\c.pak", "C:\\c", "C:\\"},
        {"C:\\", "", "C:a.pak", "C:\\a", "C:\\"},
        {"C:a", "C:\\g\\a.pak", "C:b.pak", "C:b", "C:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RootPathAfterOpen(c.Root, c.Shown, c.Chosen), c.Opened) << c.Root << " " << c.Chosen;
        EXPECT_EQ(RootPathAfterClose(c.Root, c.Shown), c.Closed) << c.Root;
    }
}
#endif

TEST(RootPathRules, CommandLine) {
    struct Case {
        QStringList Arguments;
        bool ExtractAll;
        const char* FileName;
        const char* RootPath;
    };
    // The switch counts only as the first argument and in this exact case; elsewhere it is taken
    // as a path. Without a second path the root is the file name minus its extension, and the dot
    // in the folder "/x.y" is not mistaken for one.
    const Case cases[] = {
        {{}, false, "", ""},
        {{"--extract-all"}, true, "", ""},
        {{"--extract-all", "/g/Data/templates.pak"}, true, "/g/Data/templates.pak", "/g/Data/templates"},
        {{"/g/a.pak", "--extract-all"}, false, "/g/a.pak", "--extract-all"},
        {{"--EXTRACT-ALL", "/g/a.pak"}, false, "--EXTRACT-ALL", "/g/a.pak"},
        {{"/x.y/vol"}, false, "/x.y/vol", "/x.y/vol"},
        {{"/g/a.pak", "/out", "ignored"}, false, "/g/a.pak", "/out"},
    };
    for (const Case& c : cases) {
        const TCommandLineOptions options = ParseCommandLine(c.Arguments);
        EXPECT_EQ(options.ExtractAll, c.ExtractAll) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(options.FileName, c.FileName);
        EXPECT_EQ(options.RootPath, c.RootPath);
    }
}

// The prefix must match in case, and a null parent removes nothing. The final slash goes only when
// the last argument is true, so "file/" keeps it.
TEST(EntryCaption, DropsTheParentPrefixAndTheFinalSlash) {
    const std::string parent = "textures/";
    EXPECT_EQ(EntryCaption("textures/ui/", &parent, true), "ui");
    EXPECT_EQ(EntryCaption("textures/a.dds", &parent, false), "a.dds");
    EXPECT_EQ(EntryCaption("other/b.dds", &parent, false), "other/b.dds");
    EXPECT_EQ(EntryCaption("Textures/ui/", &parent, true), "Textures/ui");
    EXPECT_EQ(EntryCaption("top/", nullptr, true), "top");
    EXPECT_EQ(EntryCaption("file/", &parent, false), "file/");
}

TEST(RunTimeStrings, LabelsEndInOneBlankAndMessagesInAFullStop) {
    for (const QString& language : InterfaceLanguages()) {
        UseLanguage(language);
        // Taken anew after each UseLanguage, so that every language's own strings are checked.
        const RunTimeStrings s = RunTimeStrings::Current();
        for (const QString* label : {&s.sDirectories, &s.sFiles, &s.sBytes, &s.sError, &s.sWarning, &s.sHint}) {
            EXPECT_TRUE(label->endsWith(": ") && !label->endsWith("  ")) << label->toStdString();
        }
        for (const QString* box : {&s.sNothingToDo, &s.sNoDirectorySelected, &s.sNoEntrySelected}) {
            EXPECT_TRUE(box->endsWith('.')) << box->toStdString();
        }
        EXPECT_EQ(AboutText(s).split("\r\n")[1], s.sVersion);
    }
    // The loop leaves its last language in use, so English is set again before comparing with the
    // English text, whose final blank counts.
    UseLanguage(kEnglish);
    EXPECT_EQ(AboutText(RunTimeStrings::Current()).split("\r\n")[1], "Version 1.1 ");
}

}  // namespace
}  // namespace zendrel::ui
