// One entry of a read volume, a file or a directory, with its children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "volume/R3PakDef.h"

namespace zendrel {

// One file or directory of a read volume; owns its children, which sit
// side by side in one block: a tree of millions of entries then costs a
// block per directory instead of an allocation per entry.
class TR3PakEntry {
public:
    TR3PakEntry() = default;
    ~TR3PakEntry();
    TR3PakEntry(const TR3PakEntry&) = delete;
    TR3PakEntry& operator=(const TR3PakEntry&) = delete;
    TR3PakEntry(TR3PakEntry&&) noexcept = default;
    TR3PakEntry& operator=(TR3PakEntry&& other) noexcept;

    // Frees the whole subtree without recursion, so any depth is safe,
    // and resets every field.
    void Clear();

    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    // Throws std::out_of_range outside 0 .. Count() - 1.
    const TR3PakEntry& Items(std::int32_t index) const;
    TR3PakEntry& Items(std::int32_t index);
    // Adding may move the children already there, unless Reserve made room.
    std::int32_t Add(TR3PakEntry&& entry);
    void Reserve(std::size_t count) { entries_.reserve(count); }

    bool IsDirectory() const { return (Attributes & AttrDirectory) != 0; }
    bool IsCompressed() const { return (Attributes & AttrCompressed) != 0 && StoredSize != Size; }
    bool IsDeleted() const { return (Attributes & AttrDeleted) != 0; }

    FILETIME CreationTime = 0;
    FILETIME LastWriteTime = 0;
    FILETIME LastAccessTime = 0;
    std::uint64_t Unknown0 = 0;
    std::uint32_t Attributes = 0;
    std::string Name;
    std::string Comment;
    std::uint64_t Offset = 0;
    std::uint64_t StoredSize = 0;
    std::uint64_t Size = 0;

private:
    void ReleaseChildren();

    std::vector<TR3PakEntry> entries_;
};

}  // namespace zendrel
