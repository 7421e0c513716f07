// Fuzz input as a volume file: one in-memory file, rewritten for each input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zendrel::fuzz {

inline std::string VolumeFromInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("volume", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
    return path;
}

}  // namespace zendrel::fuzz
