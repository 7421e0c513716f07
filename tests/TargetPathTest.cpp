/*
 * Holds the rules that turn an entry's name into a path to tables of examples. NormalTargetName
 * gives a fate and a path, and ChainPath, BuildTargetPath and RelativeTargetPath must agree with
 * the same row. The fates in the large table are those of a system other than Windows;
 * OnThisSystem turns them into the ones due on Windows. Further tests cover roots, warnings,
 * decoding and plain names.
 */
#include <gtest/gtest.h>


#include "volume/TargetPath.h"
#include "volume/VolumeChain.h"
#include "volume/WindowsNames.h"

namespace zendrel {
namespace {

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// The fate of a name here: on Windows, its own rule leaves out the parts
// Windows refuses, and measures them in UTF-16 units rather than bytes.
NameFate OnThisSystem(NameFate fate, const std::optional<std::string>& path) {
    // Outside and NamesRoot hold on both kinds of system. PartTooLong is judged anew on Windows,
    // as a part over 255 bytes may take fewer UTF-16 units.
    if (!kOnWindows || !path || (fate != NameFate::Lands && fate != NameFate::PartTooLong)) return fate;
    if (WindowsPathFault(*path) != WindowsNameFault::None) return NameFate::NotForWindows;
    return NameFate::Lands;
}

TEST(TargetPath, EveryNameLandsAtItsNormalPathOrNowhere) {
    struct Case {
        std::string Name;
        NameFate Fate;
        std::optional<std::string> Path;  // for every fate but Outside
    };
    // The two sides of the limit: 255 bytes fit, 256 do not. It applies to one part, not to the
    // path, so two parts of 255 are expected to land.
    const std::string longPart(256, 'L');
    const std::string longestPart(255, 'L');
    // Both slashes separate parts, and empty and "." parts drop out. A ".." part is refused even
    // in "a/../b", which would stay below the root, while "..." is an ordinary name. A drive
    // counts only in the first part left: "./C:\x" is refused, "a/C:x" lands. The names with a NUL
    // state their length, since a bare literal would end at the NUL.
    const Case cases[] = {
        {"Data/a.tga", NameFate::Lands, "Data/a.tga"},
        {"Data\\sub\\a.tga", NameFate::Lands, "Data/sub/a.tga"},
        {"/Data/a.tga", NameFate::Lands, "Data/a.tga"},
        {"\\\\srv\\share\\X", NameFate::Lands, "srv/share/X"},
        {"./ok1", NameFate::Lands, "ok1"},
        {"x/./ok2", NameFate::Lands, "x/ok2"},
        {"a//b", NameFate::Lands, "a/b"},
        {"a////b/", NameFate::Lands, "a/b"},
        {"d/", NameFate::Lands, "d"},
        {"..a/b.../...", NameFate::Lands, "..a/b.../..."},
        {"a/C:x", NameFate::Lands, "a/C:x"},
        {longestPart + "\\" + longestPart, NameFate::Lands, longestPart + "/" + longestPart},
        {"", NameFate::NamesRoot, ""},
        {".", NameFate::NamesRoot, ""},
        {"./", NameFate::NamesRoot, ""},
        {"/./\\.\\", NameFate::NamesRoot, ""},
        {longPart, NameFate::PartTooLong, longPart},
        {"a//" + longPart + "/b", NameFate::PartTooLong, "a/" + longPart + "/b"},
        {"..", NameFate::Outside, std::nullopt},
        {"../x.txt", NameFate::Outside, std::nullopt},
        {"a/../b", NameFate::Outside, std::nullopt},
        {"a/../../x.txt", NameFate::Outside, std::nullopt},
        {"a\\..\\..\\x.txt", NameFate::Outside, std::nullopt},
        {"a/..", NameFate::Outside, std::nullopt},
        {"C:x", NameFate::Outside, std::nullopt},
        {"c:/x.txt", NameFate::Outside, std::nullopt},
        {"./C:\\x", NameFate::Outside, std::nullopt},
        {std::string("a\0b", 3), NameFate::Outside, std::nullopt},
        {std::string("a\0/../../etc", 12), NameFate::Outside, std::nullopt},
    };
    for (const Case& c : cases) {
        const TargetName target = NormalTargetName(c.Name);
        const NameFate fate = OnThisSystem(c.Fate, c.Path);
        EXPECT_EQ(target.Fate, fate) << c.Name;
        if (c.Path) {
            EXPECT_EQ(target.Path, *c.Path) << c.Name;
        }
        // ChainPath still gives a path for an overlong part, and "" for the root; it gives none
        // only for Outside.
        EXPECT_EQ(ChainPath(c.Name), c.Path) << c.Name;
        const std::optional<std::string> landing =
            fate == NameFate::Lands ? std::optional("/out/" + *c.Path) : std::nullopt;
        EXPECT_EQ(BuildTargetPath("/out", c.Name), landing) << c.Name;
        // Outside and the root both come out as "", so this result alone cannot tell them apart.
        EXPECT_EQ(RelativeTargetPath(c.Name), c.Path.value_or("")) << c.Name;
    }
}

TEST(TargetPath, JoinsRootAndName) {
    struct Case {
        const char* Root;
        const char* Name;
        const char* Expected;  // none: refused
    };
    // One slash stands between root and name whether or not either brings its own. An empty root
    // leaves the path relative.
    const Case cases[] = {
        {"/out", "Data/a.tga", "/out/Data/a.tga"},
        {"/out/", "/Data/a.tga", "/out/Data/a.tga"},
        {"/out/", "Data/a.tga", "/out/Data/a.tga"},
        {"", "Data/a.tga", "Data/a.tga"},
        {"//server/out", "a", "/server/out/a"},
        {"/my\\mods", "a\\b", "/my\\mods/a/b"},  // a backslash of the root is part of a folder's name
        {"/out", "", nullptr},
        {"", "/x.txt", nullptr},  // with no root, a leading separator leads to the file system's root
        {"", "\\x.txt", nullptr},
        {"", "./x.txt", "x.txt"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> path = BuildTargetPath(c.Root, c.Name);
        if (c.Expected == nullptr) {
            EXPECT_FALSE(path.has_value()) << c.Root << " + " << c.Name;
        } else {
            EXPECT_EQ(path, c.Expected) << c.Root << " + " << c.Name;
        }
    }
}

TEST(TargetPath, WarnsOfEachWayANameLandsNowhere) {
    CodePage codes;
    EXPECT_EQ(LeftOutWarning(NameFate::Outside, "../x", codes),
              "Entry would be written outside the root folder, entry skipped. (../x)");
    EXPECT_EQ(LeftOutWarning(NameFate::NamesRoot, "./", codes),
              "Entry would be written as the root folder itself, entry skipped. (./)");
    EXPECT_EQ(LeftOutWarning(NameFate::PartTooLong, "L", codes),
              "Entry name has a part longer than 255 bytes, entry skipped. (L)");
    EXPECT_EQ(LeftOutWarning(NameFate::Undecodable, "\xEF\xBF\xBD", codes),
              "Entry name has bytes that windows-1252 does not define, entry skipped. (\xEF\xBF\xBD)");
    EXPECT_EQ(LeftOutWarning(NameFate::Lands, "a", codes), "");
}

TEST(TargetPath, PartsAreMeasuredDecoded) {
    CodePage codes;
    const std::string part(200, '\xE9');  // two bytes each in UTF-8
    // As raw bytes the part is 200 long and lands; decoded it has 400 bytes, over the limit of
    // 255.
    EXPECT_EQ(NormalTargetName(part).Fate, NameFate::Lands);
    std::string decoded;
    for (int i = 0; i < 200; ++i) decoded += "\xC3\xA9";
    EXPECT_EQ(DecodedTargetName(part, codes).Fate, OnThisSystem(NameFate::PartTooLong, decoded));
    EXPECT_EQ(DecodedTargetName("./caf\xE9", codes).Path, "caf\xC3\xA9");
    EXPECT_EQ(DecodedTargetName("a\x81", codes).Fate, NameFate::Undecodable);
    // With true as the last argument a leading slash is refused, where NormalTargetName would drop
    // it.
    EXPECT_EQ(DecodedTargetName("/a", codes, true).Fate, NameFate::Outside);
}

TEST(TargetPath, APlainNameIsItsOwnPathBelowTheRoot) {
    const std::string names[] = {
        "Data/a.tga", "d/", "", "..a/b...", "a/./b", "a//b", "/a", "\\a", "a\\b", "a/", "../a", "a/..", "C:a", "./a",
        "a/.", "/", "a///b", "a/b//", ".", "a/C:b", std::string("a\0b", 3),
    };
    for (const std::string& name : names) {
        // One trailing slash is allowed, not two: "d/" matches its path "d", but "a/b//" leaves
        // "a/b/", which differs from "a/b".
        const std::string unslashed = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
        const TargetName target = NormalTargetName(name);
        // Comparing paths alone would not do: "/" is cut to "" and its path is "" too, but its
        // fate is NamesRoot.
        const bool lands = target.Fate == NameFate::Lands || target.Fate == NameFate::NotForWindows;
        const bool ownPath = lands && target.Path == unslashed;
        EXPECT_EQ(IsPlainTargetName(name), ownPath) << name;
    }
}

// The extension is sought in the last part only, so the dot in "/x.y/vol" stays, and a dot that
// begins the part starts no extension. Only the last extension goes.
TEST(TargetPath, DefaultRootIsTheVolumeWithoutItsExtension) {
    EXPECT_EQ(DefaultRootPath("/g/Data/templates.pak"), "/g/Data/templates");
    EXPECT_EQ(DefaultRootPath("/x/vol"), "/x/vol");
    EXPECT_EQ(DefaultRootPath("/x.y/vol"), "/x.y/vol");
    EXPECT_EQ(DefaultRootPath("patch.p01"), "patch");
    EXPECT_EQ(DefaultRootPath(""), "");
    EXPECT_EQ(DefaultRootPath(".pak"), ".pak");
    EXPECT_EQ(DefaultRootPath("mods/.hidden"), "mods/.hidden");
    EXPECT_EQ(DefaultRootPath("mods/.hidden.pak"), "mods/.hidden");
}

}  // namespace
}  // namespace zendrel
