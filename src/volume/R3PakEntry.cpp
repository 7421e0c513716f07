#include "volume/R3PakEntry.h"

#include <stdexcept>
#include <string>

namespace zendrel {

TR3PakEntry::~TR3PakEntry() { Clear(); }

void TR3PakEntry::Clear() {
    // Detach grandchildren before each child dies so that no destructor
    // recurses: a damaged volume may nest directories arbitrarily deep.
    std::vector<std::unique_ptr<TR3PakEntry>> pending = std::move(entries_);
    entries_.clear();
    while (!pending.empty()) {
        std::unique_ptr<TR3PakEntry> entry = std::move(pending.back());
        pending.pop_back();
        for (auto& child : entry->entries_) pending.push_back(std::move(child));
        entry->entries_.clear();
    }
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

TR3PakEntry& TR3PakEntry::Items(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *entries_[static_cast<std::size_t>(index)];
}

std::int32_t TR3PakEntry::Add(std::unique_ptr<TR3PakEntry> entry) {
    entries_.push_back(std::move(entry));
    return Count() - 1;
}

}  // namespace zendrel
