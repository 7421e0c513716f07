/*
 * Checks a DDS file held in memory and decodes rectangles of its largest image to RGBA, four bytes
 * a pixel. ParseDds reads the header, picks either a block-compressed or a masked layout, and
 * proves that the pixel data is all present. DecodeDdsRect then relies on that proof: it needs the
 * same bytes, the texture ParseDds filled in, and a rectangle inside the image, and it checks none
 * of these. A nonzero BlockBytes is what sends it to the block decoder.
 */
#include "ui/preview/DdsImage.h"

#include <squish.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

// Marks the errors for the translation tools, which the preview's texts are read by.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace zendrel::ui {

namespace {

constexpr std::size_t kMagicSize = 4;
// Counted without the magic, so pixel data starts at byte 128, or at 148 when the DX10 header
// follows.
constexpr std::size_t kHeaderSize = 124;
constexpr std::size_t kDx10HeaderSize = 20;

// Byte offsets in the file (the magic included).
constexpr std::size_t kHeight = 12;
constexpr std::size_t kWidth = 16;
constexpr std::size_t kMipMapCount = 28;
constexpr std::size_t kPixelFlags = 80;
constexpr std::size_t kFourCc = 84;
constexpr std::size_t kBitCount = 88;
constexpr std::size_t kMasks = 92;  // red, green, blue, alpha
constexpr std::size_t kDxgiFormat = kMagicSize + kHeaderSize;

// Bits of the field at kPixelFlags; they decide which layout is used and which masks count.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kHasFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Keeps sums such as x + width far below the 32-bit limit, and the largest masked image at 16384 *
// 16384 * 4 bytes, 1 GiB.
constexpr std::uint32_t kMaxSide = 16384;

// The caller must have checked that offset + 4 lies within bytes. Copying allows any alignment;
// the value takes the host's byte order, which matches the file on little-endian machines.
std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// One block covers 4 x 4 pixels in BlockBytes bytes; Name becomes the format text of the texture.
struct BlockFormat {
    const char* Name;
    int SquishFlag;
    std::size_t BlockBytes;
};

// DXT2 and DXT4 are DXT3 and DXT5 with premultiplied alpha; shown as stored.
const BlockFormat* FourCcFormat(std::uint32_t fourCc) {
    static const BlockFormat kDxt1{"DXT1", squish::kDxt1, 8};
    static const BlockFormat kDxt3{"DXT3", squish::kDxt3, 16};
    static const BlockFormat kDxt5{"DXT5", squish::kDxt5, 16};
    // The first character is the lowest byte: 'D' is 0x44, so "DXT1" reads as 0x31545844.
    switch (fourCc) {
        case 0x31545844: return &kDxt1;  // "DXT1"
        case 0x32545844:                 // "DXT2"
        case 0x33545844: return &kDxt3;
        case 0x34545844:  // "DXT4"
        case 0x35545844: return &kDxt5;
        default: return nullptr;
    }
}

const BlockFormat* DxgiFormat(std::uint32_t dxgi) {
    static const BlockFormat kBc1{"BC1", squish::kDxt1, 8};
    static const BlockFormat kBc2{"BC2", squish::kDxt3, 16};
    static const BlockFormat kBc3{"BC3", squish::kDxt5, 16};
    switch (dxgi) {
        case 71:  // BC1_UNORM, then its SRGB variant
        case 72: return &kBc1;
        case 74:
        case 75: return &kBc2;
        case 77:
        case 78: return &kBc3;
        default: return nullptr;
    }
}

std::string FourCcText(std::uint32_t fourCc) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, which restores the order in the file; bytes outside printable ASCII
        // become '?'.
        const auto c = static_cast<char>((fourCc >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// Pattern has %1, %2 for Arguments; the preview translates it.
DdsParseResult Failure(const char* pattern, std::vector<std::string> arguments = {}) {
    DdsParseResult result;
    result.ErrorPattern = pattern;
    // Builds the untranslated text: "the header size is %1, not %2" with 100 and 124 gives "the
    // header size is 100, not 124". A '%' without a digit from 1 to 9 after it is copied as it
    // stands.
    for (const char* at = pattern; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] >= '1' && at[1] <= '9') {
            // A placeholder without an argument makes at() throw std::out_of_range.
            result.Error += arguments.at(static_cast<std::size_t>(at[1] - '1'));
            ++at;
        } else {
            result.Error += *at;
        }
    }
    result.ErrorArguments = std::move(arguments);
    return result;
}

// One channel of a masked pixel scaled to 0..255: mask 0xF800 and pixel 0xF800 -> 255.
unsigned char Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask would give a shift of 32, which is undefined, and then a division by zero.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    // Multiplied in 64 bits, as a wide mask times 255 overflows 32. The result rounds down: mask
    // 0xF800 with field value 16 gives 16 * 255 / 31 = 131.
    return static_cast<unsigned char>(std::uint64_t{(pixel & mask) >> shift} * 255 / maximum);
}

