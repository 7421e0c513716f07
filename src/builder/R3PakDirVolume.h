// Writes a new volume from a scanned source tree.
#pragma once

#include <functional>
#include <string>

#include "builder/R3PakDirEntry.h"

namespace zendrel {

class BufferedOutput;

class TR3PakDirVolume {
public:
    // The root gets the current time in all three of its times.
    explicit TR3PakDirVolume(BuildOptions options = {});

    TR3PakDirEntry& Root() { return root_; }
    const BuildOptions& Options() const { return options_; }

    // Called with each entry's Name as its record is written.
    std::function<void(const std::string& name)> OnEntry;

    // Writes the whole volume to FileName. The volume is built beside it and
    // replaces it only when complete: on any failure, which throws, an
    // earlier file of that name is left as it was.
    void SaveToFile(const std::string& fileName);

    // One string of the format: length, bytes, and a 0 unless empty.
    static void WriteString(std::string& stream, const std::string& text);

private:
    void WriteEntry(TR3PakDirEntry& entry, BufferedOutput& volume, std::string& table);
    void CopyData(const TR3PakDirEntry& entry, bool compress, BufferedOutput& volume);

    BuildOptions options_;
    TR3PakDirEntry root_{nullptr};
};

}  // namespace zendrel
