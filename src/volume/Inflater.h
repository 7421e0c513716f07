// A zlib inflate stream (RFC 1950, 15-bit window) that is ended whatever way
// its user leaves.
#pragma once

#include <new>

#include <zlib.h>

namespace zendrel {

struct Inflater {
    Inflater() {
        if (inflateInit(&Stream) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&Stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream Stream{};
};

}  // namespace zendrel
