#include "platform/FileTime.h"

#include <chrono>
#include <cstdint>

#include <fmt/format.h>

namespace zendrel {

namespace {
constexpr std::int64_t kUnitsPerSecond = 10'000'000;
constexpr std::int64_t kNanosecondsPerUnit = 100;
}  // namespace

FILETIME FileTimeFromTimespec(const struct timespec& time) {
    const std::int64_t units = static_cast<std::int64_t>(time.tv_sec) * kUnitsPerSecond +
                               static_cast<std::int64_t>(time.tv_nsec) / kNanosecondsPerUnit;
    return static_cast<FILETIME>(units + static_cast<std::int64_t>(kUnixEpochAsFileTime));
}

struct timespec TimespecFromFileTime(FILETIME time) {
    // Values with the top bit set are no valid time; they are taken as the
    // signed count they would be, which puts them far before 1601.
    const std::int64_t sinceEpoch = static_cast<std::int64_t>(time) - static_cast<std::int64_t>(kUnixEpochAsFileTime);
    std::int64_t seconds = sinceEpoch / kUnitsPerSecond;
    std::int64_t units = sinceEpoch % kUnitsPerSecond;
    if (units < 0) {
        units += kUnitsPerSecond;
        --seconds;
    }
    struct timespec result {};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(units * kNanosecondsPerUnit);
    return result;
}

std::string FormatFileTime(FILETIME time) {
    using namespace std::chrono;
    if (time == 0) return "<none>";
    if ((time >> 63) != 0) return "<invalid>";

    const std::int64_t totalMilliseconds = static_cast<std::int64_t>(time / 10'000);
    const std::int64_t millisecondsPerDay = 86'400'000;
    // Day 0 is 1601-01-01.
    const sys_days firstDay = sys_days{year{1601} / January / 1};
    const sys_days day = firstDay + days{totalMilliseconds / millisecondsPerDay};
    const year_month_day date{day};
    std::int64_t rest = totalMilliseconds % millisecondsPerDay;
    const auto milliseconds = rest % 1000;
    rest /= 1000;
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d},{:03d}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), rest / 3600,
                       rest / 60 % 60, rest % 60, milliseconds);
}

}  // namespace zendrel