void DecodeBlocks(std::string_view bytes, const DdsTexture& texture, std::uint32_t x, std::uint32_t y,
                  std::uint32_t width, std::uint32_t height, unsigned char* rgba) {
    // A partial block at the right edge is stored whole: width 10 takes 3 blocks.
    const std::uint32_t blocksPerRow = (texture.Width + 3) / 4;
    unsigned char block[16 * 4];
    // Needs a height and width of at least 1, or the - 1 would wrap. For x 6 and width 5 the
    // columns are 6 to 10, so bx runs from 1 to 2.
    for (std::uint32_t by = y / 4; by <= (y + height - 1) / 4; ++by) {
        for (std::uint32_t bx = x / 4; bx <= (x + width - 1) / 4; ++bx) {
            const std::size_t offset = texture.DataOffset + (std::size_t{by} * blocksPerRow + bx) * texture.BlockBytes;
            // Writes all 16 pixels, so it goes to a local buffer; straight into rgba it would
            // spill past the rectangle.
            squish::Decompress(block, bytes.data() + offset, texture.SquishFlag);
            // The block's pixels that fall in the rectangle.
            const std::uint32_t left = std::max(x, bx * 4);
            // The right end is exclusive: with x 6 and width 5, block 1 gives columns 6 and 7,
            // block 2 gives 8 to 10.
            const std::uint32_t right = std::min(x + width, bx * 4 + 4);
            for (std::uint32_t py = std::max(y, by * 4); py < std::min(y + height, by * 4 + 4); ++py) {
                // The output rows are packed at width * 4 bytes, the block's rows at 16.
                std::memcpy(rgba + ((std::size_t{py} - y) * width + (left - x)) * 4,
                            block + ((py - by * 4) * 4 + (left - bx * 4)) * 4, std::size_t{right - left} * 4);
            }
        }
    }
}

void DecodeMasked(std::string_view bytes, const DdsTexture& texture, std::uint32_t x, std::uint32_t y,
                  std::uint32_t width, std::uint32_t height, unsigned char* rgba) {
    const auto* source = reinterpret_cast<const unsigned char*>(bytes.data() + texture.DataOffset);
    const std::uint32_t flags = texture.PixelFlags;
    const std::uint32_t* masks = texture.Masks;
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t column = 0; column < width; ++column) {
            // Rows are taken as packed, with no padding between them.
            const std::size_t at = (std::size_t{y + row} * texture.Width + x + column) * texture.PixelBytes;
            std::uint32_t pixel = 0;
            // Lowest byte first: 0x10, 0x20, 0x30 become pixel 0x302010, the form the masks apply
            // to.
            for (std::size_t b = 0; b < texture.PixelBytes; ++b) pixel |= std::uint32_t{source[at + b]} << (8 * b);
            unsigned char* out = rgba + (std::size_t{row} * width + column) * 4;
            // An alpha-only image has no colour, so it is black with its alpha kept.
            if ((flags & (kRgb | kLuminance)) == 0) {
                out[0] = out[1] = out[2] = 0;
            } else if ((flags & kLuminance) != 0) {
                // Luminance is held under the red mask and repeated in all three channels; it wins
                // when the RGB flag is set too.
                out[0] = out[1] = out[2] = Channel(pixel, masks[0]);
            } else {
                out[0] = Channel(pixel, masks[0]);
                out[1] = Channel(pixel, masks[1]);
                out[2] = Channel(pixel, masks[2]);
            }
            // Without an alpha mask the pixel is opaque.
            out[3] = masks[3] != 0 ? Channel(pixel, masks[3]) : 255;
        }
    }
}

}  // namespace

bool LooksLikeDds(std::string_view bytes) {
    // The size test comes first, so U32 reads only bytes that are there.
    return bytes.size() >= kMagicSize + kHeaderSize && bytes.substr(0, kMagicSize) == "DDS " &&
           U32(bytes, kMagicSize) == kHeaderSize;
}

