#include "builder/R3PakDirVolume.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/BufferedOutput.h"
#include "platform/FileHandle.h"
#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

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

FILETIME Now() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeFromTimespec(now);
}

// Feeds data through one zlib stream (level 6, window 15, memory level 8,
// default strategy) into the volume.
class Deflater {
public:
    explicit Deflater(BufferedOutput& out) : out_(out), buffer_(kChunkSize) {
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Write(const unsigned char* data, std::size_t length) { Run(data, length, Z_NO_FLUSH); }
    void Finish() { Run(nullptr, 0, Z_FINISH); }

private:
    void Run(const unsigned char* data, std::size_t length, int flush) {
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        do {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("zlib: deflate failed");
            out_.Write(buffer_.data(), buffer_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    BufferedOutput& out_;
    z_stream stream_{};
    std::vector<unsigned char> buffer_;
};

}  // namespace

TR3PakDirVolume::TR3PakDirVolume(BuildOptions options) : options_(options) {
    const FILETIME now = Now();
    root_.CreationTime = now;
    root_.LastAccessTime = now;
    root_.LastWriteTime = now;
    root_.Attributes = AttrDirectory;
}

void TR3PakDirVolume::WriteString(std::string& stream, const std::string& text) {
    AppendU32(stream, static_cast<std::uint32_t>(text.size()));
    if (text.empty()) return;
    stream += text;
    stream += '\0';
}

void TR3PakDirVolume::SaveToFile(const std::string& fileName) {
    ReplacingFile file(fileName);
    BufferedOutput volume(file.Fd(), fileName);

    TR3PakFileHeader header{};
    std::memcpy(header.Signature, kVolumeSignature, sizeof header.Signature);
    header.Unknown2 = kHeaderUnknown2;
    volume.Write(&header, sizeof header);

    std::string table;
    WriteEntry(root_, volume, table);
    header.Unknown3 = volume.Position();
    header.FileTable = volume.Position();
    header.Comment = table.size() + volume.Position();
    volume.Write(table.data(), table.size());
    const std::uint32_t emptyComment = 0;
    volume.Write(&emptyComment, sizeof emptyComment);
    volume.WriteAt(0, &header, sizeof header);
    file.Commit();
}

void TR3PakDirVolume::WriteEntry(TR3PakDirEntry& entry, BufferedOutput& volume, std::string& table) {
    if (OnEntry) OnEntry(entry.Name);
    const bool compress = entry.NeedsCompression(options_);
    AppendU64(table, entry.CreationTime);
    AppendU64(table, entry.LastAccessTime);
    AppendU64(table, entry.LastWriteTime);
    AppendU64(table, 0);
    AppendU32(table, entry.Attributes | AttrVirtual | (compress ? AttrCompressed : 0));

    if ((entry.Attributes & AttrDirectory) != 0) {
        WriteString(table, entry.Name);
        AppendU32(table, static_cast<std::uint32_t>(entry.Directories.size()));
        for (auto& directory : entry.Directories) WriteEntry(*directory, volume, table);
        AppendU32(table, static_cast<std::uint32_t>(entry.Files.size()));
        for (auto& file : entry.Files) WriteEntry(*file, volume, table);
        return;
    }

    entry.Offset = volume.Position();
    if (entry.Size > 0) CopyData(entry, compress, volume);
    entry.StoredSize = volume.Position() - entry.Offset;
    AppendU64(table, entry.Offset);
    AppendU64(table, entry.StoredSize);
    AppendU64(table, entry.Size);
    AppendU32(table, 0);
    AppendU32(table, compress ? kCompressedUnknown2 : 0);
    WriteString(table, entry.Name);
    WriteString(table, entry.Comment);
}

// Streams exactly Size bytes of the source: a file that has grown gives only
// its first Size bytes; one that has shrunk stops the build.
void TR3PakDirVolume::CopyData(const TR3PakDirEntry& entry, bool compress, BufferedOutput& volume) {
    OpenResult source = OpenSharedRead(entry.FileName);
    if (!source.Handle.IsValid()) {
        throw IoError(entry.FileName, "cannot open",
                      source.Error == EAGAIN ? std::string("file is in use") : std::strerror(source.Error));
    }
    std::optional<Deflater> deflater;
    if (compress) deflater.emplace(volume);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(entry.Size, kChunkSize)));
    std::uint64_t done = 0;
    while (done < entry.Size) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(entry.Size - done, buffer.size()));
        int error = 0;
        const std::size_t got = ReadAt(source.Handle.Get(), buffer.data(), want, done, error);
        if (error != 0) throw IoError(entry.FileName, "cannot read", error);
        if (got < want) throw IoError(entry.FileName, "cannot read", "the file is shorter than when it was listed");
        if (deflater) {
            deflater->Write(buffer.data(), got);
        } else {
            volume.Write(buffer.data(), got);
        }
        done += got;
    }
    if (deflater) deflater->Finish();
}

}  // namespace zendrel
