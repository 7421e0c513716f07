#include "platform/HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zendrel {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

bool KernelGivesHugePagesOnRequestOnly() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[madvise]") != std::string::npos;
}

}  // namespace

void RestartWithHugePageHeap(char** argv) {
    const char* current = std::getenv(kTunables);
    const std::string tunables = current == nullptr ? "" : current;
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos) return;
    if (!KernelGivesHugePagesOnRequestOnly()) return;
    const std::string wished = tunables.empty() ? kHugePages : tunables + ":" + kHugePages;
    if (::setenv(kTunables, wished.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
}

}  // namespace zendrel
