#include "platform/FileTime.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>

#include <fmt/format.h>

namespace zendrel {

namespace {
constexpr std::int64_t kUnitsPerSecond = 10'000'000;
constexpr std::int64_t kNanosecondsPerUnit = 100;
}  // namespace

FILETIME FileTimeFromTimespec(const struct timespec& time) {
    // What is below 100 ns is dropped: 199 ns counts as 1 unit, so such a time does not come back
    // unchanged.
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
    // Division rounds toward zero, but tv_nsec must not be negative, so a negative rest borrows a
    // second: -1 unit gives 0 s and -1, then -1 s and 9,999,999 units, which is 999,999,900 ns.
    if (units < 0) {
        units += kUnitsPerSecond;
        --seconds;
    }
    struct timespec result {};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(units * kNanosecondsPerUnit);
    return result;
}

namespace {

// A FILETIME as a date and a time of day in UTC.
struct CivilTime {
    std::chrono::year_month_day Date;
    std::int64_t SecondOfDay;
    std::int64_t Units;  // 100 ns units within the second
};

CivilTime ToCivilTime(FILETIME time) {
    using namespace std::chrono;
    constexpr std::int64_t kSecondsPerDay = 86'400;
    const auto totalSeconds = static_cast<std::int64_t>(time / kUnitsPerSecond);
    // Day 0 is 1601-01-01.
    const sys_days firstDay = sys_days{year{1601} / January / 1};
    return {year_month_day{firstDay + days{totalSeconds / kSecondsPerDay}}, totalSeconds % kSecondsPerDay,
            static_cast<std::int64_t>(time % kUnitsPerSecond)};
}

}  // namespace

std::string FormatFileTime(FILETIME time) {
    std::string text;
    AppendFileTime(text, time);
    return text;
}

// Digits written by hand, into the caller's text: list --long and conflicts
// print a time a line.
void AppendFileTime(std::string& out, FILETIME time) {
    if (time == 0) {
        out += "<none>";
        return;
    }
    if ((time >> 63) != 0) {
        out += "<invalid>";
        return;
    }
    const CivilTime civil = ToCivilTime(time);
    // At least four digits of year; the largest count is in the year 30828.
    char year[8];
    const char* end = std::to_chars(std::begin(year), std::end(year), static_cast<int>(civil.Date.year())).ptr;
    const auto length = static_cast<std::size_t>(end - year);
    if (length < 4) out.append(4 - length, '0');
    out.append(year, length);
    const std::int64_t seconds = civil.SecondOfDay;
    const std::int64_t fields[] = {static_cast<unsigned>(civil.Date.month()), static_cast<unsigned>(civil.Date.day()),
                                   seconds / 3600, seconds / 60 % 60, seconds % 60};
    const char separators[] = {'-', '-', ' ', ':', ':'};
    char text[20];
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        text[at++] = separators[i];
        text[at++] = static_cast<char>('0' + fields[i] / 10);
        text[at++] = static_cast<char>('0' + fields[i] % 10);
    }
    const std::int64_t milliseconds = civil.Units / 10'000;
    text[at++] = ',';
    text[at++] = static_cast<char>('0' + milliseconds / 100);
    text[at++] = static_cast<char>('0' + milliseconds / 10 % 10);
    text[at++] = static_cast<char>('0' + milliseconds % 10);
    out.append(text, at);
}

std::optional<std::string> FileTimeToIso8601(FILETIME time) {
    if (time == 0 || (time >> 63) != 0) return std::nullopt;
    const CivilTime civil = ToCivilTime(time);
    // Counts without the top bit reach past the year 30000, which would need a fifth digit.
    if (static_cast<int>(civil.Date.year()) > 9999) return std::nullopt;
    const std::int64_t seconds = civil.SecondOfDay;
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:07d}Z", static_cast<int>(civil.Date.year()),
                       static_cast<unsigned>(civil.Date.month()), static_cast<unsigned>(civil.Date.day()),
                       seconds / 3600, seconds / 60 % 60, seconds % 60, civil.Units);
}

}  // namespace zendrel
