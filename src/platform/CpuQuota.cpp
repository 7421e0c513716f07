/*
 * Turns a quota and a period, as in "150000 100000", into a number of CPUs, rounded up: 2 here.
 */
#include <charconv>
#include <cstdint>

#include "platform/UsableCpus.h"

namespace zendrel {

namespace {

std::optional<std::uint64_t> NumberAt(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "max", an empty field or a trailing newline gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<unsigned> CpusOfQuota(std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> quota = NumberAt(cpuMax.substr(0, space));
    const std::optional<std::uint64_t> period = NumberAt(cpuMax.substr(space + 1));
    // A period of 0 would divide by zero below, and a quota of 0 would give no CPUs.
    if (!quota || !period || *period == 0 || *quota == 0) return std::nullopt;
    return static_cast<unsigned>((*quota + *period - 1) / *period);
}

}  // namespace zendrel
