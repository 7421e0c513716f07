#include "platform/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace zendrel {

namespace {

unsigned AffinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    // More CPUs than a cpu_set_t holds: the mask cannot be read this way.
    return std::thread::hardware_concurrency();
}

// The cgroup v2 path of this process, "/user.slice/..." ("0::PATH" in
// /proc/self/cgroup); none under cgroup v1 alone.
std::optional<std::string> OwnCgroup() {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("0::")) return line.substr(3);
    }
    return std::nullopt;
}

std::string FirstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The least quota of the cgroup and those above it: each one's limit holds
// for everything below it.
std::optional<unsigned> QuotaCpus() {
    std::optional<std::string> cgroup = OwnCgroup();
    if (!cgroup) return std::nullopt;
    std::optional<unsigned> least;
    for (std::string path = *cgroup;;) {
        const std::optional<unsigned> cpus = CpusOfQuota(FirstLineOf("/sys/fs/cgroup" + path + "/cpu.max"));
        if (cpus && (!least || *cpus < *least)) least = cpus;
        const std::size_t slash = path.rfind('/');
        if (path == "/" || slash == std::string::npos) break;
        path.resize(slash);  // "/a/b" -> "/a" -> "" (the root)
    }
    return least;
}

}  // namespace

unsigned UsableCpus() {
    unsigned cpus = AffinityCpus();
    if (const std::optional<unsigned> quota = QuotaCpus()) cpus = std::min(cpus, *quota);
    return std::max(cpus, 1u);
}

}  // namespace zendrel
