// The pieces behind the window's browsing features that need no widget:
// DDS decoding, the first bytes of an entry, names for Find, code page
// detection, number grouping, hex and text, the log's repeats.
#include <gtest/gtest.h>

#include <QLocale>

#include "ModalWatcher.h"
#include "TestSupport.h"
#include "platform/IoError.h"
#include "ui/common/EntryColours.h"
#include "ui/codepages/CodePageGuess.h"
#include "ui/preview/DdsImage.h"
#include "ui/preview/EntryHead.h"
#include "ui/common/LogText.h"
#include "ui/find/NameIndex.h"
#include "ui/common/NumberFormat.h"
#include "ui/preview/PreviewBytes.h"

namespace zendrel::ui {
namespace {

using zendrel::test::ByteWriter;

// Bits of the pixel format's flags word. They can be or-ed, as the a8r8g8b8 case does with kRgb |
// kAlphaPixels. Block formats are named by the four-character code and leave the bit count and
// masks at 0, while the RGB and luminance ones do the reverse.
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kLuminance = 0x20000;

// The parameter is an array of exactly five chars, four letters and the closing zero, so a literal
// of another length does not compile. The bytes are copied in memory order rather than computed as
// a number.
std::uint32_t FourCc(const char (&text)[5]) {
    std::uint32_t value = 0;
    std::memcpy(&value, text, 4);
    return value;
}

// "DDS " and a 124-byte header with the given pixel format.
std::string DdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFlags, std::uint32_t fourCc,
                      std::uint32_t bits = 0, std::uint32_t red = 0, std::uint32_t green = 0, std::uint32_t blue = 0,
                      std::uint32_t alpha = 0, std::uint32_t mipLevels = 1) {
    ByteWriter header;
    // Height comes before width in the file, the reverse of this function's parameters. After the
    // four letters come 7 + 11 + 8 + 5 = 31 words, which make the 124 bytes stated in the first of
    // them; a word added or dropped would shift the pixel data.
    header.Raw("DDS ").U32(124).U32(0x1007).U32(height).U32(width).U32(0).U32(0).U32(mipLevels);
    for (int i = 0; i < 11; ++i) header.U32(0);
    // The pixel format states its own size first: eight words of 4 bytes are 32.
    header.U32(32).U32(pixelFlags).U32(fourCc).U32(bits).U32(red).U32(green).U32(blue).U32(alpha);
    header.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    return header.Bytes();
}

// A DXT1 colour block: pure red (0xF800) and pure blue (0x001F), in
// four-colour mode; the first row uses colour 1, the others colour 0.
const std::string kRedBlueBlock("\x00\xF8\x1F\x00\x55\x00\x00\x00", 8);

// Channels are ints, so they print as numbers, and the defaulted comparison lets EXPECT_EQ check
// all four at once.
struct Pixel {
    int R, G, B, A;
    bool operator==(const Pixel&) const = default;
};

// The whole top image, as a view would decode it in pieces.
struct Decoded {
    DdsParseResult Parsed;
    std::vector<unsigned char> Rgba;

