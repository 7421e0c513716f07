// Writes a generated chain for bench/compare: zendrel_bench_make_chain
// PATCHES FILES_PER_PATCH STEP FOLDER writes FOLDER/chain.pak, ten times
// FILES_PER_PATCH files, and PATCHES patches chain.p00 on. Patch N gives the
// FILES_PER_PATCH files from N * STEP on, round the base's, every tenth of
// them as a deletion mark: with STEP a tenth of FILES_PER_PATCH, ten patches
// touch each file. A quarter are Lua scripts, the rest binary; each patch's
// files are a day apart from the one before, a second apart from each other.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "TestSupport.h"

namespace {

std::string PathOf(int file) {
    const char* ending = file % 4 == 0 ? "lua" : "dat";
    return fmt::format("{}/region_{:03d}/object_{:05d}.{}", file % 4 == 0 ? "scripts" : "models", file / 200, file,
                       ending);
}

// About 300 bytes: lines of Lua, or bytes with NULs among them.
std::string ContentOf(int file, int version) {
    if (file % 4 == 0) {
        std::string lua = fmt::format("-- object {} as patch {} leaves it\n", file, version);
        for (int line = 0; line < 8; ++line) lua += fmt::format("object.field_{} = {}\n", line, version * 10 + line);
        return lua;
    }
    std::string bytes(300, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(file + version + i);
    return bytes;
}

zendrel::FILETIME TimeOf(int file, int version) {
    using zendrel::FILETIME;
    constexpr FILETIME kSecond = 10'000'000;
    constexpr FILETIME kStart = 133000000000000000ULL;  // 2022-06-18
    return kStart + (static_cast<FILETIME>(version) * 86400 + static_cast<FILETIME>(file)) * kSecond;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::perror(path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PATCHES FILES_PER_PATCH STEP FOLDER\n", argv[0]);
        return 2;
    }
    const int patches = std::atoi(argv[1]);
    const int perPatch = std::atoi(argv[2]);
    const int step = std::atoi(argv[3]);
    const std::filesystem::path folder = argv[4];
    const int baseFiles = perPatch * 10;
    std::filesystem::create_directories(folder);

    std::vector<zendrel::test::VolumeFile> files;
    constexpr std::uint32_t kFile = zendrel::AttrVirtual | zendrel::AttrArchive;
    for (int file = 0; file < baseFiles; ++file) files.push_back({PathOf(file), ContentOf(file, 0), kFile, TimeOf(file, 0)});
    if (!Write(folder / "chain.pak", zendrel::test::VolumeOfFiles(files))) return 1;
    for (int patch = 0; patch < patches; ++patch) {
        files.clear();
        for (int i = 0; i < perPatch; ++i) {
            const int file = (patch * step + i) % baseFiles;
            if (i % 10 == 9) {
                files.push_back({PathOf(file), "", kFile | zendrel::AttrDeleted});
            } else {
                files.push_back({PathOf(file), ContentOf(file, patch + 1), kFile, TimeOf(file, patch + 1)});
            }
        }
        if (!Write(folder / fmt::format("chain.p{:02d}", patch), zendrel::test::VolumeOfFiles(files))) return 1;
    }
    return 0;
}
