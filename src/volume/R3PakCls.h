// The entry tree of a read volume and the reader that builds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "volume/R3PakDef.h"

namespace zendrel {

// One file or directory of a read volume; owns its children.
class TR3PakEntry {
public:
    TR3PakEntry() = default;
    ~TR3PakEntry();
    TR3PakEntry(const TR3PakEntry&) = delete;
    TR3PakEntry& operator=(const TR3PakEntry&) = delete;

    // Frees the whole subtree without recursion, so any depth is safe,
    // and resets every field.
    void Clear();

    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    // Throws std::out_of_range outside 0 .. Count() - 1.
    TR3PakEntry& Items(std::int32_t index) const;
    std::int32_t Add(std::unique_ptr<TR3PakEntry> entry);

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
    std::vector<std::unique_ptr<TR3PakEntry>> entries_;
};

enum class TR3PakMessageKind : std::uint8_t { mkError = 1, mkWarning = 2, mkHint = 3 };

using TR3PakMessageEvent = std::function<void(TR3PakMessageKind, const std::string&)>;

class TableSource;

// Opens a volume, checks its header, reads the whole file table into the
// tree under Root and reports every fault of the file through OnMessage.
// No fault of the file raises an exception.
class TR3PakVolume {
public:
    TR3PakVolume() = default;
    ~TR3PakVolume() { Close(); }
    TR3PakVolume(const TR3PakVolume&) = delete;
    TR3PakVolume& operator=(const TR3PakVolume&) = delete;

    TR3PakMessageEvent OnMessage;

    TR3PakEntry& Root() { return root_; }
    const TR3PakEntry& Root() const { return root_; }
    bool IsOpen() const { return handle_.IsValid(); }
    // errno of the last Open when the file itself could not be opened, else 0.
    int OpenError() const { return openError_; }
    // The header as read by the last Open that got past its signature check.
    const TR3PakFileHeader& Header() const { return header_; }

    void Open(const std::string& fileName);
    void Close();

private:
    void DoMessage(TR3PakMessageKind kind, const std::string& text) const;
    bool ReadHeader(std::uint64_t fileSize);
    bool ReadBuffer(TableSource& source, void* buffer, std::uint32_t count) const;
    bool ReadString(TableSource& source, std::string& text) const;
    bool ReadEntryHeader(TableSource& source, TR3PakEntry& entry) const;
    bool ReadDirectoryHead(TableSource& source, TR3PakEntry& entry, std::uint32_t& directoryCount) const;
    bool ReadFileBody(TableSource& source, TR3PakEntry& entry) const;
    bool ReadTree(TableSource& source);
    void CommonChecks(const TR3PakEntry& entry) const;

    TR3PakEntry root_;
    FileHandle handle_;
    TR3PakFileHeader header_{};
    mutable int lastError_ = 0;
    int openError_ = 0;  // errno of the last ReadBuffer, for the header message
};

}  // namespace zendrel
