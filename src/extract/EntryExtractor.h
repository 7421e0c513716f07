// Writes an entry of an open volume, and everything below it, under a root
// folder: files with their content, times and read-only bit; entries marked
// as deleted delete their target; directories produce nothing themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "extract/VolumeData.h"
#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel {

// What the walk reports while it goes on.
class ExtractSink {
public:
    virtual ~ExtractSink() = default;
    // A warning about one entry, in the volume's code page like the reader's messages.
    virtual void Warning(const std::string& text) = 0;
    // One step of progress: an entry marked as deleted, or a non-empty file
    // written (Bytes is its size).
    virtual void Advance(std::uint64_t bytes) = 0;
};

// Ends the walk: names the entry, the target path and the reason (UTF-8).
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EntryExtractor {
public:
    EntryExtractor(VolumeData& data, std::string rootPath, const CodePage& codes, ExtractSink& sink);

    // Only file entries for which it answers true are handled; directories
    // are always walked.
    std::function<bool(const TR3PakEntry& entry)> Filter;

    // Depth-first, pre-order. Throws ExtractError on the first failure; what
    // was finished before stays on disk.
    void Extract(const TR3PakEntry& entry);

private:
    void ExtractFile(const TR3PakEntry& entry);
    void DeleteTarget(const TR3PakEntry& entry, const std::string& target);
    void WriteTarget(const TR3PakEntry& entry, const std::string& target);

    VolumeData& data_;
    std::string rootPath_;
    const CodePage& codes_;
    ExtractSink& sink_;
};

// How many steps of progress extracting Entry can make: its files, deleted
// or not, as Filter allows.
std::int64_t CountFilesToExtract(const TR3PakEntry& entry,
                                 const std::function<bool(const TR3PakEntry&)>& filter = nullptr);

}  // namespace zendrel
