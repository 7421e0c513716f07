/*
 * Reads the moment from the environment and converts it to a FILETIME, treating a value it cannot
 * use as if none were set.
 */
#include "cli/SourceDateEpoch.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zendrel::cli {

std::optional<FILETIME> SourceDateEpoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr || *text == '\0') return std::nullopt;
    std::uint64_t seconds = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, seconds);
    // Past the year 9999 a FILETIME can no longer be shown.
    constexpr std::uint64_t kLastSecond = 253402300799ULL;
    if (error != std::errc() || stop != end || seconds > kLastSecond) return std::nullopt;
    // A FILETIME counts steps of 100 ns, 10000000 to the second. The bound above keeps the product
    // near 2.5e18, which fits 64 bits.
    return kUnixEpochAsFileTime + seconds * 10000000ULL;
}

}  // namespace zendrel::cli
