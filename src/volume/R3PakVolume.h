// The reader: checks a volume and builds its entry tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "volume/R3PakDef.h"
#include "volume/R3PakEntry.h"

namespace zendrel {

enum class TR3PakMessageKind : std::uint8_t { mkError = 1, mkWarning = 2, mkHint = 3 };

using TR3PakMessageEvent = std::function<void(TR3PakMessageKind, const std::string&)>;

class TableSource;

// OpenFailure of a file that does not begin as a volume.
inline constexpr char kNotAVolume[] = "not a Ravnor III volume";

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
    // The file of the last Open, as it was named there.
    const std::string& FileName() const { return fileName_; }
    // Why the last Open has no volume, in words: the system's reason when the
    // file could not be opened, kNotAVolume when it does not begin as one,
    // else "the file is damaged". Empty when it is open.
    const std::string& OpenFailure() const { return openFailure_; }
    // The header as read by the last Open that got past its signature check.
    const TR3PakFileHeader& Header() const { return header_; }

    void Open(const std::string& fileName);
    void Close();

private:
    void DoMessage(TR3PakMessageKind kind, const std::string& text) const;
    bool ReadHeader(const std::string& fileName, std::uint64_t fileSize);
    bool BeginsAsVolume(const std::string& fileName) const;
    bool ReadBuffer(TableSource& source, void* buffer, std::uint32_t count) const;
    bool ReadString(TableSource& source, std::string& text) const;
    bool ReadEntryHeader(TableSource& source, TR3PakEntry& entry) const;
    bool ReadDirectoryHead(TableSource& source, TR3PakEntry& entry, std::uint32_t& directoryCount) const;
    bool ReadFileBody(TableSource& source, TR3PakEntry& entry) const;
    bool ReadTree(TableSource& source);
    struct PendingDirectory;
    bool ReadPendingDirectories(TableSource& source, std::vector<PendingDirectory>& stack) const;
    void CommonChecks(const TR3PakEntry& entry) const;

    TR3PakEntry root_;
    std::string fileName_;
    FileHandle handle_;
    TR3PakFileHeader header_{};
    mutable int lastError_ = 0;
    std::string openFailure_;
};

}  // namespace zendrel
