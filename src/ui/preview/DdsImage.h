// The first image of a DDS texture as 8-bit RGBA, for a preview: DXT1, DXT3
// and DXT5 blocks (also under a DX10 header as BC1 to BC3) and uncompressed
// pixels described by colour masks. Any rectangle can be decoded on its own,
// so a view decodes only what it shows. No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zendrel::ui {

// What the header says of the top image, checked against the file's size.
struct DdsTexture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t MipLevels = 1;
    std::string Format;  // "DXT1", "BC3", "RGBA 32-bit", ...

    // How its pixels are stored.
    std::size_t DataOffset = 0;  // of the top image, from the file's start
    int SquishFlag = 0;          // block formats: squish::kDxt1, kDxt3 or kDxt5
    std::size_t BlockBytes = 0;  // block formats: 8 or 16
    std::uint32_t PixelFlags = 0;
    std::uint32_t PixelBytes = 0;  // masked formats: 1 to 4
    std::uint32_t Masks[4] = {};   // masked formats: red, green, blue, alpha
};

struct DdsParseResult {
    bool Ok = false;
    DdsTexture Texture;
    std::string Error;  // why the file gives no image, when not Ok
    // Error as a pattern with %1, %2 for its arguments, for a translation.
    const char* ErrorPattern = nullptr;
    std::vector<std::string> ErrorArguments;
};

// Whether the bytes begin like a DDS file ("DDS " and a 124-byte header).
bool LooksLikeDds(std::string_view bytes);

// Checks every size against the bytes: a damaged header gives an error,
// never a read beyond them.
DdsParseResult ParseDds(std::string_view bytes);

// The pixels of the rectangle at X, Y of Width x Height, which must lie in
// the image, into Rgba: Width * Height * 4 bytes, top row first.
void DecodeDdsRect(std::string_view bytes, const DdsTexture& texture, std::uint32_t x, std::uint32_t y,
                   std::uint32_t width, std::uint32_t height, unsigned char* rgba);

}  // namespace zendrel::ui
