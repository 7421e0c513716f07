// The overlay of a writable mount: what it records outlives the process, a
// record cut short by a kill is none, one mount has it at a time, and each
// base has its own by default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "extract/Overlay.h"
#include "platform/IoError.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

TEST(OverlayTest, HiddenPathsOutliveTheProcessAndClearEmptiesItAndItIsOnesAlone) {
    test::TempDir dir;
    const std::string folder = (dir / "o").string();
    {
        // The block ends this overlay before the folder is opened again: two alive at once would
        // meet the IoError checked at the end.
        Overlay overlay(folder);
        EXPECT_TRUE(overlay.Empty());
        overlay.Hide({"docs/readme.txt", "docs"});
        // A path hidden twice is recorded once: the bytes checked below hold a single "docs"
        // record.
        overlay.Hide({"docs"});
        EXPECT_TRUE(overlay.Hidden("docs"));
        // Paths match whole, so "doc" is not hidden for being the start of "docs".
        EXPECT_FALSE(overlay.Hidden("doc"));
    }
    // What a kill in the middle of a record leaves.
    test::WriteFile(dir / "o/whiteouts", test::ReadFile(dir / "o/whiteouts") + "scripts/half");
    // A zero byte ends each whole record, and a tail without one does not count: 16 bytes, 5, and
    // the 12 of the cut one make 33. The length is given because a string made from the literal
    // alone would end at its first zero.
    EXPECT_EQ(test::ReadFile(dir / "o/whiteouts"), std::string("docs/readme.txt\0docs\0scripts/half", 33));
    Overlay again(folder);
    EXPECT_TRUE(again.Hidden("docs/readme.txt"));
    EXPECT_TRUE(again.Hidden("docs"));
    EXPECT_FALSE(again.Hidden("scripts/half"));
    EXPECT_FALSE(again.Empty());

    test::WriteFile(again.UpperPath("maps/m.txt"), "m");
    test::WriteFile(again.WorkName(), "left by a kill");
    again.Clear();
    EXPECT_TRUE(again.Empty());
    EXPECT_FALSE(again.Hidden("docs"));
    EXPECT_TRUE(fs::is_empty(dir / "o/upper"));
    EXPECT_TRUE(fs::is_empty(dir / "o/work"));
    try {
        // "again" is still alive, and Clear emptied the folder without giving it up.
        const Overlay second(folder);
        ADD_FAILURE() << "a second overlay of one folder";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()), folder + ": cannot keep the changes: another mount is using it");
    }
}

TEST(OverlayTest, EachBaseHasItsOwnInTheUsersCache) {
    test::TempDir dir;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Copied because setenv and unsetenv may change what the pointers from getenv refer to; later
    // the pointers serve only for the null test.
    const std::string keptCache = cache != nullptr ? cache : "";
    const std::string keptHome = home != nullptr ? home : "";
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1), 0);
    const std::string a = Overlay::DefaultFolder((dir / "a/g.pak").string());
    const std::string b = Overlay::DefaultFolder((dir / "b/g.pak").string());
    EXPECT_EQ(fs::path(a).parent_path(), dir / "cache/zendrel/overlays");
    EXPECT_EQ(fs::path(a).filename().string().rfind("g.pak-", 0), 0u);
    // Both volumes are named g.pak, so only their folders can tell the two overlays apart.
    EXPECT_NE(a, b);
    EXPECT_EQ(Overlay::DefaultFolder((dir / "a/../a/g.pak").string()), a);
    ASSERT_EQ(::setenv("HOME", (dir / "home").c_str(), 1), 0);
    ASSERT_EQ(::unsetenv("XDG_CACHE_HOME"), 0);
    EXPECT_EQ(fs::path(Overlay::DefaultFolder((dir / "a/g.pak").string())).parent_path(),
              dir / "home/.cache/zendrel/overlays");
    if (cache != nullptr) ::setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
    if (home != nullptr) ::setenv("HOME", keptHome.c_str(), 1);
}

}  // namespace
}  // namespace zendrel
