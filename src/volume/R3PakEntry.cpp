#include "volume/R3PakEntry.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace zendrel {

TR3PakEntry::~TR3PakEntry() { ReleaseChildren(); }

// The source is taken first: it may be one of this entry's own descendants.
TR3PakEntry& TR3PakEntry::operator=(TR3PakEntry&& other) noexcept {
    if (this == &other) return *this;
    TR3PakEntry taken(std::move(other));
    ReleaseChildren();
    CreationTime = taken.CreationTime;
    LastWriteTime = taken.LastWriteTime;
    LastAccessTime = taken.LastAccessTime;
    Unknown0 = taken.Unknown0;
    Attributes = taken.Attributes;
    Name = std::move(taken.Name);
    Comment = std::move(taken.Comment);
    Offset = taken.Offset;
    StoredSize = taken.StoredSize;
    Size = taken.Size;
    entries_ = std::move(taken.entries_);
    return *this;
}

// Takes each level's children away from their parents before the parents die,
// so that no destructor recurses: a damaged volume may nest directories
// arbitrarily deep.
void TR3PakEntry::ReleaseChildren() {
    if (entries_.empty()) return;
    std::vector<std::vector<TR3PakEntry>> pending;
    pending.push_back(std::move(entries_));
    entries_.clear();
    while (!pending.empty()) {
        std::vector<TR3PakEntry> level = std::move(pending.back());
        pending.pop_back();
        for (TR3PakEntry& child : level) {
            if (!child.entries_.empty()) pending.push_back(std::move(child.entries_));
        }
    }
}

void TR3PakEntry::Clear() {
    ReleaseChildren();
    entries_.shrink_to_fit();
    CreationTime = 0;
    LastWriteTime = 0;
    LastAccessTime = 0;
    Unknown0 = 0;
    Attributes = 0;
    Name.clear();
    Comment.clear();
    Offset = 0;
    StoredSize = 0;
    Size = 0;
}

const TR3PakEntry& TR3PakEntry::Items(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return entries_[static_cast<std::size_t>(index)];
}

TR3PakEntry& TR3PakEntry::Items(std::int32_t index) {
    return const_cast<TR3PakEntry&>(std::as_const(*this).Items(index));
}

std::int32_t TR3PakEntry::Add(TR3PakEntry&& entry) {
    entries_.push_back(std::move(entry));
    return Count() - 1;
}

}  // namespace zendrel
