/*
 * Turns the bytes of a DDS file into RGBA pixels for display. DecodeDds checks the header and
 * picks one of two ways, compressed blocks through squish or plain pixels through their channel
 * masks. Both let ShownLevel choose the mip level and then check its extent against the data
 * before they allocate. Problems in the bytes come back as an error text in the result, not as an
 * exception.
 */
#include "ui/DdsImage.h"

#include <squish.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

namespace zendrel::ui {

namespace {

constexpr std::size_t kMagicSize = 4;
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
// The extended header follows the normal one directly, and its first field is the format: 4 + 124
// = 128.
constexpr std::size_t kDxgiFormat = kMagicSize + kHeaderSize;

constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kHasFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// This bound keeps the size products below small and lets the sides pass as int to squish.
constexpr std::uint32_t kMaxSide = 16384;
// Larger top images are shown by their first mip level within this many pixels.
constexpr std::uint64_t kMaxPixels = 4096ULL * 4096ULL;

// Reads four bytes without a bounds check: the caller must have made sure that offset + 4 lies
// within the bytes. The copy avoids a misaligned read.
std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// How one kind of 4 x 4 pixel block is named, decoded and measured; BlockBytes is the stored size
// of one block.
struct BlockFormat {
    const char* Name;
    int SquishFlag;
    std::size_t BlockBytes;
};

// DXT2 and DXT4 are DXT3 and DXT5 with premultiplied alpha; shown as stored.
const BlockFormat* FourCcFormat(std::uint32_t fourCc) {
    // Static, because the caller gets a pointer that must outlive this call.
    static const BlockFormat kDxt1{"DXT1", squish::kDxt1, 8};
    static const BlockFormat kDxt3{"DXT3", squish::kDxt3, 16};
    static const BlockFormat kDxt5{"DXT5", squish::kDxt5, 16};
    switch (fourCc) {
        case 0x31545844: return &kDxt1;  // "DXT1"
        case 0x32545844:                 // "DXT2"
        case 0x33545844: return &kDxt3;
        case 0x34545844:                 // "DXT4"
        case 0x35545844: return &kDxt5;
        default: return nullptr;
    }
}

// BC1 to BC3 are the same blocks as DXT1, DXT3 and DXT5, so they share the squish flags and differ
// only in the name shown. Null for a format that can't be decoded here.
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

// Spells the code from its lowest byte up, as it stands in the file: 0x31545844 gives "DXT1".
// Bytes that aren't printable ASCII become '?', so the error text stays readable for a damaged
// header.
std::string FourCcText(std::uint32_t fourCc) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((fourCc >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// The level of the mip chain that is shown and where its bytes start.
struct Level {
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint64_t Offset;
    std::uint64_t Size;
};

// Walks down the mip chain until a level fits into kMaxPixels, adding up the sizes of the levels
// passed. An 8192 x 8192 DXT1 image with mip levels gives 4096 x 4096 at offset 33554432, the size
// of the top level. If the chain ends too early, the level returned is still too large, and the
// callers must test for that.
template <typename LevelSize>
Level ShownLevel(std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels, LevelSize levelSize) {
    Level level{width, height, 0, levelSize(width, height)};
    // A huge level count from a damaged header does no harm: each step quarters the area, so from
    // 16384 x 16384 two steps are enough.
    for (std::uint32_t i = 1; i < mipLevels && std::uint64_t{level.Width} * level.Height > kMaxPixels; ++i) {
        level.Offset += level.Size;
        // A side never falls below 1, as in the mip chain of a long, narrow image.
        level.Width = std::max(1U, level.Width / 2);
        level.Height = std::max(1U, level.Height / 2);
        level.Size = levelSize(level.Width, level.Height);
    }
    return level;
}

DdsDecodeResult Failure(std::string error) {
    DdsDecodeResult result;
    result.Error = std::move(error);
    return result;
}

// The bytes needed run from the start of the pixel data to the end of the shown level, so missing
// smaller levels don't count.
std::string CutShort(std::uint64_t needed, std::size_t available) {
    return fmt::format("the pixel data is cut short: {} bytes needed, {} present", needed, available);
}

DdsDecodeResult DecodeBlocks(std::string_view data, const BlockFormat& format, std::uint32_t width,
                             std::uint32_t height, std::uint32_t mipLevels) {
    const auto levelSize = [&format](std::uint32_t w, std::uint32_t h) {
        // Sides are rounded up to whole blocks: 5 x 5 pixels take 2 x 2 blocks, 32 bytes in DXT1.
        return std::uint64_t{(w + 3) / 4} * ((h + 3) / 4) * format.BlockBytes;
    };
    const Level level = ShownLevel(width, height, mipLevels, levelSize);
    if (level.Offset + level.Size > data.size()) return Failure(CutShort(level.Offset + level.Size, data.size()));
    // Reached when there are too few mip levels to get small enough. With this test the buffer
    // below is at most 4096 * 4096 * 4 bytes, 64 MiB.
    if (std::uint64_t{level.Width} * level.Height > kMaxPixels) {
        return Failure(fmt::format("too large to preview: {} x {} without smaller mip levels", width, height));
    }
    DdsDecodeResult result;
    result.Ok = true;
    result.Image.Width = level.Width;
    result.Image.Height = level.Height;
    result.Image.Format = format.Name;
    result.Image.Rgba.resize(std::size_t{level.Width} * level.Height * 4);
    // squish writes only the pixels inside the image, so a side that isn't a multiple of 4 doesn't
    // overrun the buffer.
    squish::DecompressImage(result.Image.Rgba.data(), static_cast<int>(level.Width), static_cast<int>(level.Height),
                            data.data() + level.Offset, format.SquishFlag);
    return result;
}

// One channel of a masked pixel scaled to 0..255: mask 0xF800 and pixel 0xF800 -> 255.
unsigned char Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A channel without a mask is 0; without this test the shift would be 32, which is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    // Widened to 64 bits because a full 32-bit mask times 255 would overflow. Green in a 5-6-5
    // pixel has mask 0x07E0, so a stored 32 of at most 63 becomes 32 * 255 / 63 = 129.
    return static_cast<unsigned char>(std::uint64_t{(pixel & mask) >> shift} * 255 / maximum);
}

// Takes both the whole file, for the pixel size and masks in the header, and the data after the
// header, where the level offsets start. Rows are read as tightly packed, without padding.
DdsDecodeResult DecodeMasked(std::string_view bytes, std::string_view data, std::uint32_t flags,
                             std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels) {
    const std::uint32_t bits = U32(bytes, kBitCount);
    // Only whole bytes, up to the four that fit into the 32-bit pixel below.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Failure(fmt::format("unsupported pixel size: {} bits", bits));
    }
    const std::uint32_t red = U32(bytes, kMasks);
    const std::uint32_t green = U32(bytes, kMasks + 4);
    const std::uint32_t blue = U32(bytes, kMasks + 8);
    // The mask counts only if the flags announce alpha; otherwise the field is ignored and the
    // image is opaque.
    const std::uint32_t alpha = (flags & (kAlphaPixels | kAlphaOnly)) != 0 ? U32(bytes, kMasks + 12) : 0;
    const std::size_t pixelBytes = bits / 8;
    const auto levelSize = [pixelBytes](std::uint32_t w, std::uint32_t h) {
        return std::uint64_t{w} * h * pixelBytes;
    };
    const Level level = ShownLevel(width, height, mipLevels, levelSize);
    if (level.Offset + level.Size > data.size()) return Failure(CutShort(level.Offset + level.Size, data.size()));
    if (std::uint64_t{level.Width} * level.Height > kMaxPixels) {
        return Failure(fmt::format("too large to preview: {} x {} without smaller mip levels", width, height));
    }

    DdsDecodeResult result;
    result.Ok = true;
    DdsImage& image = result.Image;
    image.Width = level.Width;
    image.Height = level.Height;
    // Luminance goes before RGB if both flags are set, as in the pixel loop. With alpha beside
    // colour an "A" follows: "RGBA 32-bit", "LA 16-bit".
    const char* kind = (flags & kLuminance) != 0 ? "L" : (flags & kRgb) != 0 ? "RGB" : "A";
    image.Format = fmt::format("{}{} {}-bit", kind, alpha != 0 && (flags & kAlphaOnly) == 0 ? "A" : "", bits);
    image.Rgba.resize(std::size_t{level.Width} * level.Height * 4);
    const auto* source = reinterpret_cast<const unsigned char*>(data.data() + level.Offset);
    for (std::size_t i = 0; i < std::size_t{level.Width} * level.Height; ++i) {
        std::uint32_t pixel = 0;
        // The first byte is the lowest: 11 22 33 in a 24-bit image gives 0x332211, whatever the
        // byte order of the machine.
        for (std::size_t b = 0; b < pixelBytes; ++b) pixel |= std::uint32_t{source[i * pixelBytes + b]} << (8 * b);
        unsigned char* out = &image.Rgba[i * 4];
        // An image of alpha alone has no colour, so it is shown as black with varying opacity.
        if ((flags & kAlphaOnly) != 0 && (flags & (kRgb | kLuminance)) == 0) {
            out[0] = out[1] = out[2] = 0;
        } else if ((flags & kLuminance) != 0) {
            // The grey value lies under the red mask and is copied to all three channels.
            out[0] = out[1] = out[2] = Channel(pixel, red);
        } else {
            out[0] = Channel(pixel, red);
            out[1] = Channel(pixel, green);
            out[2] = Channel(pixel, blue);
        }
        out[3] = alpha != 0 ? Channel(pixel, alpha) : 255;
    }
    return result;
}

}  // namespace

// A quick test of the start only; DecodeDds may still refuse the file. The size is tested first
// because U32 doesn't check it.
bool LooksLikeDds(std::string_view bytes) {
    return bytes.size() >= kMagicSize + kHeaderSize && bytes.substr(0, kMagicSize) == "DDS " &&
           U32(bytes, kMagicSize) == kHeaderSize;
}

DdsDecodeResult DecodeDds(std::string_view bytes) {
    // The magic is tested before the length, so that a short file of another kind is called "not a
    // DDS file" and not a damaged one.
    if (bytes.size() < kMagicSize || bytes.substr(0, kMagicSize) != "DDS ") return Failure("not a DDS file");
    // From here on every field of the normal header can be read without a further check.
    if (bytes.size() < kMagicSize + kHeaderSize) return Failure("the header is cut short");
    if (U32(bytes, kMagicSize) != kHeaderSize) {
        return Failure(fmt::format("the header size is {}, not {}", U32(bytes, kMagicSize), kHeaderSize));
    }
    const std::uint32_t width = U32(bytes, kWidth);
    const std::uint32_t height = U32(bytes, kHeight);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return Failure(fmt::format("unusable image size: {} x {}", width, height));
    }
    // A count of 0 means that there is just the top image.
    const std::uint32_t mipLevels = std::max(1U, U32(bytes, kMipMapCount));
    const std::uint32_t flags = U32(bytes, kPixelFlags);

