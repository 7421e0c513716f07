#include "builder/R3PakDirVolume.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "builder/DataPipeline.h"
#include "platform/BufferedOutput.h"
#include "platform/FileTime.h"
#include "platform/ReplacingFile.h"
#include "platform/TemporaryName.h"

namespace zendrel {

namespace {

// The bytes keep the machine's own order; memcpy avoids any alignment demand on the buffer.
void AppendU32(std::string& stream, std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    stream.append(bytes, 4);
}

void AppendU64(std::string& stream, std::uint64_t value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    stream.append(bytes, 8);
}

OperationTotals CountFiles(const TR3PakDirEntry& root) {
    OperationTotals totals;
    WalkFoldersPostOrder(root, [&totals](const TR3PakDirEntry& folder) {
        for (const auto& file : folder.Files) {
            ++totals.Items;
            totals.Bytes += file->Size;
        }
    });
    return totals;
}

FILETIME Now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochAsFileTime +
           static_cast<FILETIME>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100);
}

}  // namespace

TR3PakDirVolume::TR3PakDirVolume(BuildOptions options, unsigned threads) : options_(options), threads_(threads) {
    const FILETIME now = options.BuildTime.value_or(Now());
    root_.CreationTime = now;
    root_.LastAccessTime = now;
    root_.LastWriteTime = now;
    root_.Attributes = AttrDirectory;
}

// The length leaves out the closing 0: "a.txt" takes 4 + 5 + 1 = 10 bytes, an empty string just
// the 4 of its length.
void TR3PakDirVolume::WriteString(std::string& stream, const std::string& text) {
    AppendU32(stream, static_cast<std::uint32_t>(text.size()));
    if (text.empty()) return;
    stream += text;
    stream += '\0';
}

void TR3PakDirVolume::SaveToFile(const std::string& fileName, OperationSink& sink) {
    sink.Begin(CountFiles(root_));
    ReplacingFile file(fileName, ReplacingFile::Flush::BeforeRename, ReplacingFile::Permissions::KeepExisting);
    BufferedOutput volume(file.Fd(), fileName);

    TR3PakFileHeader header{};
    std::memcpy(header.Signature, kVolumeSignature, sizeof header.Signature);
    header.Unknown2 = kHeaderUnknown2;
    volume.Write(&header, sizeof header);

    std::string table;
    DataPipeline data(volume, table, threads_, options_.Level, sink);
    WriteTable(data, table, sink);
    data.Finish();
    header.Unknown3 = volume.Position();
    header.FileTable = volume.Position();
    header.Comment = table.size() + volume.Position();
    volume.Write(table.data(), table.size());
    const std::uint32_t emptyComment = 0;
    volume.Write(&emptyComment, sizeof emptyComment);
    volume.WriteAt(0, &header, sizeof header);
    file.Commit();
    // What a build killed while it wrote this volume left beside it.
    RemoveLeftoversBeside(fileName);
}

// Each folder's record holds its sub-folders' records, with all below them,
// before its files': a walk with a stack of its own, as a tree may be
// thousands of folders deep.
void TR3PakDirVolume::WriteTable(DataPipeline& data, std::string& table, OperationSink& sink) {
    std::vector<std::pair<TR3PakDirEntry*, std::size_t>> open;
    WriteEntry(root_, data, table, sink);
    open.emplace_back(&root_, 0);
    while (!open.empty()) {
        auto& [folder, next] = open.back();
        if (next < folder->Directories.size()) {
            TR3PakDirEntry& below = *folder->Directories[next++];
            WriteEntry(below, data, table, sink);
            open.emplace_back(&below, 0);
            continue;
        }
        AppendU32(table, static_cast<std::uint32_t>(folder->Files.size()));
        for (auto& file : folder->Files) WriteEntry(*file, data, table, sink);
        open.pop_back();
    }
}

// A file's whole record; of a folder, the part before its sub-folders.
void TR3PakDirVolume::WriteEntry(TR3PakDirEntry& entry, DataPipeline& data, std::string& table, OperationSink& sink) {
    sink.Entry(entry.Name);
    const bool compress = entry.NeedsCompression(options_);
    AppendU64(table, entry.CreationTime);
    AppendU64(table, entry.LastAccessTime);
    AppendU64(table, entry.LastWriteTime);
    AppendU64(table, 0);
    AppendU32(table, entry.Attributes | AttrVirtual | (compress ? AttrCompressed : 0));

    if ((entry.Attributes & AttrDirectory) != 0) {
        WriteString(table, entry.Name);
        AppendU32(table, static_cast<std::uint32_t>(entry.Directories.size()));
        return;
    }

    // Offset and StoredSize are filled in once the block is written, which
    // may also turn the record into that of a stored file: the whole record
    // stands before the block is queued.
    const std::size_t blockFields = table.size();
    AppendU64(table, 0);
    AppendU64(table, 0);
    AppendU64(table, entry.Size);
    AppendU32(table, 0);
    AppendU32(table, compress ? kCompressedUnknown2 : 0);
    WriteString(table, entry.Name);
    WriteString(table, entry.Comment);
    data.Add(entry, compress, blockFields);
}

}  // namespace zendrel
