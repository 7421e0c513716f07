// A generated volume of typical game paths and comments, for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "volume/R3PakDef.h"

namespace zendrel::bench {

class TableBytes {
public:
    void U32(std::uint32_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 4); }
    void U64(std::uint64_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 8); }
    void Str(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        if (!text.empty()) bytes_.append(text).push_back('\0');
    }
    void Header(std::uint32_t attributes) {
        for (int i = 0; i < 3; ++i) U64(133000000000000000ULL + static_cast<std::uint64_t>(i));
        U64(0);
        U32(attributes);
    }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Ten top-level folders, each with Regions folders of FilesPerRegion files:
// MakeVolume(200, 100) and MakeVolume(1, 20000) both hold 200 000 files.
inline std::string MakeVolume(int regions, int filesPerFolder) {
    static const char* const kTop[] = {"textures", "models", "scripts", "sounds", "maps",
                                       "effects",  "ui",     "text",    "anims",  "shaders"};
    const int topCount = 10;
    TableBytes table;
    table.Header(AttrVirtual | AttrDirectory);
    table.Str("");
    table.U32(topCount);
    for (int top = 0; top < topCount; ++top) {
        const std::string topName = std::string(kTop[top]) + "/";
        table.Header(AttrVirtual | AttrDirectory);
        table.Str(topName);
        const int subCount = regions;
        table.U32(static_cast<std::uint32_t>(subCount));
        for (int sub = 0; sub < subCount; ++sub) {
            const std::string subName = fmt::format("{}region_{:04d}/", topName, sub);
            table.Header(AttrVirtual | AttrDirectory);
            table.Str(subName);
            table.U32(0);
            table.U32(static_cast<std::uint32_t>(filesPerFolder));
            for (int file = 0; file < filesPerFolder; ++file) {
                const std::string name = fmt::format("{}object_{:05d}_lod0.dat", subName, file);
                table.Header(AttrVirtual | AttrArchive);
                table.U64(48);
                table.U64(0);
                table.U64(0);
                table.U32(0);
                table.U32(0);
                table.Str(name);
                table.Str("D:\\Projects\\Ravnor3\\Data\\" + name);
            }
        }
        table.U32(0);
    }
    table.U32(0);

    TableBytes volume;
    volume.U32(0);
    volume.Bytes().append("R3V0");
    volume.U64(0);
    volume.U64(0x100067F800000001ULL);
    volume.U64(48);
    volume.U64(48);
    volume.U64(48 + table.Bytes().size());
    volume.Bytes() += table.Bytes();
    volume.U32(0);
    return volume.Bytes();
}

}  // namespace zendrel::bench
