// Helpers shared by the tests: volume bytes built in code, temporary folders,
// running the r3pak binary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extract/EntryExtractor.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "volume/Operation.h"
#include "volume/R3PakCls.h"
#include "volume/R3PakDef.h"

namespace zendrel::test {

// Little-endian pieces of a volume's table.
class ByteWriter {
public:
    ByteWriter& U32(std::uint32_t value);
    ByteWriter& U64(std::uint64_t value);
    ByteWriter& Raw(const std::string& bytes);
    ByteWriter& Str(const std::string& text);  // length, bytes, and a 0 unless empty
    ByteWriter& EntryHeader(std::uint32_t attributes, FILETIME creation = 0, FILETIME access = 0, FILETIME write = 0,
                            std::uint64_t unknown0 = 0);
    // A directory's header, name and DirectoryCount; its records and the
    // FileCount follow.
    ByteWriter& Directory(const std::string& name, std::uint32_t directoryCount,
                          std::uint32_t attributes = AttrVirtual | AttrDirectory);
    ByteWriter& File(const std::string& name, std::uint64_t offset, std::uint64_t storedSize, std::uint64_t size,
                     std::uint32_t attributes = AttrVirtual | AttrArchive, std::uint32_t unknown2 = 0,
                     const std::string& comment = "", std::uint32_t unknown1 = 0, FILETIME write = 0);
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One file of a volume made by VolumeOfFiles.
struct VolumeFile {
    std::string Name;     // "d/e/a.txt"
    std::string Content;  // stored raw
    std::uint32_t Attributes = AttrVirtual | AttrArchive;
    FILETIME LastWriteTime = 0;
};
// A volume holding Files, stored raw, with a directory record for each of
// their folders; folders and files in the order they first appear.
std::string VolumeOfFiles(const std::vector<VolumeFile>& files);

// A whole volume: header, data area, table, empty volume comment.
std::string BuildVolume(const std::string& data, const std::string& table, const std::string& volumeComment = "");
// The 100-byte volume of an empty folder.
std::string EmptyVolume();

// An extraction's action as the tests' lines name it: "create", "exists",
// "missing", "skip" for the other skips.
std::string ActionName(ExtractAction action);

void PatchU32(std::string& bytes, std::size_t offset, std::uint32_t value);
void PatchU64(std::string& bytes, std::size_t offset, std::uint64_t value);
std::string ZlibCompress(const std::string& data, int level = 6);
// A volume of two compressed 3000-byte files, "good.txt" and "bad.txt",
// whose second stream has a byte flipped: its table reads well, its data not.
std::string VolumeWithADamagedStream();
// A volume of "good.txt", then "bad.bin" whose block is not what its record
// says, then "after.txt"; each good file holds "fine".
struct DamagedBlock {
    const char* Title;
    std::string Volume;
    TR3PakMessageKind Kind;      // of the data check's message about bad.bin
    std::string Message;         // how that message begins
    bool ExtractionFails;        // whether extraction can give no Size bytes of it
};
std::vector<DamagedBlock> DamagedBlocks();
// Content over 1 KiB whose zlib stream (level 6) is exactly as long as it:
// random bytes, then zeros until the two lengths meet.
std::string ContentWhoseStreamIsAsLong();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Takes a write lock on an open file as another program would; false when
// some other open file description holds a lock on it.
bool LockForWriting(NativeFile file);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// How the program names a file below a folder it was given: the folder as
// given, then "/" and the relative name, on Windows too.
std::string Below(const std::filesystem::path& folder, const std::string& relative);

// Writes Pieces at their offsets into a new file, leaving holes between.
void WriteFileInPieces(const std::filesystem::path& path,
                       const std::vector<std::pair<std::uint64_t, std::string>>& pieces);
// Takes every write permission away: on Windows, sets the read-only attribute.
void MakeReadOnly(const std::filesystem::path& path);

// A file's access and write times, with the nanoseconds below the 100 ns of
// a FILETIME where the system keeps them, so that times read and set again
// are the file's own to the last digit. Links are followed.
struct FileTimes {
    FILETIME Access = 0;
    FILETIME Write = 0;
    unsigned AccessNanoseconds = 0;  // 0 to 99
    unsigned WriteNanoseconds = 0;
    bool operator==(const FileTimes&) const = default;
};
FileTimes FileTimesOf(const std::filesystem::path& path);
void SetFileTimes(const std::filesystem::path& path, const FileTimes& times);
// A time left out stays as it is.
void SetFileTimes(const std::filesystem::path& path, std::optional<FILETIME> access, std::optional<FILETIME> write);
constexpr FILETIME FileTimeOfUnixSeconds(std::int64_t seconds) {
    return static_cast<FILETIME>(static_cast<std::int64_t>(kUnixEpochAsFileTime) + seconds * 10'000'000);
}

// What tells one file from another, and what kind of file it is (mode bits
// or attributes), of the name itself: a link is not followed.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Kind = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity FileIdentityOf(const std::filesystem::path& path);

// Special files at Path; false where the system has none or the process may
// not make them (a FIFO; a device like /dev/null).
bool MakeFifo(const std::filesystem::path& path);
bool MakeNullDevice(const std::filesystem::path& path);

// Opens an existing file to read and write, sharing it, as another program would.
FileHandle OpenToReadAndWrite(const std::filesystem::path& path);
// Writes all of Bytes at the file's current position.
bool WriteAll(NativeFile file, const std::string& bytes);

// Whether the tests can make links: std::filesystem makes none on Windows.
#ifdef _WIN32
inline constexpr bool kMakesLinks = false;
#else
inline constexpr bool kMakesLinks = true;
#endif

// Whether names that differ only in letter case are one file, as on Windows.
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

// Whether extraction leaves out names Windows cannot hold (a ':', control
// characters), and why a name with a part too long is left out: Windows
// measures parts in UTF-16 units.
#ifdef _WIN32
inline constexpr bool kWindowsNameRule = true;
inline constexpr const char* kPartTooLong = "Entry name has a part longer than 255 UTF-16 units";
#else
inline constexpr bool kWindowsNameRule = false;
inline constexpr const char* kPartTooLong = "Entry name has a part longer than 255 bytes";
#endif

// Whether r3pak mounts volumes: Windows has no FUSE, and its mount only says so.
#ifdef _WIN32
inline constexpr bool kMounts = false;
#else
inline constexpr bool kMounts = true;
#endif

// The id of a process other than this one that runs as long as the tests do.
ProcessId RunningProcessId();

// The regular files below Root by relative path: content, and whether the
// owner may not write it.
using FileTree = std::map<std::string, std::pair<std::string, bool>>;
FileTree FilesBelow(const std::filesystem::path& root);

using Messages = std::vector<std::pair<TR3PakMessageKind, std::string>>;
// Opens the file with a fresh reader and collects its messages.
Messages OpenAndCollect(TR3PakVolume& volume, const std::string& path);
std::string Render(const Messages& messages);  // "E: text\nW: text\n"

// Records what an operation reports; asks for a stop once StopAfter steps
// are done.
class RecordingSink : public OperationSink {
public:
    void Begin(const OperationTotals& totals) override { Totals = totals; }
    void Entry(const std::string& name) override {
        Entries.push_back(name);
        if (OnEntry) OnEntry(name);
    }
    void Message(TR3PakMessageKind kind, const std::string& text) override {
        (kind == TR3PakMessageKind::mkError ? Errors : Warnings).push_back(text);
    }
    void Advance(std::uint64_t bytes) override {
        ++Advances;
        Bytes += bytes;
    }
    bool StopRequested() override { return StopAfter >= 0 && Advances >= StopAfter; }

    OperationTotals Totals;
    std::vector<std::string> Entries;
    std::vector<std::string> Warnings;
    std::vector<std::string> Errors;
    int Advances = 0;
    std::uint64_t Bytes = 0;
    int StopAfter = -1;
    std::function<void(const std::string& name)> OnEntry;
};

// The id of a process that has ended and been reaped, as one that was
// killed leaves it.
ProcessId EndedProcessId();

// Sets or, with no value, removes a variable of this process's environment.
void SetEnvironment(const char* name, const char* value);

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};
// Runs a program with arguments, standard input closed; on Windows, a
// program named without ".exe" gets it.
RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir = {});
// The same, sending Signal DelayMs after the program set out to catch it,
// unless it has ended by then; on Windows, any signal is Ctrl+Break.
RunResult RunAndSignal(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir, int signal,
                       int delayMs);

// Whether the tests run under Wine, whose Windows differs from Windows' own
// in places; false on any other system.
bool UnderWine();

}  // namespace zendrel::test