    DdsDecodeResult result;
    std::string_view data = bytes.substr(kMagicSize + kHeaderSize);
    // A four-character code takes precedence: the masks aren't looked at, even if colour flags are
    // set too.
    if ((flags & kHasFourCc) != 0) {
        const std::uint32_t fourCc = U32(bytes, kFourCc);
        const BlockFormat* format = FourCcFormat(fourCc);
        if (fourCc == 0x30315844) {  // "DX10": an extended header names the format
            // Has to come before the format is read, because that field lies beyond the header
            // checked above.
            if (data.size() < kDx10HeaderSize) return Failure("the DX10 header is cut short");
            const std::uint32_t dxgi = U32(bytes, kDxgiFormat);
            format = DxgiFormat(dxgi);
            if (format == nullptr) return Failure(fmt::format("unsupported DXGI format {}", dxgi));
            // The level offsets count from the first pixel byte, so the extended header must be
            // cut off as well.
            data = data.substr(kDx10HeaderSize);
        }
        if (format == nullptr) return Failure("unsupported format: " + FourCcText(fourCc));
        result = DecodeBlocks(data, *format, width, height, mipLevels);
    } else if ((flags & (kRgb | kLuminance | kAlphaOnly)) != 0) {
        result = DecodeMasked(bytes, data, flags, width, height, mipLevels);
    } else {
        return Failure(fmt::format("unsupported pixel format flags 0x{:08X}", flags));
    }
    // The count from the header, which may be more than the file holds. It is set even if the
    // decoding failed; Ok tells whether the image can be used.
    result.Image.MipLevels = mipLevels;
    return result;
}

}  // namespace zendrel::ui
