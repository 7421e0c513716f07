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
    if (random() % 50 == 0) name += std::string(1, '\0');
    return name + "f" + std::to_string(index);
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::string resolved = Utf8OfPath(std::filesystem::canonical(path));
    const std::string base = Utf8OfPath(std::filesystem::canonical(root) / "");  // with the system's separator
    return resolved.compare(0, base.size(), base) == 0;
}

TEST(ContainmentProperty, EveryGeneratedNameIsRefusedOrWrittenInsideTheRoot) {
    constexpr int kNames = 100000;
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

    int files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(sandbox.Path())) {
        if (!item.is_regular_file()) continue;
        if (item.path() == sandbox / "v.pak") continue;
        ASSERT_TRUE(IsInside(item.path(), root)) << item.path();
        EXPECT_EQ(targets.count(Utf8OfPath(item.path())), 1u) << item.path();  // exactly where the rule puts it
        ++files;
    }
    EXPECT_EQ(files, sink.Written);
}

}  // namespace
}  // namespace zendrel
