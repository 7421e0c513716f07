#include "platform/HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zendrel {

namespace {

constexpr std::size_t kHeapReserve = std::size_t{1} << 30;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Below the size glibc serves from separate mappings, so they come from the heap.
constexpr std::size_t kProbeSize = 64 << 10;
constexpr std::size_t kMaxProbes = 64;

bool KernelGivesHugePagesOnRequestOnly() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[madvise]") != std::string::npos;
}

// Makes the heap grow by the whole reserve and asks for huge pages on the
// new stretch, where the next large tree will live. Only address space: its
// pages are touched as they are used.
void ReserveHugePageStretch() {
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    void* probes[kMaxProbes] = {};
    for (std::size_t i = 0; i < kMaxProbes && reinterpret_cast<std::uintptr_t>(::sbrk(0)) == before; ++i) {
        probes[i] = std::malloc(kProbeSize);
    }
    const auto start = (before + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(kHugePage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    for (void* probe : probes) std::free(probe);
}

bool hugePagesAdvised = false;

}  // namespace

void AdviseHugePagesForHeap() {
    if (!KernelGivesHugePagesOnRequestOnly()) return;
    if (::mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve)) == 0) return;
    hugePagesAdvised = true;
    ReserveHugePageStretch();
}

void ReturnFreeHeap() {
    ::malloc_trim(0);
    // Trimming shrinks the heap, and what grows back has lost the advice.
    if (hugePagesAdvised) ReserveHugePageStretch();
}

}  // namespace zendrel
