// What a mount shows, without a mount: an entry's content at any offset, the
// cache of inflated files, the tree of decoded names.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include "TestSupport.h"
#include "volume/ContentCache.h"
#include "volume/ContentCursor.h"
#include "extract/FolderView.h"
#include "extract/KeptReaders.h"
#include "extract/ReadAhead.h"
#include "volume/VolumeData.h"
#include "platform/IoError.h"

namespace zendrel {
namespace {

using test::ByteWriter;

constexpr std::uint32_t kStored = AttrVirtual | AttrArchive;
constexpr std::uint32_t kCompressed = kStored | AttrCompressed;

// Text that compresses, but not to nothing.
std::string GameText(std::size_t size, unsigned seed) {
    // The generator is seeded by the caller and its sequence is fixed by the C++ standard, so a
    // test can make the same text again from size and seed.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) text += "guard " + std::to_string(random() % 1000) + " patrols\n";
    // The loop appends whole lines and may overshoot; the cut brings the text to the exact size,
    // possibly in the middle of a line.
    text.resize(size);
    return text;
}

// One file in a volume, stored or compressed.
std::string VolumeOfOne(const std::string& content, bool compress) {
    // The entry gets the size of the block and that of the content; they are equal when the
    // content is stored as it is.
    const std::string block = compress ? test::ZlibCompress(content) : content;
    ByteWriter table;
    table.Directory("", 0).U32(1).File("f.txt", kHeaderSize, block.size(), content.size(),
                                       compress ? kCompressed : kStored, compress ? 2 : 0);
    return test::BuildVolume(block, table.Bytes());
}

// Offsets and sizes of every kind: forward, backward, across the end.
std::vector<std::pair<std::uint64_t, std::size_t>> Pieces(std::uint64_t size) {
    // The size must not be zero, since it is used as a divisor and size - 1 would wrap around. As
    // it is also the seed, the same size gives the same pieces.
    std::mt19937_64 random(size);
    // For a size of 3000 these ask for the first byte, for ten bytes at 2999 where one is left,
    // for five at the very end where none is, and for 3007 from the start, which yields 3000.
    std::vector<std::pair<std::uint64_t, std::size_t>> pieces = {{0, 1}, {size - 1, 10}, {size, 5}, {0, size + 7}};
    for (int i = 0; i < 60; ++i) pieces.emplace_back(random() % size, 1 + random() % 200000);
    return pieces;
}

TEST(ContentCursor, AnyPieceIsWhatExtractionGives) {
    struct Case {
        const char* Title;
        std::size_t Size;
        bool Compress;
    };
    // The last content is 9 MiB before compression, so that the cursor has to go on through its
    // input more than once.
    const Case cases[] = {{"stored", 70000, false}, {"small", 3000, true}, {"several input chunks", 9 << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        test::TempDir dir;
        const std::string content = GameText(c.Size, 7);
        test::WriteFile(dir / "v.pak", VolumeOfOne(content, c.Compress));
        TR3PakVolume volume;
        ASSERT_EQ(test::Render(test::OpenAndCollect(volume, (dir / "v.pak").string())), "");
        VolumeData data((dir / "v.pak").string());
        // One cursor serves all pieces of a case. Since they jump back and forth, whatever it
        // keeps from one read must not spoil the next.
        ContentCursor cursor = data.Cursor(volume.Root().Items(0));
        for (const auto& [offset, length] : Pieces(c.Size)) {
            std::string piece(length, '\0');
            const std::size_t got = cursor.Read(offset, reinterpret_cast<unsigned char*>(piece.data()), length);
            piece.resize(got);
            // substr throws for a start beyond the end, hence the clamp; at exactly the end it
            // gives an empty string, which matches a read of zero bytes.
            ASSERT_EQ(piece, content.substr(std::min<std::uint64_t>(offset, c.Size), length)) << offset;
        }
    }
}

// A damaged block is read from front to back, and the cursor must throw a DataError exactly for
// those blocks that extraction refuses too. A block that extraction accepts must be read through
// without one.
TEST(ContentCursor, ADamagedBlockFailsWhereExtractionFails) {
    for (const test::DamagedBlock& damaged : test::DamagedBlocks()) {
        SCOPED_TRACE(damaged.Title);
        test::TempDir dir;
        test::WriteFile(dir / "v.pak", damaged.Volume);
        TR3PakVolume volume;
        volume.Open((dir / "v.pak").string());
        ASSERT_TRUE(volume.IsOpen());
        VolumeData data((dir / "v.pak").string());
        const TR3PakEntry& bad = volume.Root().Items(1);
        ASSERT_EQ(bad.Name, "bad.bin");
        ContentCursor cursor = data.Cursor(bad);
        std::vector<unsigned char> buffer(1 << 16);
        bool failed = false;
        try {
            for (std::uint64_t offset = 0; offset < bad.Size;) {
                const std::size_t got = cursor.Read(offset, buffer.data(), buffer.size());
                // A read that gives nothing before the end would leave the offset where it is and
                // the loop would not finish.
                ASSERT_GT(got, 0u);
                offset += got;
            }
        } catch (const DataError&) {
            failed = true;
        }
        EXPECT_EQ(failed, damaged.ExtractionFails);
    }
}

// The budget is 10 bytes and most items have 4, so two fit and a third pushes one out. The counter
// of loads shows which requests the cache answered by itself.
TEST(ContentCache, KeepsTheRecentlyUsedWithinItsBudgetAndLoadsEachOnce) {
    ContentCache cache(10);
    int loads = 0;
    const auto load = [&loads](std::size_t size) {
        // The inner function is called after the outer one has returned, so it must copy size;
        // loads belongs to the test and is shared by reference.
        return [&loads, size] {
            ++loads;
            return std::vector<unsigned char>(size, 'x');
        };
    };
    EXPECT_EQ(cache.Get(1, load(4))->size(), 4u);
    EXPECT_EQ(cache.Get(1, load(4))->size(), 4u);
    EXPECT_EQ(loads, 1);
    cache.Get(2, load(4));
    cache.Get(1, load(4));  // 2 is now the least recently used
    cache.Get(3, load(4));
    // Three items would be 12 bytes. Item 2 had to go, which leaves 8: item 1 is still answered
    // without a load below, and item 2 is loaded again.
    EXPECT_EQ(cache.Kept(), 8u);
    EXPECT_EQ(loads, 3);
    cache.Get(1, load(4));
    EXPECT_EQ(loads, 3);
    cache.Get(2, load(4));
    EXPECT_EQ(loads, 4);

    EXPECT_EQ(cache.Get(4, load(11))->size(), 11u);  // too large to keep
    EXPECT_LE(cache.Kept(), 10u);
    // The error of the loader reaches the caller. The next request for the same key runs its own
    // loader and succeeds.
    EXPECT_THROW(cache.Get(5, [] () -> std::vector<unsigned char> { throw DataError("damaged"); }), DataError);
    EXPECT_EQ(cache.Get(5, load(1))->size(), 1u);  // a failure is not kept
}

// Volumes writes the given bytes as files and returns their paths in chain order, from which a
// test opens a chain and builds a view. Content then reads a file back through that view.
class FolderViewTest : public ::testing::Test {
protected:
    std::vector<std::string> Volumes(const std::vector<std::string>& bytes) {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The index is one digit after "v.p0", so this serves up to ten volumes.
            paths.push_back((dir_ / ("v.p0" + std::to_string(i))).string());
            test::WriteFile(paths.back(), bytes[i]);
        }
        return paths;
    }

    // The path must name a file, as its entry is used for the size. The string is cut to the
    // number of bytes really read, so a short read shows up as a difference.
    std::string Content(FolderView& view, const std::string& path) {
        const std::optional<FolderView::Node> node = view.Find(path);
        if (!node) return "<none>";
        FolderView::Reader reader(view, *node);
        std::string content(view.At(*node).Entry->Size, '\0');
        content.resize(reader.Read(0, reinterpret_cast<unsigned char*>(content.data()), content.size()));
        return content;
    }

    test::TempDir dir_;
};

TEST_F(FolderViewTest, ShowsTheChainAsExtractionWouldWriteIt) {
    const std::string packed = GameText(5000, 1);
    ByteWriter table;
    // A folder gives its number of subfolders, then the subfolders themselves, then its number of
    // files and the files. The root's count of 2 therefore comes after all of "d\".
    table.Directory("", 1).Directory("d\\", 0).U32(1);
    table.File("d\\z.txt", kHeaderSize, test::ZlibCompress(packed).size(), packed.size(), kCompressed).U32(2);
    const std::string data = test::ZlibCompress(packed);
    // Both files point at the same three bytes "abc" behind the compressed block. The patch
    // deletes a.txt and replaces b.txt, so neither may be shown with them.
    table.File("a.txt", kHeaderSize + data.size(), 3, 3).File("b.txt", kHeaderSize + data.size(), 3, 3);
    const std::vector<std::string> paths = Volumes({
        test::BuildVolume(data + "abc", table.Bytes()),
        test::VolumeOfFiles({{"a.txt", "", kStored | AttrDeleted}, {"b.txt", "new b"}}),
    });
    VolumeChain chain;
    chain.Open(paths);
    CodePage codes;
    test::Messages messages;
    FolderView view(chain, codes, 1 << 20, [&](TR3PakMessageKind kind, const std::string& text) {
        messages.emplace_back(kind, text);
    });
    EXPECT_EQ(test::Render(messages), "");
    const FolderView::Item& root = view.At(FolderView::kRoot);
    // b.txt and the folder d are left. The children are sorted by name, which puts b.txt first.
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children.begin()->first, "b.txt");
    EXPECT_EQ(Content(view, "a.txt"), "<none>");
    EXPECT_EQ(Content(view, "b.txt"), "new b");
    EXPECT_EQ(Content(view, "d/z.txt"), packed);
    EXPECT_EQ(view.At(*view.Find("d")).Directory, true);
    EXPECT_EQ(view.PathOf(*view.Find("d/z.txt")), "d/z.txt");
    // Volumes are counted from zero, so 1 is the patch, which gave b.txt its new content.
    EXPECT_EQ(view.At(*view.Find("b.txt")).Volume, 1u);
}

TEST_F(FolderViewTest, LeavesOutNamesThatCannotBeShown) {
    struct Case {
        std::vector<test::VolumeFile> Files;  // beside ok.txt
        std::string Messages;
    };
    // 300 bytes exceed the 255 that common file systems allow for one part of a path.
    const std::string longName(300, 'n');
    // An entry that cannot be shown costs one warning and nothing else. In the last case the
    // folder made by "x/inner.txt" stays and the file "x" is the one left out.
    const Case cases[] = {
        // The folder "../" is left out with the files below it, which are named.
        {{{"../up.txt", "x"}}, "W: Entry would be written outside the root folder, entry skipped. (../up.txt)\n"},
        {{{"caf\xE9.txt", "x"}},
         "W: Entry name has bytes that UTF-8 does not define, entry skipped. (caf\xE9.txt)\n"},
        {{{longName, "x"}}, "W: " + std::string(test::kPartTooLong) + ", entry skipped. (" + longName + ")\n"},
        {{{"./", "x"}}, "W: Entry would be written as the root folder itself, entry skipped. (./)\n"},
        {{{"x/inner.txt", "x"}, {"x", "x"}},
         "W: Entry and another are a file and a folder of the same name, entry skipped. (x)\n"},
    };
    for (const Case& c : cases) {
        std::vector<test::VolumeFile> files = c.Files;
        files.push_back({"ok.txt", "fine"});
        const std::vector<std::string> paths = Volumes({test::VolumeOfFiles(files)});
        VolumeChain chain;
        chain.Open(paths);
        // The encoding is named because the case with the byte E9 depends on it: that byte
        // followed by "." is not valid UTF-8, though other code pages have a letter there.
        CodePage codes("UTF-8");
        test::Messages messages;
        FolderView view(chain, codes, 1 << 20, [&](TR3PakMessageKind kind, const std::string& text) {
            messages.emplace_back(kind, text);
        });
        EXPECT_EQ(test::Render(messages), c.Messages);
        EXPECT_EQ(Content(view, "ok.txt"), "fine");
        EXPECT_EQ(view.At(FolderView::kRoot).Children.count("ok.txt"), 1u);
    }
}

TEST_F(FolderViewTest, AFileLargerThanTheCacheIsReadAllTheSame) {
    const std::string content = GameText(300000, 3);
    const std::vector<std::string> paths = Volumes({VolumeOfOne(content, true)});
    VolumeChain chain;
    chain.Open(paths);
    CodePage codes;
    // The cache may hold 1000 bytes and the file has 300000, so the reader has to get its pieces
    // without keeping the whole content there.
    FolderView view(chain, codes, 1000, nullptr);
    FolderView::Reader reader(view, *view.Find("f.txt"));
    for (const auto& [offset, length] : Pieces(content.size())) {
        std::string piece(length, '\0');
        piece.resize(reader.Read(offset, reinterpret_cast<unsigned char*>(piece.data()), length));
        ASSERT_EQ(piece, content.substr(std::min<std::uint64_t>(offset, content.size()), length)) << offset;
    }
}

// Two programs reading one file in turns through readers that are kept
// between reads, each front to back, then both at any offset.
TEST_F(FolderViewTest, KeptReadersGiveEachReaderTheBytesOfExtraction) {
    struct Case {
        const char* Title;
        bool Compress;
        std::uint64_t CacheBytes;
    };
    const Case cases[] = {
        {"stored", false, 1 << 20}, {"in the cache", true, 1 << 20}, {"larger than the cache", true, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        const std::string content = GameText(300000, 5);
        const std::vector<std::string> paths = Volumes({VolumeOfOne(content, c.Compress)});
        VolumeChain chain;
        chain.Open(paths);
        CodePage codes;
        FolderView view(chain, codes, c.CacheBytes, nullptr);
        KeptReaders readers(view, 2);
        const FolderView::Node file = *view.Find("f.txt");
        std::string first;
        std::string second;
        // Appends the next piece: the string grows by the piece, is filled from its old end, and
        // is cut to what came. With pieces of 4096 the 74th read starts at 299008 and gives the
        // last 992 bytes.
        const auto readOn = [&](std::string& read, std::size_t piece) {
            const std::size_t start = read.size();
            read.resize(start + piece);
            read.resize(start +
                        readers.Read(file, start, reinterpret_cast<unsigned char*>(read.data() + start), piece));
        };
        // The two readers finish after 74 and 43 reads. The one that is done goes on asking at the
        // end of the file, where it gets nothing and its string stays as it is.
        while (first.size() < content.size() || second.size() < content.size()) {
            readOn(first, 4096);
            readOn(second, 7000);
        }
        EXPECT_EQ(first, content);
        EXPECT_EQ(second, content);
        // After the reads in order, arbitrary offsets go through the same kept readers, which must
        // not rely on a read starting where the last one ended.
        for (const auto& [offset, length] : Pieces(content.size())) {
            std::string piece(length, '\0');
            piece.resize(readers.Read(file, offset, reinterpret_cast<unsigned char*>(piece.data()), length));
            ASSERT_EQ(piece, content.substr(std::min<std::uint64_t>(offset, content.size()), length)) << offset;
        }
    }
}

// Of the root's children just good.txt and z.txt are to be stored. The damaged, the empty and the
// too large file, the folder and the file already taken by its reader are passed over, and none of
// them may stop the files after it.
TEST_F(FolderViewTest, ReadAheadStoresEachSmallFileOnceAndLeavesTheRestToItsReader) {
    // The base gives good.txt and a damaged bad.txt; "z.txt", stored, comes last.
    const std::vector<std::string> paths = Volumes({
        test::VolumeWithADamagedStream(),
        test::VolumeOfFiles({{"d/inner.txt", "in a folder"},
                             {"empty.txt", ""},
                             {"large.bin", std::string(ReadAhead::kLargestFile + 1, 'L')},
                             {"taken.txt", "read by its reader first"},
                             {"z.txt", "last"}}),
    });
    VolumeChain chain;
    chain.Open(paths);
    CodePage codes;
    FolderView view(chain, codes, 1 << 20, nullptr);
    std::mutex mutex;
    // A multimap keeps a second entry under the same name, so a file stored twice would show in
    // the comparison.
    std::multimap<std::string, std::string> stored;
    std::promise<void> lastStored;
    {
        ReadAhead ahead(view, [&](FolderView::Node file, const std::vector<unsigned char>& content) {
            // The test waits while files are being read ahead, so the callback guards the map with
            // a mutex.
            std::lock_guard<std::mutex> lock(mutex);
            stored.emplace(view.PathOf(file), std::string(content.begin(), content.end()));
            if (view.PathOf(file) == "z.txt") lastStored.set_value();
        });
        // This comes before the files are queued, so that read-ahead already knows the file is in
        // its reader's hands when it meets it in the list.
        ahead.Taken(*view.Find("taken.txt"));
        std::vector<FolderView::Node> listed;
        for (const auto& [name, node] : view.At(FolderView::kRoot).Children) listed.push_back(node);
        ahead.Queue(listed);
        // The same list again: files already queued must not be stored a second time, which would
        // also set the promise twice and throw.
        ahead.Queue(listed);
        // Files are read in the order queued: once z.txt is stored, every other one is done.
        ASSERT_EQ(lastStored.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }
    // The read-ahead object has ended with the block above, and the map is read here without the
    // mutex.
    const std::multimap<std::string, std::string> want = {{"good.txt", std::string(3000, 'c')}, {"z.txt", "last"}};
    EXPECT_EQ(stored, want);
}

}  // namespace
}  // namespace zendrel