// Each length is checked before the fields it covers are read, and Ok is set only after the last
// check, so a failure returns at the first fault found.
DdsParseResult ParseDds(std::string_view bytes) {
    if (bytes.size() < kMagicSize || bytes.substr(0, kMagicSize) != "DDS ")
        return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "not a DDS file"));
    if (bytes.size() < kMagicSize + kHeaderSize)
        return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "the header is cut short"));
    if (U32(bytes, kMagicSize) != kHeaderSize) {
        return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "the header size is %1, not %2"),
                       {std::to_string(U32(bytes, kMagicSize)), std::to_string(kHeaderSize)});
    }
    DdsParseResult result;
    DdsTexture& texture = result.Texture;
    texture.Width = U32(bytes, kWidth);
    texture.Height = U32(bytes, kHeight);
    if (texture.Width == 0 || texture.Height == 0 || texture.Width > kMaxSide || texture.Height > kMaxSide) {
        return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "unusable image size: %1 x %2"),
                       {std::to_string(texture.Width), std::to_string(texture.Height)});
    }
    // A count of 0 is taken as one level. The count is only recorded: the size check and the
    // decoders cover the first level alone.
    texture.MipLevels = std::max(1U, U32(bytes, kMipMapCount));
    texture.PixelFlags = U32(bytes, kPixelFlags);
    texture.DataOffset = kMagicSize + kHeaderSize;
    std::uint64_t size = 0;
    // A FourCC takes precedence over the RGB, luminance and alpha flags.
    if ((texture.PixelFlags & kHasFourCc) != 0) {
        const std::uint32_t fourCc = U32(bytes, kFourCc);
        const BlockFormat* format = FourCcFormat(fourCc);
        if (fourCc == 0x30315844) {  // "DX10": an extended header names the format
            if (bytes.size() < texture.DataOffset + kDx10HeaderSize)
                return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "the DX10 header is cut short"));
            const std::uint32_t dxgi = U32(bytes, kDxgiFormat);
            format = DxgiFormat(dxgi);
            if (format == nullptr)
                return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "unsupported DXGI format %1"),
                               {std::to_string(dxgi)});
            // The pixel data follows the extended header, so its start moves on by 20 bytes.
            texture.DataOffset += kDx10HeaderSize;
        }
        if (format == nullptr)
            return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "unsupported format: %1"),
                           {FourCcText(fourCc)});
        texture.Format = format->Name;
        texture.SquishFlag = format->SquishFlag;
        texture.BlockBytes = format->BlockBytes;
        // Sides round up to whole blocks: 10 x 6 in DXT1 is 3 * 2 * 8 = 48 bytes.
        size = std::uint64_t{(texture.Width + 3) / 4} * ((texture.Height + 3) / 4) * format->BlockBytes;
    } else if ((texture.PixelFlags & (kRgb | kLuminance | kAlphaOnly)) != 0) {
        const std::uint32_t bits = U32(bytes, kBitCount);
        // Whole bytes up to four, so that a pixel fits the 32-bit value DecodeMasked gathers.
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "unsupported pixel size: %1 bits"),
                           {std::to_string(bits)});
        }
        texture.PixelBytes = bits / 8;
        for (int i = 0; i < 3; ++i) texture.Masks[i] = U32(bytes, kMasks + 4 * static_cast<std::size_t>(i));
        // Taken only when the flags announce alpha, so stray bits in an unused fourth mask do not
        // count.
        if ((texture.PixelFlags & (kAlphaPixels | kAlphaOnly)) != 0) texture.Masks[3] = U32(bytes, kMasks + 12);
        const std::uint32_t flags = texture.PixelFlags;
        const char* kind = (flags & kLuminance) != 0 ? "L" : (flags & kRgb) != 0 ? "RGB" : "A";
        // An alpha-only image is already named "A" and gets no second one: "RGBA 32-bit", "LA
        // 16-bit", "A 8-bit".
        const bool alpha = texture.Masks[3] != 0 && (flags & (kRgb | kLuminance)) != 0;
        texture.Format = fmt::format("{}{} {}-bit", kind, alpha ? "A" : "", bits);
        size = std::uint64_t{texture.Width} * texture.Height * texture.PixelBytes;
    } else {
        return Failure(QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "unsupported pixel format flags %1"),
                       {fmt::format("0x{:08X}", texture.PixelFlags)});
    }
    if (texture.DataOffset + size > bytes.size()) {
        // The subtraction cannot wrap, since the headers up to DataOffset were found present
        // above.
        return Failure(
            QT_TRANSLATE_NOOP("zendrel::ui::PreviewDialog", "the pixel data is cut short: %1 bytes needed, %2 present"),
            {std::to_string(size), std::to_string(bytes.size() - texture.DataOffset)});
    }
    result.Ok = true;
    return result;
}

void DecodeDdsRect(std::string_view bytes, const DdsTexture& texture, std::uint32_t x, std::uint32_t y,
                   std::uint32_t width, std::uint32_t height, unsigned char* rgba) {
    // An empty rectangle ends here, before DecodeBlocks computes its last block from height - 1
    // and width - 1.
    if (width == 0 || height == 0) return;
    if (texture.BlockBytes != 0) {
        DecodeBlocks(bytes, texture, x, y, width, height, rgba);
    } else {
        DecodeMasked(bytes, texture, x, y, width, height, rgba);
    }
}

}  // namespace zendrel::ui
