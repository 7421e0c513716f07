// SOURCE_DATE_EPOCH, the convention of reproducible builds: the moment a
// build is to record instead of the present one, in seconds since 1970.
#pragma once

#include <optional>

#include "platform/FileTime.h"

namespace zendrel::cli {

// The variable's moment; nothing when it is unset or not a whole number of
// seconds from 0 on. "1160748309" -> 2006-10-13 14:05:09 UTC
std::optional<FILETIME> SourceDateEpoch();

}  // namespace zendrel::cli
