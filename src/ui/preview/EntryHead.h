// The first bytes of a file entry's content, for a preview: a stored block is
// read from its start, a compressed one inflated only as far as asked, so a
// preview of a large file never reads or inflates the whole of it. No Qt here.
#pragma once

#include <cstddef>
#include <string>

#include "volume/R3PakCls.h"

namespace zendrel::ui {

struct EntryHead {
    std::string Bytes;      // at most the limit asked for
    bool Complete = false;  // Bytes is the whole content
};

// Throws IoError when the volume cannot be opened or read, DataError when
// its data cannot deliver the bytes (a block beyond the end, corrupt or short
// compressed data).
EntryHead ReadEntryHead(const std::string& volumePath, const TR3PakEntry& entry, std::size_t limit);

}  // namespace zendrel::ui
