// Record layouts and constants of the volume format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/FileTime.h"

namespace zendrel {

inline constexpr char kVolumeSignature[4] = {'R', '3', 'V', '0'};
inline constexpr std::uint64_t kHeaderUnknown2 = 0x100067F800000001ULL;

inline constexpr std::uint32_t AttrReadOnly = 0x00000001;
inline constexpr std::uint32_t AttrHidden = 0x00000002;
inline constexpr std::uint32_t AttrSystem = 0x00000004;
inline constexpr std::uint32_t AttrDirectory = 0x00000010;
inline constexpr std::uint32_t AttrArchive = 0x00000020;
inline constexpr std::uint32_t AttrNormal = 0x00000080;
inline constexpr std::uint32_t AttrCompressed = 0x00000800;
inline constexpr std::uint32_t AttrDeleted = 0x00008000;
inline constexpr std::uint32_t AttrVirtual = 0x00020000;
inline constexpr std::uint32_t AttrNoCompression = 0x00040000;

inline constexpr std::uint32_t AttrAcceptedMask = 0x000688B7;
// The bits that travel between a file on disk and its entry.
inline constexpr std::uint32_t AttrFileMask = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;

// Unknown2 of a file record: 2 for a compressed block, 0 otherwise.
inline constexpr std::uint32_t kCompressedUnknown2 = 2;

#pragma pack(push, 1)

struct TR3PakFileHeader {
    std::uint32_t Version;
    char Signature[4];
    std::uint64_t Unknown1;
    std::uint64_t Unknown2;
    std::uint64_t Unknown3;
    std::uint64_t FileTable;
    std::uint64_t Comment;
};

// The fixed fields of an entry record in disk order: the 36-byte common
// header, then the 32-byte fixed part of a file body. Each part is filled by
// one copy; the strings and counts that follow on disk are read on their own.
struct TR3PakFileEntry {
    FILETIME CreationTime;
    FILETIME LastAccessTime;
    FILETIME LastWriteTime;
    std::uint64_t Unknown0;
    std::uint32_t Attributes;
    std::uint64_t Offset;
    std::uint64_t StoredSize;
    std::uint64_t Size;
    std::uint32_t Unknown1;
    std::uint32_t Unknown2;
};

#pragma pack(pop)

inline constexpr std::uint32_t kHeaderSize = 48;
inline constexpr std::uint32_t kEntryHeaderSize = 36;
inline constexpr std::uint32_t kFileBodySize = 32;

static_assert(sizeof(TR3PakFileHeader) == kHeaderSize);
static_assert(offsetof(TR3PakFileEntry, Offset) == kEntryHeaderSize);
static_assert(sizeof(TR3PakFileEntry) == kEntryHeaderSize + kFileBodySize);

}  // namespace zendrel
