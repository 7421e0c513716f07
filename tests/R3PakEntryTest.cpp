/*
 * Checks the entry tree in memory, without a volume file: bounds of the item list, the predicates,
 * clearing and move assignment. The trees are built through Add, whose result is the index that
 * Items takes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "volume/R3PakCls.h"

namespace zendrel {
namespace {

TEST(R3PakEntry, ItemsOutsideTheListThrow) {
    TR3PakEntry entry;
    EXPECT_THROW(entry.Items(0), std::out_of_range);
    entry.Add(TR3PakEntry{});
    EXPECT_NO_THROW(entry.Items(0));
    EXPECT_THROW(entry.Items(1), std::out_of_range);
    EXPECT_THROW(entry.Items(-1), std::out_of_range);
}

TEST(R3PakEntry, PredicatesReadOnlyAttributesAndSizes) {
    struct Case {
        std::uint32_t Attributes;
        std::uint64_t StoredSize, Size;
        bool Compressed;
    };
    // An entry counts as compressed when the flag is set and the stored size differs from the full
    // size. Sizes 5 and 5 give false despite the flag, and the no-compression flag does not cancel
    // it.
    const Case cases[] = {
        {AttrCompressed, 5, 5, false},
        {0, 4, 5, false},
        {AttrCompressed, 4, 5, true},
        {AttrCompressed | AttrNoCompression, 4, 5, true},
    };
    for (const Case& c : cases) {
        TR3PakEntry entry;
        entry.Attributes = c.Attributes;
        entry.StoredSize = c.StoredSize;
        entry.Size = c.Size;
        EXPECT_EQ(entry.IsCompressed(), c.Compressed) << std::hex << c.Attributes;
    }
    TR3PakEntry both;
    both.Attributes = AttrDirectory | AttrDeleted;
    EXPECT_TRUE(both.IsDirectory());
    EXPECT_TRUE(both.IsDeleted());
}

TEST(R3PakEntry, ClearFreesAnyDepthAndResetsEveryField) {
    TR3PakEntry root;
    root.Attributes = AttrDirectory;
    root.Name = "x/";
    root.Size = 7;
    root.LastWriteTime = 9;
    TR3PakEntry* parent = &root;
    // With one stack frame per level, freeing a chain this deep could overflow the stack.
    for (int depth = 0; depth < 300000; ++depth) {
        parent = &parent->Items(parent->Add(TR3PakEntry{}));
    }
    root.Clear();
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(root.Attributes, 0u);
    EXPECT_EQ(root.Name, "");
    EXPECT_EQ(root.Size, 0u);
    EXPECT_EQ(root.LastWriteTime, 0u);
}

TEST(R3PakEntry, TakingOverADescendantKeepsItsSubtree) {
    TR3PakEntry root;
    TR3PakEntry& child = root.Items(root.Add(TR3PakEntry{}));
    child.Name = "d/";
    child.Items(child.Add(TR3PakEntry{})).Name = "d/f";
    // The source lives inside the target's own list, so it must be taken out before the old items
    // are freed.
    root = std::move(root.Items(0));
    EXPECT_EQ(root.Name, "d/");
    ASSERT_EQ(root.Count(), 1);
    EXPECT_EQ(root.Items(0).Name, "d/f");
}

}  // namespace
}  // namespace zendrel
