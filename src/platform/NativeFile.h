// What the system calls an open file: a descriptor on POSIX, a HANDLE on
// Windows, without pulling the system's headers into every file.
#pragma once

namespace zendrel {

#ifdef _WIN32
using NativeFile = void*;
inline const NativeFile kNoFile = reinterpret_cast<NativeFile>(static_cast<long long>(-1));  // INVALID_HANDLE_VALUE
inline bool IsValidFile(NativeFile file) { return file != kNoFile && file != nullptr; }
#else
using NativeFile = int;
inline constexpr NativeFile kNoFile = -1;
inline bool IsValidFile(NativeFile file) { return file >= 0; }
#endif

}  // namespace zendrel
