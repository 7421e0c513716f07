// One name, one path: extraction, the mount's tree, diff and the merge of a
// chain put each entry at the same path below the root, or leave it out
// with the same warning.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <limits>

#include "TestSupport.h"
#include "builder/R3PakDirEntry.h"
#include "builder/VersionDiff.h"
#include "extract/EntryExtractor.h"
#include "extract/FolderView.h"
#include "volume/VolumeChain.h"

namespace zendrel {
namespace {

constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 63;

TEST(NameRule, EveryPlaceLandsANameAtOnePathOrLeavesItOutAlike) {
    struct Case {
        std::string Name;
        std::string Path;                // where its name lands below the root; "" for nowhere
        std::string Why;                 // where it is left out, the reason before ", entry skipped. (NAME)"
        std::optional<std::string> Key;  // ChainPath
        std::uint64_t Size = 1;
    };
    const std::string outside = "Entry would be written outside the root folder";
    const std::string root = "Entry would be written as the root folder itself";
    const std::string longPart(300, 'L');
    const std::string tooLong = test::kPartTooLong;
    const Case cases[] = {
        {".", "", root, ""},
        {"./", "", root, ""},
        {"", "", root, ""},
        {"./x1", "x1", "", "x1"},
        {"x2/./y", "x2/y", "", "x2/y"},
        {"\\\\srv\\share\\x3", "srv/share/x3", "", "srv/share/x3"},
        {"a4//b", "a4/b", "", "a4/b"},
        {"/x5", "x5", "", "x5"},
        {"x6/", "x6", "", "x6"},
        {"C:x", "", outside, std::nullopt},
        {"C:/x", "", outside, std::nullopt},
        {"..", "", outside, std::nullopt},
        {"a/../b", "", outside, std::nullopt},
        {std::string("n\0ul", 4), "", outside, std::nullopt},
        {"d7/" + longPart, "", tooLong, "d7/" + longPart},
        {"bad\x81", "", "Entry name has bytes that windows-1252 does not define", "bad\x81"},
        // Its name lands, but no file can be that large: the mount leaves it
        // out, and extraction fails on its data.
        {"huge.bin", "huge.bin", "Entry is larger than a file can be", "huge.bin", kTooLarge},
        {"fine.txt", "fine.txt", "", "fine.txt"},
    };
    const CodePage codes;
    const auto warning = [&](const Case& c) { return c.Why + ", entry skipped. (" + codes.ToUtf8Lossy(c.Name) + ")"; };

    test::ByteWriter table;
    table.Directory("", 0).U32(static_cast<std::uint32_t>(std::size(cases)));
    for (const Case& c : cases) table.File(c.Name, kHeaderSize, 1, c.Size);
    test::TempDir dir;
    const std::string volumePath = (dir / "v.pak").string();
    test::WriteFile(volumePath, test::BuildVolume("c", table.Bytes()));
    VolumeChain chain;
    chain.Open({volumePath});
    ASSERT_EQ(chain.Count(), 1u);

    test::RecordingSink extracted;
    ExtractOptions options;
    options.ContinuePastFaults = true;
    EntryExtractor(volumePath, (dir / "out").string(), codes, extracted, 2, options).Extract(chain.Root());
    std::vector<std::string> mounted;
    const FolderView view(chain, codes, 1 << 20, [&](TR3PakMessageKind kind, const std::string& text) {
        EXPECT_EQ(kind, TR3PakMessageKind::mkWarning);
        mounted.push_back(codes.ToUtf8Lossy(text));
    });
    test::RecordingSink compared;
    const FilesByPath volumeFiles = ChainFiles(chain, codes, compared);
    TR3PakDirEntry folder(nullptr);
    const BuildOptions build;
    folder.Scan((dir / "out").string(), "", ScanContext{build, codes, compared, BuildTarget{}});
    const FilesByPath folderFiles = FolderFiles(std::move(folder), codes, compared);

    const test::FileTree files = test::FilesBelow(dir / "out");
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::count(texts.begin(), texts.end(), text) == 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(codes.ToUtf8Lossy(c.Name));
        EXPECT_EQ(ChainPath(c.Name), c.Key);
        const bool shown = c.Size < kTooLarge && !c.Path.empty();
        EXPECT_EQ(view.Find(c.Path).has_value() && view.At(*view.Find(c.Path)).Entry != nullptr, shown);
        EXPECT_EQ(has(mounted, warning(c)), !shown);
        if (c.Size >= kTooLarge) {
            ASSERT_EQ(extracted.Errors.size(), 1u);
            EXPECT_EQ(extracted.Errors[0].rfind("Cannot extract \"" + c.Name + "\" to ", 0), 0u);
            EXPECT_EQ(volumeFiles.count(c.Path), 1u);
            continue;
        }
        EXPECT_EQ(files.count(c.Path), c.Path.empty() ? 0u : 1u);
        EXPECT_EQ(has(extracted.Warnings, warning(c)), c.Path.empty());
        EXPECT_EQ(volumeFiles.count(c.Path) + folderFiles.count(c.Path), c.Path.empty() ? 0u : 2u);
        EXPECT_EQ(has(compared.Warnings, warning(c)), c.Path.empty());
    }
    // Nothing else was written, warned of or shown.
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(extracted.Warnings.size(), 10u);
    EXPECT_EQ(mounted.size(), 11u);
    EXPECT_EQ(compared.Warnings.size(), 10u);
    EXPECT_EQ(view.At(FolderView::kRoot).Children.size(), 7u);  // x1 x2 srv a4 x5 x6 fine.txt
    for (FolderView::Node node = 0; node < view.Count(); ++node) {
        const std::string& name = view.NameOf(node);
        EXPECT_TRUE(node == FolderView::kRoot || (!name.empty() && name != "." && name != "..")) << name;
    }
    // So a volume and its extraction differ only by the file no extraction can write.
    SilentSink silent;
    const std::vector<FileChange> changes = DiffFiles(volumeFiles, folderFiles, false, 1, silent);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Path, "huge.bin");
    EXPECT_EQ(changes[0].Kind, ChangeKind::Removed);
}

}  // namespace
}  // namespace zendrel
