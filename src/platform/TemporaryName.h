// The name under which a file is written beside its target before it takes
// the target's place: ".NAME.zendrel-PID-N". A run that was killed leaves
// such files behind; the PID tells whether their writer still runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/FileSystem.h"

namespace zendrel {

//   "a.pak", 4711, 3 -> ".a.pak.zendrel-4711-3"
std::string TemporaryNameFor(std::string_view target, ProcessId pid, std::uint64_t number);

struct TemporaryName {
    std::string Target;      // the name it was to replace
    ProcessId Pid = 0;       // the process that wrote it
    std::uint64_t Number = 0;
};

// A new temporary name for Target, of this process. Its numbers begin at the
// moment the process first asks for one, so that a leftover of an earlier
// process that had the same number (systems reuse them, Wine nearly always
// gives the same) is told from this process's own files by a lower number.
std::string NextTemporaryName(std::string_view target);

// The parts of a name that TemporaryNameFor gives; none for any other name.
//   ".a.pak.zendrel-4711-3" -> "a.pak", 4711;  ".a.pak.zendrel-x-3" -> none
std::optional<TemporaryName> ParseTemporaryName(std::string_view name);

// Whether the process that wrote a temporary file has ended, so that the
// file is a leftover nobody will finish or remove; this process's own ones
// are those numbered since it began.
bool WriterIsGone(const TemporaryName& name);

// The temporary files in the open Folder whose writer has ended, by the
// name of their target.
std::unordered_multimap<std::string, std::string> LeftoversIn(NativeFile folder);

// Removes the leftovers beside the file at Path, once it is in place.
void RemoveLeftoversBeside(const std::string& path);

}  // namespace zendrel