    // Rows are packed without padding, 4 bytes a pixel: in a 4 x 4 image, pixel (3, 3) starts at
    // (3 * 4 + 3) * 4 = 60. There is no bounds check, and Rgba is empty after a failed parse, so a
    // test must assert Parsed.Ok before it calls this.
    Pixel At(std::uint32_t x, std::uint32_t y) const {
        const unsigned char* p = &Rgba[(y * Parsed.Texture.Width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(std::string_view bytes) {
    Decoded decoded{ParseDds(bytes), {}};
    const DdsTexture& texture = decoded.Parsed.Texture;
    // The failed result still goes back to the caller, so that a test can print Parsed.Error.
    if (!decoded.Parsed.Ok) return decoded;
    // DecodeDdsRect writes through a bare pointer, so the buffer must have its full size first.
    // Widening the first factor to size_t keeps the product from being computed in 32 bits.
    decoded.Rgba.resize(std::size_t{texture.Width} * texture.Height * 4);
    DecodeDdsRect(bytes, texture, 0, 0, texture.Width, texture.Height, decoded.Rgba.data());
    return decoded;
}

// GoogleTest finds this by argument-dependent lookup, which needs it in Pixel's own namespace. A
// failed comparison then shows 0,0,255,255 instead of raw bytes.
void PrintTo(const Pixel& p, std::ostream* out) { *out << p.R << ',' << p.G << ',' << p.B << ',' << p.A; }

// Each case checks two opposite corners. In the block formats these use different colour indices:
// the top row of kRedBlueBlock is 0x55, index 1 four times and so blue, and the bottom row is
// index 0, red.
TEST(DdsImage, DecodesBlocksAndMaskedPixels) {
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Format;
        Pixel TopLeft;
        Pixel BottomRight;
    };
    // The five words that follow the header when the code is DX10. The 71 is DXGI's number for
    // BC1, so the same block as in the dxt1 case is reported under the name BC1.
    const std::string dx10 = ByteWriter().U32(71).U32(3).U32(0).U32(1).U32(0).Bytes();
    // Colour 0 not above colour 1: index 3 is transparent black.
    const std::string threeColour("\x1F\x00\x00\xF8\xFF\x00\x00\x00", 8);
    // DXT5 alpha: 255 and 0, every index 1 (alpha 0).
    const std::string clearAlpha("\xFF\x00\x49\x92\x24\x49\x92\x24", 8);
    // Strings with zero bytes carry an explicit length, as a plain literal would end at the first
    // zero. Masked pixels are little-endian: 10 20 30 40 is 0x40302010, so the red mask 0x00FF0000
    // picks 0x30 and the alpha mask 0x40. DXT3 alpha has 4 bits a pixel, and 8 widens to 8 * 17 =
    // 0x88. A format without alpha gives 255.
    const Case cases[] = {
        {"dxt1", DdsHeader(4, 4, kFourCc, FourCc("DXT1")) + kRedBlueBlock, "DXT1", {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"dxt1 transparent",
         DdsHeader(4, 4, kFourCc, FourCc("DXT1")) + threeColour,
         "DXT1",
         {0, 0, 0, 0},
         {0, 0, 255, 255}},
        {"dxt3",
         DdsHeader(4, 4, kFourCc, FourCc("DXT3")) + std::string(8, '\x88') + kRedBlueBlock,
         "DXT3",
         {0, 0, 255, 0x88},
         {255, 0, 0, 0x88}},
        {"dxt5",
         DdsHeader(4, 4, kFourCc, FourCc("DXT5")) + clearAlpha + kRedBlueBlock,
         "DXT5",
         {0, 0, 255, 0},
         {255, 0, 0, 0}},
        {"dx10 bc1",
         DdsHeader(4, 4, kFourCc, FourCc("DX10")) + dx10 + kRedBlueBlock,
         "BC1",
         {0, 0, 255, 255},
         {255, 0, 0, 255}},
        {"a8r8g8b8",
         DdsHeader(2, 1, kRgb | kAlphaPixels, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) +
             std::string("\x10\x20\x30\x40\x01\x02\x03\x04", 8),
         "RGBA 32-bit",
         {0x30, 0x20, 0x10, 0x40},
         {3, 2, 1, 4}},
        {"r5g6b5",
         DdsHeader(2, 1, kRgb, 0, 16, 0xF800, 0x07E0, 0x001F) + std::string("\x00\xF8\xE0\x07", 4),
         "RGB 16-bit",
         {255, 0, 0, 255},
         {0, 255, 0, 255}},
        {"l8",
         DdsHeader(1, 2, kLuminance, 0, 8, 0xFF) + std::string("\x80\xFF", 2),
         "L 8-bit",
         {0x80, 0x80, 0x80, 255},
         {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        const Decoded result = Decode(c.Bytes);
        // An assertion and not an expectation, because At would index an empty buffer after a
        // failed parse.
        ASSERT_TRUE(result.Parsed.Ok) << c.Name << ": " << result.Parsed.Error;
        EXPECT_TRUE(LooksLikeDds(c.Bytes)) << c.Name;
        const DdsTexture& texture = result.Parsed.Texture;
        EXPECT_EQ(texture.Format, c.Format) << c.Name;
        EXPECT_EQ(result.At(0, 0), c.TopLeft) << c.Name;
        EXPECT_EQ(result.At(texture.Width - 1, texture.Height - 1), c.BottomRight) << c.Name;
    }
}

TEST(DdsImage, ADamagedFileGivesAReasonAndNoImage) {
    const std::string dxt1 = DdsHeader(8, 8, kFourCc, FourCc("DXT1"));
    std::string smallHeader = dxt1;
    // Offset 4 is the header size, straight after the four letters.
    zendrel::test::PatchU32(smallHeader, 4, 100);
    struct Case {
        std::string Bytes;
        const char* Error;
    };
    // An 8 x 8 DXT1 image has 2 x 2 blocks of 8 bytes, hence 32 needed against the one block
    // present. Several rows carry a bare header with no pixels, yet expect a complaint about the
    // size or format: those checks must come before the one on the data's length.
    const Case cases[] = {
        {"PNG ....", "not a DDS file"},
        {dxt1.substr(0, 100), "the header is cut short"},
        {smallHeader, "the header size is 100, not 124"},
        {DdsHeader(0, 4, kFourCc, FourCc("DXT1")), "unusable image size: 0 x 4"},
        {DdsHeader(16385, 4, kFourCc, FourCc("DXT1")), "unusable image size: 16385 x 4"},
        {dxt1 + kRedBlueBlock, "the pixel data is cut short: 32 bytes needed, 8 present"},
        {DdsHeader(4, 4, kFourCc, FourCc("ATI2")) + std::string(16, 'x'), "unsupported format: ATI2"},
        {DdsHeader(4, 4, kFourCc, FourCc("DX10")) + "short", "the DX10 header is cut short"},
        {DdsHeader(4, 4, kRgb, 0, 12), "unsupported pixel size: 12 bits"},
        {DdsHeader(4, 4, 0, 0), "unsupported pixel format flags 0x00000000"},
    };
    for (const Case& c : cases) {
        const DdsParseResult result = ParseDds(c.Bytes);
        EXPECT_FALSE(result.Ok) << c.Error;
        // The whole message is compared, so rewording an error in ParseDds means changing it here
        // too.
        EXPECT_EQ(result.Error, c.Error);
    }
}

TEST(DdsImage, AnyRectangleDecodesAsInTheWholeImage) {
    // 10 x 6 pixels in 3 x 2 blocks, each block a colour of its own: the
    // image's edge cuts the last column and row of blocks.
    std::string blocks;
    for (int block = 0; block < 6; ++block) {
        // 0x0841 is one step of red, two of green and one of blue in 5-6-5 bits, so the six blocks
        // get six different dark greys.
        const std::uint16_t colour = static_cast<std::uint16_t>(0x0841 * (block + 1));
        // Colour 0 sits in the low half and is below colour 1, 0xFFFF, which selects the mode with
        // a transparent index 3. Each index byte 0x1B reads 3, 2, 1, 0 from the left, so the four
        // pixels of a row all differ and a column taken from the wrong place shows.
        blocks += ByteWriter().U32(colour | (0xFFFFU << 16)).U32(0x1B1B1B1B).Bytes();
    }
    std::string pixels;
    // 240 bytes counting up from 0 never wrap, so no two pixels are alike.
    for (int i = 0; i < 10 * 6 * 4; ++i) pixels += static_cast<char>(i);
    for (const std::string& bytes : {DdsHeader(10, 6, kFourCc, FourCc("DXT1")) + blocks,
                                     DdsHeader(10, 6, kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF) + pixels}) {
        const Decoded whole = Decode(bytes);
        ASSERT_TRUE(whole.Parsed.Ok) << whole.Parsed.Error;
        struct Rect {
            std::uint32_t X, Y, Width, Height;
        };
        // In turn: the whole image; a part that starts and ends inside blocks, columns 3 to 7 and
        // rows 2 to 4; the last pixel, in a block cut by both edges; and a part that starts on a
        // block boundary and runs to the right and bottom edges.
        for (const Rect r : {Rect{0, 0, 10, 6}, Rect{3, 2, 5, 3}, Rect{9, 5, 1, 1}, Rect{4, 0, 6, 6}}) {
            // The part has its own row length, r.Width, and not the image's.
            std::vector<unsigned char> part(std::size_t{r.Width} * r.Height * 4);
            DecodeDdsRect(bytes, whole.Parsed.Texture, r.X, r.Y, r.Width, r.Height, part.data());
            for (std::uint32_t y = 0; y < r.Height; ++y) {
                for (std::uint32_t x = 0; x < r.Width; ++x) {
                    const unsigned char* p = &part[(y * r.Width + x) * 4];
                    // The extra parentheses keep the preprocessor from splitting the macro's
                    // arguments at the commas inside the braces.
                    ASSERT_EQ((Pixel{p[0], p[1], p[2], p[3]}), whole.At(r.X + x, r.Y + y)) << x << "," << y;
                }
            }
        }
    }
}

class EntryHeadTest : public ::testing::Test {
protected:
    // stored.txt (10 bytes), packed.txt (100 000 bytes compressed), beyond.txt
    // beyond the end, broken.txt with damaged compressed data.
    void SetUp() override {
        text_.reserve(100000);
        // The loop ends at or just past 100000 bytes, and the resize cuts the text to exactly
        // that, which the entry's size and the tests rely on.
        for (int i = 0; text_.size() < 100000; ++i) text_ += "line " + std::to_string(i) + "\n";
        text_.resize(100000);
        const std::string packed = zendrel::test::ZlibCompress(text_);
        // Data starts at offset 48 of the volume, so the ten digits lie at 48, the compressed text
        // at 58 and the garbage at 58 + packed.size(). The garbage is 10 bytes long and opens with
        // a valid zlib header, so the damage shows only when it is unpacked.
        const std::string data = "0123456789" + packed + "\x78\x9C garbage";
        ByteWriter table;
        table.Directory("", 0).U32(4);
        // File takes the offset, the stored size and the full size. The order of these calls fixes
        // the numbers the tests pass to Entry: 0 stored, 1 packed, 2 beyond, 3 broken.
        table.File("stored.txt", 48, 10, 10);
        table.File("packed.txt", 58, packed.size(), text_.size(), AttrVirtual | AttrArchive | AttrCompressed, 2);
        table.File("beyond.txt", 1 << 20, 10, 10);
        table.File("broken.txt", 58 + packed.size(), 10, 500, AttrVirtual | AttrArchive | AttrCompressed, 2);
        path_ = (dir_ / "head.pak").string();
        zendrel::test::WriteFile(path_, zendrel::test::BuildVolume(data, table.Bytes()));
        zendrel::test::OpenAndCollect(volume_, path_);
    }
    const TR3PakEntry& Entry(int index) const { return volume_.Root().Items(index); }

    // Members are destroyed in reverse order, so the volume goes before the folder that holds its
    // file.
    zendrel::test::TempDir dir_;
    std::string path_;
    std::string text_;
    TR3PakVolume volume_;
};

TEST_F(EntryHeadTest, ReadsOnlyTheBytesAskedFor) {
    EntryHead whole = ReadEntryHead(path_, Entry(0), 100);
    EXPECT_EQ(whole.Bytes, "0123456789");
    EXPECT_TRUE(whole.Complete);
    // Complete tells whether the head reached the entry's end: 4 of 10 bytes does not.
    EntryHead head = ReadEntryHead(path_, Entry(0), 4);
    EXPECT_EQ(head.Bytes, "0123");
    EXPECT_FALSE(head.Complete);

    head = ReadEntryHead(path_, Entry(1), 1000);
    EXPECT_EQ(head.Bytes, text_.substr(0, 1000));
    EXPECT_FALSE(head.Complete);
    // A limit above the entry's size, 1048576 against 100000, gives just the entry's bytes, with
    // no padding.
    whole = ReadEntryHead(path_, Entry(1), 1 << 20);
    EXPECT_EQ(whole.Bytes, text_);
    EXPECT_TRUE(whole.Complete);
}

TEST_F(EntryHeadTest, DamagedDataIsAnError) {
    // Bad contents, whether an offset past the end or broken compressed data, are a DataError; a
    // volume that cannot be opened is an IoError.
    EXPECT_THROW(ReadEntryHead(path_, Entry(2), 100), DataError);
    EXPECT_THROW(ReadEntryHead(path_, Entry(3), 100), DataError);
    EXPECT_THROW(ReadEntryHead((dir_ / "missing.pak").string(), Entry(0), 100), IoError);
}

TEST(NameIndex, FindsTextsAndPatternsOverTheWholeTree) {
    ByteWriter table;
    // Directories are written from the root inwards, each with its number of subdirectories. The
    // file lists then follow from the innermost outwards, each led by its count, so the calls must
    // keep this nesting.
    table.Directory("", 1).Directory("textures/", 1).Directory("textures/ui/", 0);
    table.U32(2).File("textures/ui/Button.dds", 48, 0, 0).File("textures/ui/readme.txt", 48, 0, 0);
    table.U32(1).File("textures/stone.DDS", 48, 0, 0);
    table.U32(1).File("init.lua", 48, 0, 0);
    zendrel::test::TempDir dir;
    zendrel::test::WriteFile(dir / "n.pak", zendrel::test::BuildVolume("", table.Bytes()));
    TR3PakVolume volume;
    zendrel::test::OpenAndCollect(volume, (dir / "n.pak").string());
    NameIndex index;
    index.Build(volume.Root(), CodePage());
    // Two directories and four files; the root itself is not indexed.
    ASSERT_EQ(index.Size(), 6);
    EXPECT_EQ(index.At(0).Name, "textures");
    EXPECT_EQ(index.At(0).Parent, &volume.Root());

    const auto names = [&index](const QString& query) {
        QStringList found;
        for (const int i : index.Find(query)) found << index.At(i).Name;
        return found;
    };
    // Plain text is looked for in the whole path: readme.txt is found only through its folder's
    // name. Results keep the order of the index.
    EXPECT_EQ(names("ui"), (QStringList{"textures/ui", "textures/ui/Button.dds", "textures/ui/readme.txt"}));
    EXPECT_EQ(names("BUTTON"), QStringList{"textures/ui/Button.dds"});
    EXPECT_EQ(names("*.dds"), (QStringList{"textures/ui/Button.dds", "textures/stone.DDS"}));
    // A star does not cross a slash, so Button.dds, one level deeper, is not found.
    EXPECT_EQ(names("textures/*"), (QStringList{"textures/ui", "textures/stone.DDS"}));
    EXPECT_EQ(names("?nit.*"), QStringList{"init.lua"});
    // A pattern without a slash is matched against the last part of the path, here readme.txt and
    // stone.DDS.
    EXPECT_EQ(names("[rs]*"), (QStringList{"textures/ui/readme.txt", "textures/stone.DDS"}));
    EXPECT_EQ(names("nothing"), QStringList{});
    // An empty query finds nothing rather than everything.
    EXPECT_EQ(names(""), QStringList{});
    const int button = index.Find("Button")[0];
    // The tree's own name keeps its closing slash, while the index shows the same directory as
    // textures/ui.
    EXPECT_EQ(index.At(button).Parent->Name, "textures/ui/");
}

// Names as a Russian modder's tools wrote them, in one code page.
TR3PakVolume& VolumeWithNames(zendrel::test::TempDir& dir, TR3PakVolume& volume, const char* codePage) {
    const char* names[] = {"текстуры/камень_серый.dds",   "текстуры/дерево_дуб.dds",
                           "скрипты/патрулирование.lua",  "скрипты/торговец_оружием.lua",
                           "звуки/шаги_по_снегу.wav",     "тексты/диалоги_стражи.txt",
                           "карты/северная_крепость.map", "readme.txt"};
    const CodePage codes(codePage);
    ByteWriter table;
    table.Directory("", 0).U32(std::size(names));
    // The names are UTF-8 in this source and are converted before writing. The result is
    // dereferenced unchecked, so each name must be expressible in the given code page.
    for (const char* name : names) table.File(*codes.FromUtf8(name), 48, 0, 0);
    zendrel::test::WriteFile(dir / "names.pak", zendrel::test::BuildVolume("", table.Bytes()));
    zendrel::test::OpenAndCollect(volume, (dir / "names.pak").string());
    return volume;
}

TEST(CodePageGuess, NamesTellTheirCodePage) {
    // The same letter has a different byte in each of these: the first letter of the first name is
    // F2, E2 and D4 in turn.
    for (const char* codePage : {"windows-1251", "CP866", "KOI8-R"}) {
        zendrel::test::TempDir dir;
        TR3PakVolume volume;
        const CodePageGuess guess = GuessNamesCodePage(VolumeWithNames(dir, volume, codePage).Root());
        EXPECT_EQ(guess.Name, codePage);
        EXPECT_FALSE(guess.Ascii);
    }
    ByteWriter table;
    table.Directory("", 0).U32(1).File("plain/ascii.txt", 48, 0, 0);
    zendrel::test::TempDir dir;
    zendrel::test::WriteFile(dir / "a.pak", zendrel::test::BuildVolume("", table.Bytes()));
    TR3PakVolume volume;
    zendrel::test::OpenAndCollect(volume, (dir / "a.pak").string());
    const CodePageGuess ascii = GuessNamesCodePage(volume.Root());
    // With ASCII names alone there is nothing to tell code pages apart, so the guess has the flag
    // set and no name.
    EXPECT_TRUE(ascii.Ascii);
    EXPECT_EQ(ascii.Name, "");
    // Other names for a code page are turned into the one the menu uses; a name without such a
    // match comes back unchanged.
    EXPECT_EQ(MenuCodePageName("ISO-8859-1"), "windows-1252");
    EXPECT_EQ(MenuCodePageName("IBM866"), "CP866");
    EXPECT_EQ(MenuCodePageName("MAC-CYRILLIC"), "MAC-CYRILLIC");
}

TEST(FormatNumber, TakesTheGroupingFromQtsLocale) {
    struct Case {
        const char* Locale;
        const char* Grouping;
        const char* Expected;  // 1234567890 with a "," in place of the locale's separator
    };
    // Group sizes count from the right, and a closing 0 repeats the last one: 3;2;0 cuts 890
    // first, then 67, 45 and 23, and leaves 1.
    const Case cases[] = {
        {"en_US", "3;0", "1,234,567,890"},
        {"en_IN", "3;2;0", "1,23,45,67,890"},
        {"ru_RU", "3;0", "1,234,567,890"},
        {"de_DE", "3;0", "1,234,567,890"},
    };
    for (const Case& c : cases) {
        const QLocale locale(c.Locale);
        const LocaleGrouping grouping = GroupingOf(locale);
        EXPECT_EQ(grouping.Grouping, c.Grouping) << c.Locale;
        EXPECT_EQ(grouping.Separator, locale.groupSeparator().toStdString()) << c.Locale;
        // A fixed comma keeps the expected text independent of the locale's separator, which is
        // checked on its own above.
        EXPECT_EQ(FormatNumber("1234567890", grouping.Grouping, ","), c.Expected) << c.Locale;
    }
    EXPECT_EQ(GroupingOf(QLocale::c()).Grouping, "");
}

TEST(PreviewBytes, TextAndHex) {
    EXPECT_TRUE(LooksLikeText("-- patrol\r\n\tlocal x = 1\n"));
    EXPECT_TRUE(LooksLikeText(""));
    EXPECT_TRUE(LooksLikeText("\xFF\xFEh\0i\0"));
    // The explicit length keeps the zero byte in the string; that one byte is enough to make it
    // binary.
    EXPECT_FALSE(LooksLikeText(std::string("text\0more", 9)));
    EXPECT_FALSE(LooksLikeText("\x01\x02\x03\x04\x05 mostly control"));
    // One control byte among 201 is tolerated, unlike the five among 20 above.
    EXPECT_TRUE(LooksLikeText(std::string(200, 'a') + "\x01"));

    // The second argument is the offset printed in front. The 27 spaces stand for the missing
    // second half, 2 + 23 + 2 characters, so that the text column lines up with that of a full
    // line. Control bytes show as dots.
    EXPECT_EQ(HexLine("Hello\n\x01\x02", 16), "00000010  48 65 6C 6C 6F 0A 01 02" + std::string(27, ' ') + "Hello...");
    EXPECT_EQ(HexLine("0123456789ABCDEF", 0),
              "00000000  30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  0123456789ABCDEF");
}

TEST(LogText, RunsOfEqualLinesShowOnceWithTheirCount) {
    const QString format = "(repeated %1 times)";
    EXPECT_EQ(LogDisplayText({}, format), "");
    // Only neighbouring equal lines form a run, so an equal line further on stays separate.
    EXPECT_EQ(LogDisplayText({"a", "b", "a"}, format), "a\nb\na");
    EXPECT_EQ(LogDisplayText({"a", "a", "a", "b", "c", "c"}, format), "a (repeated 3 times)\nb\nc (repeated 2 times)");
}

TEST(LooksLikeUtf8, ValidUtf8BeyondAsciiOnly) {
    const struct {
        const char* Name;
        std::string Bytes;
        // False marks the bytes as only the head of a file. A character cut at the end is then
        // excused, but at least one whole character beyond ASCII must come before it.
        bool Complete;
        bool Expected;
    } cases[] = {
        {"two-byte letters", "caf\xC3\xA9 na\xC3\xAFve", true, true},
        {"three and four bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80", true, true},
        {"plain ASCII", "cafe", true, false},
        {"windows-1252", "caf\xE9", true, false},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", true, false},
        {"overlong", "\xC0\xAF", true, false},
        {"surrogate", "\xED\xA0\x80", true, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", true, false},
        {"cut at the end of a whole file", "caf\xC3", true, false},
        {"cut at the end of a head", "\xC3\xA9 and \xE2\x82", false, true},
        {"a head cut in its only character", "abc\xC3", false, false},
    };
    // The rejected sequences include C0 AF, a slash spelt in two bytes, ED A0 80, which would be
    // U+D800, and F4 90 80 80, which would be U+110000.
    for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8(c.Bytes, c.Complete), c.Expected) << c.Name;
}

// On a light base the row colours are exactly the list's red and blue; on a
// dark one lighter tones of the same hues that read at 4.5:1 at least.
TEST(EntryColours, ExactOnLightAndReadableTonesOnDark) {
    for (const QColor& light : {QColor(Qt::white), QColor(240, 240, 240), QColor(255, 255, 220)}) {
        EXPECT_EQ(DeletedColour(light), QColor(255, 0, 0)) << light.name().toStdString();
        EXPECT_EQ(CompressedColour(light), QColor(0, 0, 255)) << light.name().toStdString();
    }
    for (const QColor& dark : {QColor(Qt::black), QColor(30, 30, 30), QColor(42, 42, 42), QColor(53, 53, 53),
                               QColor(35, 38, 41), QColor(0, 43, 54), QColor(80, 80, 80)}) {
        const std::string where = dark.name().toStdString();
        const struct {
            QColor Tone;
            QColor Pure;
        } rows[] = {{DeletedColour(dark), QColor(255, 0, 0)}, {CompressedColour(dark), QColor(0, 0, 255)}};
        for (const auto& row : rows) {
            // On the lightest of these bases, 80 80 80, this asks for a relative luminance of
            // about 0.54.
            EXPECT_GE(ContrastRatio(row.Tone, dark), 4.5) << where;
            // A grey has hue -1 in Qt, so falling back to white would fail here.
            EXPECT_EQ(row.Tone.hue(), row.Pure.hue()) << where;
            // Pure red already reaches 5.25:1 on black, yet a lighter tone is required there too.
            EXPECT_GT(row.Tone.lightness(), row.Pure.lightness()) << where;
        }
    }
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) = 21 for black and white, and 1 for equal
    // colours.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(42, 42, 42), QColor(42, 42, 42)), 1.0);
}

}  // namespace
}  // namespace zendrel::ui
