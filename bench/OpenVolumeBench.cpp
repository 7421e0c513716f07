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

#include "BenchVolume.h"
#include "volume/R3PakCls.h"

namespace {

void OpenVolume(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zendrel-bench-open.pak";
    const std::string bytes = zendrel::bench::MakeVolume(200, 100);
    {
        // The inner block closes the stream, so that the whole file is written before the first
        // Open.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::int64_t entries = 0;
    for (auto _ : state) {
        // Created inside the loop, so each pass starts from an empty volume, and taking the old
        // one down is timed too.
        zendrel::TR3PakVolume volume;
        volume.Open(path.string());
        // Files, region folders, top-level folders and the root: 202 011 a pass. The sum has to
        // follow the arguments of MakeVolume above.
        entries += 200000 + 2000 + 10 + 1;
        benchmark::DoNotOptimize(volume.Root().Count());
    }
    std::filesystem::remove(path);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
    // The size of the whole volume, which is nearly all table because its files are empty.
    state.counters["table_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process, so the generated bytes
    // held here count as well.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(OpenVolume)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
