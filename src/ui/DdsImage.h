// The first image of a DDS texture as 8-bit RGBA, for a preview: DXT1, DXT3
// and DXT5 blocks (also under a DX10 header as BC1 to BC3) and uncompressed
// pixels described by colour masks. No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zendrel::ui {

struct DdsImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t MipLevels = 1;
    std::string Format;               // "DXT1", "DXT5", "A8R8G8B8", ...
    std::vector<unsigned char> Rgba;  // Width * Height * 4 bytes, top row first
};

struct DdsDecodeResult {
    bool Ok = false;
    DdsImage Image;
    std::string Error;  // why the file gives no image, when not Ok
};

// Whether the bytes begin like a DDS file ("DDS " and a 124-byte header).
bool LooksLikeDds(std::string_view bytes);

// Checks every size against the bytes before it allocates: a damaged header
// gives an error, never a crash or a huge allocation.
DdsDecodeResult DecodeDds(std::string_view bytes);

}  // namespace zendrel::ui
