/*
 * Builds volumes for the tests as strings of bytes, whole or damaged on purpose, and helps with
 * files, folders and messages. ByteWriter appends the fields of a table, VolumeOfFiles turns a
 * flat list of names into nested folders, and BuildVolume joins header, data, table and comment.
 * Block offsets count from the start of the volume, header included, so whoever writes a table
 * must know the sizes of the blocks before each entry's own. Helpers that cannot open or write a
 * file throw, so a failed set-up is not taken for a result.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <zlib.h>

extern char** environ;

namespace zendrel::test {

// Writes the lowest byte first whatever the machine's own order: 0x11223344 becomes 44 33 22 11.
ByteWriter& ByteWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}

ByteWriter& ByteWriter::U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}

ByteWriter& ByteWriter::Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

// The closing NUL is not counted in the length: "ab" becomes 02 00 00 00 61 62 00. An empty text
// is the length 0 alone, without a NUL.
ByteWriter& ByteWriter::Str(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) {
        bytes_ += text;
        bytes_ += '\0';
    }
    return *this;
}

ByteWriter& ByteWriter::EntryHeader(std::uint32_t attributes, FILETIME creation, FILETIME access, FILETIME write,
                                    std::uint64_t unknown0) {
    return U64(creation).U64(access).U64(write).U64(unknown0).U32(attributes);
}

// Only begins a folder. The caller must go on with the entries of directoryCount subfolders, then
// the number of files, then the file entries, as WriteFolder does.
ByteWriter& ByteWriter::Directory(const std::string& name, std::uint32_t directoryCount, std::uint32_t attributes) {
    return EntryHeader(attributes).Str(name).U32(directoryCount);
}

ByteWriter& ByteWriter::File(const std::string& name, std::uint64_t offset, std::uint64_t storedSize,
                             std::uint64_t size, std::uint32_t attributes, std::uint32_t unknown2,
                             const std::string& comment, std::uint32_t unknown1, FILETIME write) {
    return EntryHeader(attributes, 0, 0, write)
        .U64(offset)
        .U64(storedSize)
        .U64(size)
        .U32(unknown1)
        .U32(unknown2)
        .Str(name)
        .Str(comment);
}

namespace {

// A child is held by pointer and keeps its address when its parent's list grows. Files points into
// the caller's list, which must outlive the tree.
struct FolderOfFiles {
    std::string Name;
    std::vector<std::unique_ptr<FolderOfFiles>> Folders;
    std::vector<const VolumeFile*> Files;
};

void WriteFolder(const FolderOfFiles& folder, ByteWriter& table, std::string& data) {
    table.Directory(folder.Name, static_cast<std::uint32_t>(folder.Folders.size()));
    for (const auto& child : folder.Folders) WriteFolder(*child, table, data);
    table.U32(static_cast<std::uint32_t>(folder.Files.size()));
    for (const VolumeFile* file : folder.Files) {
        // The offset is taken before the content is appended, so it is where this file's bytes
        // will begin. The content goes in uncompressed, hence the same value for both sizes.
        table.File(file->Name, kHeaderSize + data.size(), file->Content.size(), file->Content.size(), file->Attributes,
                   0, "", 0, file->LastWriteTime);
        data += file->Content;
    }
}

}  // namespace

std::string VolumeOfFiles(const std::vector<VolumeFile>& files) {
    FolderOfFiles root;
    for (const VolumeFile& file : files) {
        FolderOfFiles* folder = &root;
        // Each slash ends the name of one folder: "a/b/c.txt" leads through "a/" and "a/b/".
        // Folders and files alike carry their full path, and a folder already made is used again.
        for (std::size_t slash = file.Name.find('/'); slash != std::string::npos;
             slash = file.Name.find('/', slash + 1)) {
            const std::string name = file.Name.substr(0, slash + 1);
            auto found = std::find_if(folder->Folders.begin(), folder->Folders.end(),
                                      [&name](const auto& child) { return child->Name == name; });
            if (found == folder->Folders.end()) {
                folder->Folders.push_back(std::make_unique<FolderOfFiles>());
                folder->Folders.back()->Name = name;
                // push_back may move the list and leaves the old iterator invalid, so it is taken
                // anew.
                found = std::prev(folder->Folders.end());
            }
            folder = found->get();
        }
        folder->Files.push_back(&file);
    }
    ByteWriter table;
    std::string data;
    WriteFolder(root, table, data);
    return BuildVolume(data, table.Bytes());
}

// The header comes to 4 + 4 + 5 * 8 = 48 bytes, and the offsets in a table rely on that. With 8
// bytes of data and a table of 100, the table begins at 56 and the comment at 156. The table's
// offsets are not adjusted here; they must already suit the data.
std::string BuildVolume(const std::string& data, const std::string& table, const std::string& volumeComment) {
    const std::uint64_t fileTable = kHeaderSize + data.size();
    ByteWriter header;
    header.U32(0).Raw("R3V0").U64(0).U64(kHeaderUnknown2).U64(fileTable).U64(fileTable).U64(fileTable + table.size());
    ByteWriter comment;
    comment.Str(volumeComment);
    return header.Bytes() + data + table + comment.Bytes();
}

std::string ActionName(ExtractAction action) {
    switch (action) {
        case ExtractAction::Create: return "create";
        case ExtractAction::Replace: return "replace";
        case ExtractAction::Unchanged: return "unchanged";
        case ExtractAction::Delete: return "delete";
        case ExtractAction::SkipExisting: return "exists";
        case ExtractAction::SkipMissing: return "missing";
        default: return "skip";
    }
}

std::string EmptyVolume() {
    ByteWriter table;
    table.Directory("", 0).U32(0);
    return BuildVolume("", table.Bytes());
}

// Overwrites in place and keeps the length, so nothing behind it moves; the four bytes from offset
// on must already exist.
void PatchU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PatchU64(std::string& bytes, std::size_t offset, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string ZlibCompress(const std::string& data, int level) {
    // compressBound gives the most the stream can need. compress2 takes length as the room
    // available and sets it to the bytes used, which the resize below depends on.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(length);
    return out;
}

std::string VolumeWithADamagedStream() {
    const std::string packed = ZlibCompress(std::string(3000, 'c'));
    std::string corrupt = packed;
    // XOR with a value other than 0 is sure to change the byte, and the length stays, so the sizes
    // in the table still fit.
    corrupt[4] = static_cast<char>(corrupt[4] ^ 0x5A);
    constexpr std::uint32_t kCompressedFile = AttrVirtual | AttrArchive | AttrCompressed;
    ByteWriter table;
    table.Directory("", 0).U32(2);
    table.File("good.txt", 48, packed.size(), 3000, kCompressedFile, 2);
    table.File("bad.txt", 48 + packed.size(), corrupt.size(), 3000, kCompressedFile, 2);
    return BuildVolume(packed + corrupt, table.Bytes());
}

// Each volume holds "good.txt", the faulty "bad.bin" and "after.txt", so a test can also see what
// becomes of the files around the damage. Some expected texts are only the beginning of a message:
// after "corrupt compressed data (" the reason may be left open.
std::vector<DamagedBlock> DamagedBlocks() {
    constexpr std::uint32_t kStored = AttrVirtual | AttrArchive;
    constexpr std::uint32_t kCompressed = kStored | AttrCompressed;
    const std::string twoThousand = ZlibCompress(std::string(2000, 'x'));
    const std::string fiveHundred = ZlibCompress(std::string(500, 'x'));
    const std::string huge = ZlibCompress(std::string(50 << 20, 'x'));
    std::string corrupt = ZlibCompress(std::string(3000, 'c'));
    corrupt[4] = static_cast<char>(corrupt[4] ^ 0x5A);
    // A zlib stream ends with a checksum of its content, so a flipped last bit leaves data that
    // inflates in full and fails only the final check.
    std::string checksum = ZlibCompress(std::string(3000, 'c'));
    checksum.back() = static_cast<char>(checksum.back() ^ 0x01);
    struct Block {
        std::string Bytes;  // in the data area
        std::uint64_t Offset;  // 0: where the bytes are
        std::uint64_t StoredSize;
        std::uint64_t Size;
        std::uint32_t Attributes;
    };
    const auto volume = [](const Block& block) {
        // Behind the 48 bytes of the header and the four of "fine", the content of "good.txt".
        const std::uint64_t at = 48 + 4;
        ByteWriter table;
        table.Directory("", 0).U32(3).File("good.txt", 48, 4, 4);
        table.File("bad.bin", block.Offset != 0 ? block.Offset : at, block.StoredSize, block.Size, block.Attributes,
                   (block.Attributes & AttrCompressed) != 0 ? 2 : 0);
        table.File("after.txt", at + block.Bytes.size(), 4, 4);
        return BuildVolume("fine" + block.Bytes + "fine", table.Bytes());
    };
    const auto damaged = [](const std::string& reason) { return "Damaged data (" + reason; };
    const std::string name = " - \"bad.bin\"";
    // Three bytes less cut into the four of the checksum, so all 2000 bytes can come out and yet
    // the stream has not ended. The block at 1 << 20 lies far behind a volume of a few hundred
    // bytes, and the one at 8 begins within the 48 of the header.
    return {
        {"inflates to more than Size", volume({twoThousand, 0, twoThousand.size(), 1000, kCompressed}),
         TR3PakMessageKind::mkError, damaged("the compressed data inflates to more than 1000 bytes" + name + ")"),
         false},
        {"50 MB declared as 10 bytes", volume({huge, 0, huge.size(), 10, kCompressed}), TR3PakMessageKind::mkError,
         damaged("the compressed data inflates to more than 10 bytes" + name + ")"), false},
        {"inflates to less than Size", volume({fiveHundred, 0, fiveHundred.size(), 1000, kCompressed}),
         TR3PakMessageKind::mkError, damaged("the compressed data inflates to 500 of 1000 bytes" + name + ")"), true},
        {"stream does not end within StoredSize", volume({twoThousand, 0, twoThousand.size() - 3, 2000, kCompressed}),
         TR3PakMessageKind::mkError,
         damaged(fmt::format("the compressed stream does not end within the block's {} bytes", twoThousand.size() - 3) +
                 name + ")"),
         false},
        {"corrupt stream", volume({corrupt, 0, corrupt.size(), 3000, kCompressed}), TR3PakMessageKind::mkError,
         damaged("corrupt compressed data ("), true},
        {"wrong checksum", volume({checksum, 0, checksum.size(), 3000, kCompressed}), TR3PakMessageKind::mkError,
         damaged("corrupt compressed data (incorrect data check)" + name + ")"), true},
        {"block past the end of the file", volume({"", 1 << 20, twoThousand.size(), 2000, kCompressed}),
         TR3PakMessageKind::mkError,
         damaged(fmt::format("the block at 0x{:016X} of {} bytes runs past the end of the file", 1 << 20,
                             twoThousand.size())),
         true},
        {"block over the header", volume({"", 8, 12, 100, kCompressed}), TR3PakMessageKind::mkError,
         damaged("the block at 0x0000000000000008 begins inside the volume header" + name + ")"), true},
        {"stored block shorter than Size", volume({"12345", 0, 5, 4, kStored}), TR3PakMessageKind::mkError,
         damaged("a stored block of 5 bytes for a file of 4 bytes" + name + ")"), false},
        {"bytes after a complete stream", volume({twoThousand + "junk", 0, twoThousand.size() + 4, 2000, kCompressed}),
         TR3PakMessageKind::mkWarning, "Data block has 4 bytes after the end of its compressed stream" + name, false},
    };
}

std::string ContentWhoseStreamIsAsLong() {
    // Random bytes do not shrink, so the stream starts a little longer than the content. Each zero
    // adds one byte to the content and next to none to the stream, until the lengths meet. If 2000
    // tries do not hit the equal length, the next seed is tried; the loop has no other end.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 random(seed);
        std::string content;
        for (int i = 0; i < 3000; ++i) content += static_cast<char>(random() & 0xFF);
        for (int zeros = 0; zeros < 2000; ++zeros) {
            if (ZlibCompress(content).size() == content.size()) return content;
            content += '\0';
        }
    }
}

TempDir::~TempDir() {
    // Read-only files and folders left by a test must not stop the clean-up.
    std::error_code ignored;
    // A folder gets its permissions before increment steps into it, so one that was closed to
    // reading can be opened by then. The error_code overloads keep file system errors from being
    // thrown out of the destructor.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + Utf8OfPath(path));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Utf8OfPath(path));
    std::ostringstream content;
    // An empty file sets the fail bit of content, not of in, and str() still gives "".
    content << in.rdbuf();
    return content.str();
}

std::string Below(const std::filesystem::path& folder, const std::string& relative) {
    return Utf8OfPath(folder) + "/" + relative;
}

void WriteFileInPieces(const std::filesystem::path& path,
                       const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [offset, bytes] : pieces) {
        // Seeking past the end leaves a gap that reads as zeros, so a huge file can be made from a
        // few bytes at far offsets. Where pieces overlap, the later one wins.
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!out) throw std::runtime_error("cannot write " + Utf8OfPath(path));
}

void MakeReadOnly(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

FileTree FilesBelow(const std::filesystem::path& root) {
    FileTree files;
    // The iterator below would throw for a missing root; here that counts as an empty tree, the
    // same as a root without files.
    if (!std::filesystem::exists(root)) return files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        const bool readOnly =
            (item.status().permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
        // Named with "/" as the volumes name them, on Windows too.
        const std::u8string name = std::filesystem::relative(item.path(), root).generic_u8string();
        files[std::string(name.begin(), name.end())] = {ReadFile(item.path()), readOnly};
    }
    return files;
}

Messages OpenAndCollect(TR3PakVolume& volume, const std::string& path) {
    Messages messages;
    // The handler refers to a local list, so it is taken off again before the function returns. A
    // handler the caller had set is lost.
    volume.OnMessage = [&messages](TR3PakMessageKind kind, const std::string& text) {
        messages.emplace_back(kind, text);
    };
    volume.Open(path);
    volume.OnMessage = nullptr;
    return messages;
}

std::string Render(const Messages& messages) {
    std::string out;
    for (const auto& [kind, text] : messages) {
        // Kinds other than error and warning all share the letter H.
        out += kind == TR3PakMessageKind::mkError ? "E: " : kind == TR3PakMessageKind::mkWarning ? "W: " : "H: ";
        out += text;
        out += '\n';
    }
    return out;
}

}  // namespace zendrel::test
