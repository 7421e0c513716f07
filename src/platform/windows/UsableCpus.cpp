#include "platform/UsableCpus.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zendrel {

namespace {

// A mask holds one processor group of at most 64; a process that spans
// several groups (or has none chosen) may use all that are active.
unsigned AffinityCpus() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0) return active;
    USHORT groups = 0;
    if (!::GetProcessGroupAffinity(::GetCurrentProcess(), &groups, nullptr) && groups > 1) return active;
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
}

}  // namespace

unsigned UsableCpus() { return std::max(AffinityCpus(), 1u); }

}  // namespace zendrel
