// Opening and reading the table of a volume of 200 000 entries with names of
// typical game paths and comments of typical length.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "volume/R3PakCls.h"

namespace {

using zendrel::AttrArchive;
using zendrel::AttrDirectory;
using zendrel::AttrVirtual;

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

// 2000 folders of 100 files under ten top-level folders: 200 000 files.
std::string MakeVolume(int folders, int filesPerFolder) {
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
        const int subCount = folders / topCount;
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

void OpenVolume(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zendrel-bench-open.pak";
    const std::string bytes = MakeVolume(2000, 100);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::int64_t entries = 0;
    for (auto _ : state) {
        zendrel::TR3PakVolume volume;
        volume.Open(path.string());
        entries += 200000 + 2000 + 10 + 1;
        benchmark::DoNotOptimize(volume.Root().Count());
    }
    std::filesystem::remove(path);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
    state.counters["table_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(OpenVolume)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
