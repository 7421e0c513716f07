/*
 * Checks how volume entry names are picked by wildcard patterns: first the bare match of one
 * pattern against one name, then the include and exclude lists built on it. A name is selected
 * when an include takes it, or there are no includes, and no exclude does. The list object keeps
 * state: selecting also records which patterns matched, so the unmatched lists mean something only
 * after the names have been offered.
 */
#include <gtest/gtest.h>

#include "cli/EntryPatterns.h"

namespace zendrel::cli {
namespace {

TEST(EntryPatterns, MatchLikeTarWithWindowsNames) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool CaseSensitive;
        bool Matches;
    };
    const Case cases[] = {
        {"*.lua", "scripts/ai/boss.lua", false, true},  // * crosses folders
        {"scripts", "scripts/", false, true},
        {"scripts", "scripts/ai/boss.lua", false, true},  // a folder takes its subtree
        {"scripts/", "scripts/ai/boss.lua", false, true},
        {"scripts/ai", "scripts/ai/boss.lua", false, true},
        {"scripts", "scriptsold/a.lua", false, false},  // a whole component, not a prefix
        {"scripts", "textures/scripts.dds", false, false},
        {"ai", "scripts/ai/boss.lua", false, false},  // from the root only
        {"SCRIPTS/*.LUA", "scripts/ai/boss.lua", false, true},
        {"SCRIPTS/*.LUA", "scripts/ai/boss.lua", true, false},
        {"scripts/*.lua", "scripts/ai/boss.lua", true, true},
        {"scripts\\ai\\*", "scripts/ai/boss.lua", false, true},  // "\" separates as in Windows
        {"*", "textures\\wall.dds", false, true},
        {"[[]old]/*", "[old]/a.txt", false, true},  // no escapes: brackets quote
        {"b?ss.lua", "boss.lua", false, true},
        {"\xD0\xA1\xD0\x9A\xD0\xA0\xD0\x98\xD0\x9F\xD0\xA2\xD0\xAB",
         "\xD1\x81\xD0\xBA\xD1\x80\xD0\xB8\xD0\xBF\xD1\x82\xD1\x8B/a.lua", false, true},  // СКРИПТЫ takes скрипты/a.lua
        {"", "", false, true},  // only the root has the empty name
        {"", "a.txt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryPatterns::Matches(c.Pattern, c.Name, c.CaseSensitive), c.Matches)
            << c.Pattern << " on " << c.Name;
    }
}

TEST(EntryPatterns, IncludesThenExcludesAndWhatMatchedNothing) {
    EntryPatterns patterns({"scripts", "*.dds", "none*"}, {"*.bak", "*.tmp"}, false);
    EXPECT_TRUE(patterns.Selects("scripts/a.lua"));
    // The include "scripts" takes this name, yet the exclude wins. This call is also what marks
    // "*.bak" as matched, which leaves only "*.tmp" for the check below.
    EXPECT_FALSE(patterns.Selects("scripts/a.bak"));
    EXPECT_TRUE(patterns.Selects("textures/wall.dds"));
    EXPECT_FALSE(patterns.Selects("readme.txt"));
    EXPECT_EQ(patterns.UnmatchedIncludes(), std::vector<std::string>{"none*"});
    EXPECT_EQ(patterns.UnmatchedExcludes(), std::vector<std::string>{"*.tmp"});

    EntryPatterns everything({}, {"*.bak"}, false);
    // Without includes even the root's empty name is selected.
    EXPECT_TRUE(everything.Selects(""));
    EXPECT_TRUE(everything.Selects("a.txt"));
    EXPECT_FALSE(everything.Selects("a.BAK"));
    EXPECT_TRUE(everything.UnmatchedExcludes().empty());
}

TEST(EntryPatterns, OneIncludeAtATimeAndEachUnmatchedNamedOnce) {
    EntryPatterns patterns({"b.txt", "a.txt", "b.txt", "gone", "gone"}, {"a*"}, false);
    EXPECT_TRUE(patterns.SelectsFor(0, "b.txt"));
    EXPECT_FALSE(patterns.SelectsFor(0, "a.txt"));
    EXPECT_FALSE(patterns.SelectsFor(1, "a.txt"));  // matched, then excluded
    // Matches are kept by position, not by text: index 0 matched, but its twin at index 2 was not
    // tried, so "b.txt" is still listed. "a.txt" counts as matched although the exclude turned it
    // down.
    EXPECT_EQ(patterns.UnmatchedIncludes(), (std::vector<std::string>{"b.txt", "gone"}));
    EXPECT_EQ(patterns.IncludeCount(), 5u);
    EXPECT_EQ(patterns.Include(3), "gone");
}

}  // namespace
}  // namespace zendrel::cli
