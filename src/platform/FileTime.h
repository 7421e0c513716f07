// FILETIME (100 ns units since 1601-01-01 UTC) and its Linux counterparts.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace zendrel {

using FILETIME = std::uint64_t;  // 100 ns units since 1601-01-01 UTC; 0 means no time

// 1970-01-01 in FILETIME units.
inline constexpr FILETIME kUnixEpochAsFileTime = 116444736000000000ULL;

FILETIME FileTimeFromTimespec(const struct timespec& time);
// Times before 1970 come out negative, as timespec allows.
struct timespec TimespecFromFileTime(FILETIME time);

// "2006-10-13 14:05:09,070" in UTC; "<none>" for 0; "<invalid>" where the
// count has its top bit set.
std::string FormatFileTime(FILETIME time);
// The same appended to Out, for many times in one text.
void AppendFileTime(std::string& out, FILETIME time);
// "2006-10-13T14:05:09.0700000Z", every 100 ns unit kept; nothing for 0, for
// a count with its top bit set and after the year 9999.
std::optional<std::string> FileTimeToIso8601(FILETIME time);

}  // namespace zendrel
