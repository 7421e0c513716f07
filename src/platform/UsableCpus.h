// How many CPUs this process may keep busy: those its affinity mask allows,
// fewer when its cgroup's CPU quota allows less time than they have. Under
// taskset or a container's quota that is fewer than the machine has.
#pragma once

#include <optional>
#include <string_view>

namespace zendrel {

// At least one.
unsigned UsableCpus();

// The CPUs a cgroup v2 cpu.max line allows, rounded up: "150000 100000" ->
// 2; "max 100000" -> none (no limit); a line it cannot read -> none.
std::optional<unsigned> CpusOfQuota(std::string_view cpuMax);

}  // namespace zendrel
