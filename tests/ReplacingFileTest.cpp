/*
 * Compares what a folder holds while a file is written through a ReplacingFile and after it. Each
 * case makes its own temporary folder, prepares the target, writes "new" and then commits or lets
 * the object go. The folder's names are compared as a whole list, so a leftover under any name
 * fails the test. These final checks come after the block that holds the ReplacingFile, because
 * its destructor takes part in the clean-up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"
#include "platform/TemporaryName.h"

namespace zendrel {
namespace {

// Sorted, since directory_iterator has no fixed order and the tests compare the result with lists
// written out by hand.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where the system has no files without a name, the content is written
// under a temporary name beside the target, which may be seen meanwhile.
#ifdef _WIN32
constexpr bool kUnnamedFiles = false;
#else
constexpr bool kUnnamedFiles = true;
#endif

// The names in Folder while Target is written, a temporary file of this
// process for it named "(temporary)".
std::vector<std::string> NamesWhileWriting(const std::filesystem::path& folder, const std::string& target) {
    std::vector<std::string> names = NamesIn(folder);
    for (std::string& name : names) {
        const std::optional<TemporaryName> temporary = ParseTemporaryName(name);
        // A temporary file for another target or of another process keeps its real name here, so
        // the comparison with the expected list then fails.
        if (temporary && temporary->Target == target && temporary->Pid == CurrentProcessId()) name = "(temporary)";
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ASSERT_TRUE needs a function that returns void. A failed write ends this helper only; the
// calling test goes on.
void WriteAll(ReplacingFile& file, const std::string& bytes) {
    ASSERT_TRUE(test::WriteAll(file.Fd(), bytes));
}

// The target changes only on Commit, and nothing else is ever left in its folder.
TEST(ReplacingFileTest, TheTargetChangesOnlyOnCommit) {
    struct Case {
        const char* earlier;  // content of an existing target, or nullptr
        bool commit;
        const char* expected;  // content afterwards, or nullptr for no file
    };
    for (const Case& c : {Case{nullptr, true, "new"}, Case{"old", true, "new"}, Case{nullptr, false, nullptr},
                          Case{"old", false, "old"}}) {
        SCOPED_TRACE(std::string(c.earlier ? c.earlier : "none") + (c.commit ? " committed" : " abandoned"));
        test::TempDir dir;
        const std::filesystem::path target = dir / "t.bin";
        if (c.earlier) test::WriteFile(target, c.earlier);
        {
            // The inner block ends the object's life before the folder is looked at again; in the
            // abandoned cases it is the destructor that drops the unfinished file.
            ReplacingFile file(target.string(), ReplacingFile::Flush::No);
            WriteAll(file, "new");
            // Filled in sorted order, as "(" comes before "t": with a temporary name and an
            // earlier file the list is "(temporary)", "t.bin".
            std::vector<std::string> expected;
            if (!kUnnamedFiles) expected.push_back("(temporary)");
            if (c.earlier) expected.push_back("t.bin");
            EXPECT_EQ(NamesWhileWriting(dir.Path(), "t.bin"), expected);
            if (c.commit) file.Commit();
        }
        if (c.expected) {
            EXPECT_EQ(test::ReadFile(target), c.expected);
            EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"t.bin"});
        } else {
            EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{});
        }
    }
}

// Keep tests and places in one step: whatever stands at the target stays,
// and the new file leaves nothing behind; Commit tells which it was.
TEST(ReplacingFileTest, CommitSaysWhatItDidAndKeepLeavesAnythingInPlace) {
    using Outcome = ReplacingFile::Outcome;
    using Existing = ReplacingFile::Existing;
    enum class Earlier { None, File, Link, Folder };
    struct Case {
        const char* title;
        Earlier earlier;
        Existing existing;
        Outcome outcome;
    };
    // A folder with Replace is absent because that pair ends in an IoError and not in an outcome;
    // AFolderIsNeverReplaced covers it.
    const Case cases[] = {
        {"nothing, keep", Earlier::None, Existing::Keep, Outcome::Created},
        {"nothing, replace", Earlier::None, Existing::Replace, Outcome::Created},
        {"file, keep", Earlier::File, Existing::Keep, Outcome::KeptExisting},
        {"file, replace", Earlier::File, Existing::Replace, Outcome::Replaced},
        {"dangling link, keep", Earlier::Link, Existing::Keep, Outcome::KeptExisting},
        {"dangling link, replace", Earlier::Link, Existing::Replace, Outcome::Replaced},
        {"folder, keep", Earlier::Folder, Existing::Keep, Outcome::KeptExisting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.earlier == Earlier::Link && !test::kMakesLinks) continue;
        test::TempDir dir;
        const std::filesystem::path target = dir / "t.bin";
        if (c.earlier == Earlier::File) test::WriteFile(target, "old");
        // "nowhere" does not exist, so a check that follows links would find the target free.
        // KeptExisting is expected because the link itself counts as standing there.
        if (c.earlier == Earlier::Link) std::filesystem::create_symlink("nowhere", target);
        if (c.earlier == Earlier::Folder) std::filesystem::create_directory(target);
        {
            ReplacingFile file(target.string(), ReplacingFile::Flush::No);
            WriteAll(file, "new");
            EXPECT_EQ(file.Commit(c.existing), c.outcome);
        }
        // A commit that wrote through the dangling link would create "nowhere" beside it, and this
        // list would then hold two names.
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"t.bin"});
        if (c.outcome != Outcome::KeptExisting) {
            EXPECT_EQ(test::ReadFile(target), "new");
        } else if (c.earlier == Earlier::File) {
            EXPECT_EQ(test::ReadFile(target), "old");
        } else if (c.earlier == Earlier::Link) {
            EXPECT_TRUE(std::filesystem::is_symlink(target));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(target));
        }
    }
}

TEST(ReplacingFileTest, AFolderIsNeverReplaced) {
    test::TempDir dir;
    const std::filesystem::path target = dir / "d";
    test::WriteFile(target / "inside", "kept");
    // Construction, writing and Commit all stand in the try block, so the test holds whichever of
    // them refuses the folder.
    try {
        ReplacingFile file(target.string());
        WriteAll(file, "new");
        file.Commit();
        FAIL() << "a folder was replaced";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()), target.string() + ": cannot create: Is a directory");
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"d"});
    EXPECT_EQ(test::ReadFile(target / "inside"), "kept");
}

}  // namespace
}  // namespace zendrel
