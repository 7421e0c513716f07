// The CPUs of an affinity mask set in a forked child: POSIX only.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/UsableCpus.h"

namespace zendrel {
namespace {

// UsableCpus in a child whose affinity mask holds the first Count CPUs the
// test may use; none when there are not that many.
std::optional<unsigned> UsableCpusUnder(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count) return std::nullopt;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &mask);
        ++taken;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (sched_setaffinity(0, sizeof mask, &mask) != 0) _exit(255);
        _exit(static_cast<int>(UsableCpus()));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 0;
    return static_cast<unsigned>(WEXITSTATUS(status));
}

// As taskset -c 2,3 leaves a process: the CPUs of its mask, not those of
// the machine. A cgroup quota may allow fewer still, never none.
TEST(UsableCpusTest, FollowTheAffinityMask) {
    EXPECT_EQ(UsableCpusUnder(1), 1U);
    const std::optional<unsigned> two = UsableCpusUnder(2);
    if (!two) GTEST_SKIP() << "a single CPU";
    EXPECT_GE(*two, 1U);
    EXPECT_LE(*two, 2U);
}

}  // namespace
}  // namespace zendrel
