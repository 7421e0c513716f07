// A generated volume of typical game paths and comments, for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "TestSupport.h"

namespace zendrel::bench {

// Ten top-level folders, each with Regions folders of FilesPerRegion files:
// MakeVolume(200, 100) and MakeVolume(1, 20000) both hold 200 000 files.
inline std::string MakeVolume(int regions, int filesPerRegion) {
    // Folders are written depth first: a folder's name and number of subfolders, the subfolders
    // themselves, then its number of files and their entries. The counts come before what they
    // count, so they must match the loops.
    static const char* const kTop[] = {"textures", "models", "scripts", "sounds", "maps",
                                       "effects",  "ui",     "text",    "anims",  "shaders"};
    constexpr FILETIME kTime = 133000000000000000ULL;
    test::ByteWriter table;
    table.Directory("", std::size(kTop));
    for (const char* top : kTop) {
        const std::string topName = fmt::format("{}/", top);
        table.Directory(topName, static_cast<std::uint32_t>(regions));
        for (int region = 0; region < regions; ++region) {
            const std::string regionName = fmt::format("{}region_{:04d}/", topName, region);
            table.Directory(regionName, 0).U32(static_cast<std::uint32_t>(filesPerRegion));
            for (int file = 0; file < filesPerRegion; ++file) {
                // The name is the whole path from the root, such as
                // "textures/region_0000/object_00000_lod0.dat"; the comment repeats it behind a
                // fixed prefix.
                const std::string name = fmt::format("{}object_{:05d}_lod0.dat", regionName, file);
                table.EntryHeader(AttrVirtual | AttrArchive, kTime, kTime + 1, kTime + 2)
                    .U64(48)
                    .U64(0)
                    .U64(0)
                    .U32(0)
                    .U32(0)
                    .Str(name)
                    .Str("D:\\Projects\\Ravnor3\\Data\\" + name);
            }
        }
        // The file count of the top-level folder, due once its regions are written: it holds none
        // itself.
        table.U32(0);
    }
    // Likewise for the root.
    table.U32(0);
    // The data part is empty, as no entry has content.
    return test::BuildVolume("", table.Bytes());
}

}  // namespace zendrel::bench
