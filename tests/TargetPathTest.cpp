/*
 * Pins down how an entry's name becomes a path below a root folder, and which names are turned
 * down. BuildTargetPath is checked through its optional result; IsPlainTargetName is then held
 * against that same function, so the two cannot drift apart unnoticed for these names.
 * DefaultRootPath is checked by itself.
 */
#include <gtest/gtest.h>

#include "volume/TargetPath.h"

namespace zendrel {
namespace {

// The expected paths show slashes shrinking pair by pair in a single pass: four become two, and
// three become two as well, one pair and one left over.
TEST(TargetPath, JoinsRootAndName) {
    struct Case {
        const char* Root;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {"/out", "Data/a.tga", "/out/Data/a.tga"},
        {"/out/", "/Data/a.tga", "/out/Data/a.tga"},
        {"/out/", "Data/a.tga", "/out/Data/a.tga"},
        {"/out", "Data\\sub\\a.tga", "/out/Data/sub/a.tga"},
        {"", "Data/a.tga", "Data/a.tga"},
        {"//server/out", "a", "/server/out/a"},
        {"/out", "a////b", "/out/a//b"},
        {"/out", "a///b", "/out/a//b"},
        {"/out", "a/./b..c/...", "/out/a/./b..c/..."},
        {"/out", "", "/out/"},
        {"/my\\mods", "a\\b", "/my\\mods/a/b"},  // a backslash of the root is part of a folder's name
    };
    for (const Case& c : cases) {
        const auto path = BuildTargetPath(c.Root, c.Name);
        ASSERT_TRUE(path.has_value()) << c.Root << " + " << c.Name;
        EXPECT_EQ(*path, c.Expected) << c.Root << " + " << c.Name;
    }
}

// A ".." segment is refused even where the path would stay inside, as in "a/..". The last name is
// given its length, 12, because a string made from the bare literal would end at the zero byte and
// lose the dots after it.
TEST(TargetPath, RefusesNamesLeadingOutsideTheRoot) {
    struct Case {
        const char* Root;
        std::string Name;
    };
    const Case cases[] = {
        {"/out", "../x.txt"},
        {"/out", "a/../../x.txt"},
        {"/out", "a\\..\\..\\x.txt"},
        {"/out", ".."},
        {"/out", "a/.."},
        {"/out", "C:/x.txt"},
        {"/out", "c:x.txt"},
        {"", "/x.txt"},
        {"", "\\x.txt"},
        {"/out", std::string("a\0/../../etc", 12)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(BuildTargetPath(c.Root, c.Name).has_value()) << c.Root << " + " << c.Name;
    }
}

TEST(TargetPath, APlainNameIsItsOwnPathBelowTheRoot) {
    const std::string names[] = {"Data/a.tga", "d/",   "",   "..a/b...", "a/./b", "a//b", "/a",
                                 "\\a",        "a\\b", "a/", "../a",     "a/..",  "C:a",  std::string("a\0b", 3),
                                 "a///b",      "a/b//"};
    for (const std::string& name : names) {
        const std::optional<std::string> path = BuildTargetPath("/", name);
        // A refused name gives an empty optional, which equals no string, so it must not count as
        // plain. Neither may "a\b", which becomes "/a/b" and not "/a\b".
        EXPECT_EQ(IsPlainTargetName(name), path == "/" + name) << name;
    }
}

// Only the last dot of the last component starts an extension, and not as its first character:
// ".hidden.pak" loses ".pak", ".hidden" loses nothing.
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
