// Writes a generated volume of typical game paths for bench/compare:
// zendrel_bench_make_volume REGIONS FILES_PER_REGION OUT (ten top-level folders
// of REGIONS folders of FILES_PER_REGION empty files each).
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "BenchVolume.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s REGIONS FILES_PER_REGION OUT\n", argv[0]);
        return 2;
    }
    const std::string volume = zendrel::bench::MakeVolume(std::atoi(argv[1]), std::atoi(argv[2]));
    std::ofstream out(argv[3], std::ios::binary);
    out.write(volume.data(), static_cast<std::streamsize>(volume.size()));
    out.close();
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
