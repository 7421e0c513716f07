// Generated names of every awkward kind, extracted for real: each is either
// refused with a warning or written strictly inside the root, at the path
// BuildTargetPath gives it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <unordered_set>

#include "TestSupport.h"
#include "extract/EntryExtractor.h"
#include "volume/TargetPath.h"

namespace zendrel {
namespace {

// Draws 100000 names from a fixed seed, asks BuildTargetPath about each one to predict the
// refusals, and packs them all into a single volume. That volume is opened and extracted into a
// root inside a temporary sandbox while CountingSink tallies the callbacks. The tallies must match
// the prediction, and a walk over the sandbox then checks where the files really landed.
class CountingSink : public OperationSink {
public:
    void Message(TR3PakMessageKind, const std::string&) override { ++Warnings; }
    void Advance(std::uint64_t) override { ++Written; }
    int Warnings = 0;
    int Written = 0;
};

// Directory components drawn from the awkward ones; the last component is
// unique, so no file ever stands where another name needs a folder.
std::string GeneratedName(std::mt19937& random, int index) {
    static const std::string kParts[] = {
        "..", ".", "C:", "", "d", "e..", "..f", std::string(1, '\0'), std::string(200, 'L')};
    static const char kSeparators[] = {'/', '\\'};
    std::string name;
    const int components = static_cast<int>(random() % 6);
    if (random() % 8 == 0) name += kSeparators[random() % 2];
    for (int i = 0; i < components; ++i) {
        name += kParts[random() % std::size(kParts)];
        name += kSeparators[random() % 2];
    }
    // The NUL goes in before the "f", so it lands inside the last component, as in "d/" NUL "f7".
    if (random() % 50 == 0) name += std::string(1, '\0');
    return name + "f" + std::to_string(index);
}

// The regular files below Folder, by the program's own listing, which takes
// paths past MAX_PATH on Windows; links are not followed.
void CollectFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files) {
    const std::optional<std::vector<ListedName>> names = ListFolder(Utf8OfPath(folder));
    ASSERT_TRUE(names) << folder;
    for (const ListedName& listed : *names) {
        const std::filesystem::path path = folder / PathOfUtf8(listed.Name);
        if (listed.Kind == FileKind::Directory) CollectFiles(path, files);
        if (listed.Kind == FileKind::Regular) files.push_back(path);
    }
}

// 100 000 names take minutes to write under Wine; fewer of the same kinds serve there.
#ifdef _WIN32
constexpr int kNames = 3000;
#else
constexpr int kNames = 100000;
#endif

TEST(ContainmentProperty, EveryGeneratedNameIsRefusedOrWrittenInsideTheRoot) {
    std::mt19937 random(20261215);
    test::TempDir sandbox;
    const auto root = sandbox / "root";
    std::filesystem::create_directories(root);

    test::ByteWriter table;
    table.Directory("", 0).U32(kNames);
    int refused = 0;
    std::unordered_set<std::string> targets;
    for (int i = 0; i < kNames; ++i) {
        const std::string name = GeneratedName(random, i);
        if (const std::optional<std::string> target = BuildTargetPath(root.string(), name)) {
            targets.insert(Utf8OfPath(PathOfUtf8(*target).make_preferred()));  // as a listing names it
        } else {
            ++refused;
        }
        table.File(name, 48, 1, 1);
    }
    test::WriteFile(sandbox / "v.pak", test::BuildVolume("x", table.Bytes()));

    TR3PakVolume volume;
    ASSERT_EQ(test::Render(test::OpenAndCollect(volume, (sandbox / "v.pak").string())), "");
    CodePage codes;
    CountingSink sink;
    EntryExtractor((sandbox / "v.pak").string(), root.string(), codes, sink).Extract(volume.Root());

    EXPECT_EQ(sink.Warnings, refused);
    EXPECT_EQ(sink.Written, kNames - refused);
    EXPECT_GT(refused, kNames / 10);
    EXPECT_GT(sink.Written, kNames / 10);

    // The walk goes through the sandbox's real folders only, so a file below
    // root/ on it lies inside the root.
    std::vector<std::filesystem::path> files;
    CollectFiles(sandbox.Path(), files);
    const std::string base = Utf8OfPath(root / "");  // with the system's separator
    for (const std::filesystem::path& file : files) {
        if (file == sandbox / "v.pak") continue;
        const std::string path = Utf8OfPath(file);
        ASSERT_EQ(path.compare(0, base.size(), base), 0) << path;
        EXPECT_EQ(targets.count(path), 1u) << path;  // exactly where the rule puts it
    }
    EXPECT_EQ(files.size(), static_cast<std::size_t>(sink.Written) + 1);  // and v.pak
}

}  // namespace
}  // namespace zendrel
