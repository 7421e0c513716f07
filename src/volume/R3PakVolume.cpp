/*
 * Opens a volume file and turns its file table into a tree of entries in memory. Open checks the
 * header's offsets against the file size, reads the root's header, and hands the same TableSource
 * to ReadTree, which goes on from the position reached. Fields have to be read strictly in disk
 * order, because no record tells where the next one starts. An error ends the reading and a
 * warning does not; both are reported through OnMessage, while openFailure_ keeps the reason why a
 * volume did not open.
 */
#include "volume/R3PakVolume.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "platform/IoError.h"
#include "volume/TableSource.h"

namespace zendrel {

namespace {

// A file's record with an empty name and comment.
constexpr std::uint64_t kSmallestFileRecord = kEntryHeaderSize + kFileBodySize + 2 * 4;

// Also closes the parenthesis that the callers' format strings leave open: "(0x00000001" becomes
// "(0x00000001 - "name")".
std::string EntrySuffix(const TR3PakEntry& entry) { return " - \"" + entry.Name + "\")"; }

}  // namespace

void TR3PakVolume::DoMessage(TR3PakMessageKind kind, const std::string& text) const {
    if (OnMessage) OnMessage(kind, text);
}

// Leaves openFailure_ as it is: Open sets the reason first and then returns through here.
void TR3PakVolume::Close() {
    root_.Clear();
    handle_.Reset();
}

void TR3PakVolume::Open(const std::string& fileName) {
    Close();
    header_ = {};
    fileName_ = fileName;

    std::int64_t fileSize = 0;
    try {
        handle_ = OpenSharedRead(fileName);
        fileSize = static_cast<std::int64_t>(FileSizeOf(handle_.Get(), fileName));
    } catch (const IoError& failure) {
        openFailure_ = failure.Reason();
        DoMessage(TR3PakMessageKind::mkError,
                  fmt::format("Failed to open the volume for read access! (0x{:08X})", failure.Error()));
        handle_.Reset();
        return;
    }
    // Every way out below without a volume is a fault of the file.
    openFailure_ = "the file is damaged";
    if (!ReadHeader(fileName, static_cast<std::uint64_t>(fileSize))) {
        // Has to come before Close, since it reads through the handle that is still open.
        if (!BeginsAsVolume(fileName)) openFailure_ = kNotAVolume;
        return Close();
    }

    const auto fileTable = static_cast<std::int64_t>(header_.FileTable);
    const auto comment = static_cast<std::int64_t>(header_.Comment);
    // Signed on purpose: an offset of 2^63 or more turns negative and fails this test. In a file
    // of 100 bytes the table may start from 48, right after the header, to 96, which leaves four
    // bytes to read.
    if (fileTable < kHeaderSize || fileTable > fileSize - 4) {
        DoMessage(TR3PakMessageKind::mkError,
                  fmt::format("Invalid file table offset! (0x{:016X})", std::uint64_t{header_.FileTable}));
        return Close();
    }
    if (comment <= fileTable) {
        DoMessage(TR3PakMessageKind::mkError,
                  fmt::format("Invalid comment offset! (0x{:016X})", std::uint64_t{header_.Comment}));
        return Close();
    }
    if (comment != fileSize - 4) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Header.Comment! (0x{:016X})", std::uint64_t{header_.Comment}));
    }

    TableSource source(handle_.Get(), fileName, header_.FileTable, static_cast<std::uint64_t>(fileSize));
    if (!ReadEntryHeader(source, root_)) {
        DoMessage(TR3PakMessageKind::mkError, "Failed to read the root entry header!");
        return Close();
    }
    if (!root_.IsDirectory()) {
        DoMessage(TR3PakMessageKind::mkError, "Root entry is not a directory!");
        return Close();
    }
    // From here on the volume counts as opened, whatever ReadTree meets. A damaged table is
    // reported by messages, and the handle and the part of the tree already read stay in place.
    openFailure_.clear();
    ReadTree(source);
}

// A text file, say, is no damaged volume: its first bytes are not the
// version and signature every volume starts with.
bool TR3PakVolume::BeginsAsVolume(const std::string& fileName) const {
    unsigned char start[8] = {};
    try {
        if (ReadAt(handle_.Get(), start, sizeof start, 0, fileName) < sizeof start) return false;
    } catch (const IoError&) {
        // A failed read says nothing about the kind of file, so the reason stays "the file is
        // damaged".
        return true;
    }
    return std::memcmp(start, "\0\0\0\0", 4) == 0 && std::memcmp(start + 4, kVolumeSignature, 4) == 0;
}

bool TR3PakVolume::ReadHeader(const std::string& fileName, std::uint64_t fileSize) {
    TableSource source(handle_.Get(), fileName, 0, fileSize);
    if (!ReadBuffer(source, &header_, kHeaderSize)) {
        DoMessage(TR3PakMessageKind::mkError, fmt::format("Failed to read the volume header! (0x{:08X})", lastError_));
        return false;
    }
    if (header_.Version != 0 || std::memcmp(header_.Signature, kVolumeSignature, 4) != 0) {
        std::uint32_t signature = 0;
        std::memcpy(&signature, header_.Signature, 4);
        DoMessage(TR3PakMessageKind::mkError,
                  fmt::format("Invalid volume signature! (0x{:08X}{:08X})", signature, std::uint32_t{header_.Version}));
        return false;
    }
    if (header_.Unknown1 != 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Header.Unknown1 (0x{:016X})", std::uint64_t{header_.Unknown1}));
    }
    if (header_.Unknown2 != kHeaderUnknown2) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Header.Unknown2 (0x{:016X})", std::uint64_t{header_.Unknown2}));
    }
    if (header_.Unknown3 != header_.FileTable) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Header.Unknown3 (0x{:016X})", std::uint64_t{header_.Unknown3}));
    }
    return true;
}

bool TR3PakVolume::ReadBuffer(TableSource& source, void* buffer, std::uint32_t count) const {
    int error = 0;
    const std::size_t delivered = source.Read(buffer, count, error);
    // Set on success too, so it describes the latest read only, and a caller that reports it must
    // do so before reading again. The callers' own messages follow the one from here and name what
    // was being read.
    lastError_ = error;
    if (delivered == count) return true;
    DoMessage(TR3PakMessageKind::mkError,
              fmt::format("Read only {} of {} requested bytes! (0x{:08X})", delivered, count, error));
    return false;
}

bool TR3PakVolume::ReadString(TableSource& source, std::string& text) const {
    text.clear();
    std::uint32_t length = 0;
    if (!ReadBuffer(source, &length, 4)) {
        DoMessage(TR3PakMessageKind::mkError, "Failed to read string length!");
        return false;
    }
    // An empty string is its length alone, without a terminator: four bytes on disk, where a
    // string of three characters takes 4 + 3 + 1 = 8. kSmallestFileRecord counts on this for its
    // name and comment.
    if (length == 0) return true;
    // A damaged length must not size a huge string: what the file cannot
    // hold is reported as the short read it would be.
    if (length > source.Remaining()) {
        DoMessage(TR3PakMessageKind::mkError,
                  fmt::format("Read only {} of {} requested bytes! (0x{:08X})", source.Remaining(), length, 0));
        DoMessage(TR3PakMessageKind::mkError, "Failed to read string data!");
        return false;
    }
    text.resize(length);
    if (!ReadBuffer(source, text.data(), length)) {
        DoMessage(TR3PakMessageKind::mkError, "Failed to read string data!");
        return false;
    }
    // The length does not include the terminator, so a length equal to all that remains passes the
    // test above and fails here.
    unsigned char terminator = 0;
    if (!ReadBuffer(source, &terminator, 1)) {
        DoMessage(TR3PakMessageKind::mkError, "Failed to read string terminator!");
        return false;
    }
    if (terminator != 0) {
        DoMessage(TR3PakMessageKind::mkError, fmt::format("Invalid string terminator! (#{})", terminator));
        return false;
    }
    return true;
}

bool TR3PakVolume::ReadEntryHeader(TableSource& source, TR3PakEntry& entry) const {
    TR3PakFileEntry record{};
    // Fills the record up to Offset only. Files and directories share this part, and its
    // Attributes decide which of the two bodies the caller has to read next.
    if (!ReadBuffer(source, &record, kEntryHeaderSize)) return false;
    entry.CreationTime = record.CreationTime;
    entry.LastAccessTime = record.LastAccessTime;
    entry.LastWriteTime = record.LastWriteTime;
    entry.Unknown0 = record.Unknown0;
    entry.Attributes = record.Attributes;
    return true;
}

bool TR3PakVolume::ReadDirectoryHead(TableSource& source, TR3PakEntry& entry, std::uint32_t& directoryCount) const {
    std::string name;
    // The count is that of the directory list, which follows at once. The count of the file list
    // comes after all those records and is read by ReadPendingDirectories.
    if (!ReadString(source, name) || !ReadBuffer(source, &directoryCount, 4)) return false;
    entry.Name = std::move(name);
    return true;
}

bool TR3PakVolume::ReadFileBody(TableSource& source, TR3PakEntry& entry) const {
    TR3PakFileEntry record{};
    std::string name;
    std::string comment;
    // Starts at Offset and fills the rest of the record: three 8-byte and two 4-byte fields make
    // the 32 bytes. The strings go to locals, so the entry stays unchanged unless all three reads
    // succeed.
    if (!ReadBuffer(source, &record.Offset, kFileBodySize) || !ReadString(source, name) ||
        !ReadString(source, comment)) {
        return false;
    }
    entry.Offset = record.Offset;
    entry.StoredSize = record.StoredSize;
    entry.Size = record.Size;
    entry.Name = std::move(name);
    entry.Comment = std::move(comment);

    if (record.Unknown1 != 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Entry.Unknown1 (0x{:08X}", std::uint32_t{record.Unknown1}) +
                      EntrySuffix(entry));
    }
    // IsCompressed looks at the sizes as well as the attribute, so the entry's fields must be set
    // by now. With the attribute set, 300 bytes stored for 500 expect 2, but 500 stored for 500
    // expect 0.
    const std::uint32_t expectedUnknown2 = entry.IsCompressed() ? kCompressedUnknown2 : 0;
    if (record.Unknown2 != expectedUnknown2) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Entry.Unknown2 (0x{:08X}", std::uint32_t{record.Unknown2}) +
                      EntrySuffix(entry));
    }
    CommonChecks(entry);
    return true;
}

// Warns only, and needs Name set, as the messages quote it. For a directory it runs once both of
// its lists are read, so its warnings come after those of its content.
void TR3PakVolume::CommonChecks(const TR3PakEntry& entry) const {
    if (entry.Unknown0 != 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unexpected value in Entry.Unknown0 (0x{:016X}", entry.Unknown0) + EntrySuffix(entry));
    }
    if ((entry.Attributes & AttrVirtual) == 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Attribute \"virtual\" not set (0x{:08X}", entry.Attributes) + EntrySuffix(entry));
    }
    // For example, 0x00020040 is reported, because 0x40 is not in the mask.
    if ((entry.Attributes & ~AttrAcceptedMask) != 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Unsupported flags in attributes (0x{:08X}", entry.Attributes) + EntrySuffix(entry));
    }
    if ((entry.Attributes & AttrCompressed) != 0 && (entry.Attributes & AttrNoCompression) != 0) {
        DoMessage(TR3PakMessageKind::mkWarning,
                  fmt::format("Attributes \"compressed\" and \"no compression\" set (0x{:08X}", entry.Attributes) +
                      EntrySuffix(entry));
    }
}

// Reads the body of the root and everything below it. A directory is added to
// its parent only once its whole subtree has been read; any failure drops the
// directories still being read and ends the reading. Pending directories live
// on an explicit stack, so no nesting depth can exhaust the machine stack.
struct TR3PakVolume::PendingDirectory {
    TR3PakEntry Entry;
    // Records left in the current list: first the directory list, then, once InFileList is set,
    // the file list.
    std::uint32_t Remaining;
    bool InFileList;
};

bool TR3PakVolume::ReadTree(TableSource& source) {
    std::uint32_t count = 0;
    if (!ReadDirectoryHead(source, root_, count)) return false;
    std::vector<PendingDirectory> stack;
    stack.push_back({std::move(root_), count, false});
    const bool whole = ReadPendingDirectories(source, stack);
    // Done after a failure too, so the root keeps what was completed. The front element is still
    // there because ReadPendingDirectories returns before it would pop the root.
    root_ = std::move(stack.front().Entry);
    return whole;
}

// Each turn handles one record, one file count or one finished directory. For a root holding
// directory D with file f: D is pushed, its file count of 1 is read, f is added to D, D is added
// to the root, and only then is the root's own file count read.
bool TR3PakVolume::ReadPendingDirectories(TableSource& source, std::vector<PendingDirectory>& stack) const {
    std::uint32_t count = 0;
    // How many directories on the stack have begun their file list. In a sound table it is at most
    // 1, as a directory's subdirectories are finished before its files start.
    std::size_t inFileLists = 0;
    while (true) {
        // This reference dies with the next push or pop on the stack, so nothing may use it after
        // either.
        auto& top = stack.back();
        if (top.Remaining > 0) {
            // Counted off before the record is read, since a subdirectory pushed below takes over
            // the loop until it is finished.
            --top.Remaining;
            TR3PakEntry child;
            if (!ReadEntryHeader(source, child)) return false;
            // The attribute decides, not the list the record stands in.
            if (child.IsDirectory()) {
                if (!ReadDirectoryHead(source, child, count)) return false;
                stack.push_back({std::move(child), count, false});
            } else {
                if (!ReadFileBody(source, child)) return false;
                top.Entry.Add(std::move(child));
            }
        } else if (!top.InFileList) {
            if (!ReadBuffer(source, &top.Remaining, 4)) return false;
            top.InFileList = true;
            // Room for the files at once, for one list at a time: a damaged
            // count gets no more than the rest of the file could hold, and
            // the lists of directories whose records stand among files (only
            // a damaged table has them) grow as they are read.
            if (++inFileLists == 1) {
                // With 7600 bytes left, at most 100 records of 76 bytes fit, so a count of four
                // billion still reserves room for 100. The subdirectories already added share the
                // same block, and Reserve takes a total, hence the Count() in the sum.
                const std::uint64_t fit = source.Remaining() / kSmallestFileRecord;
                top.Entry.Reserve(static_cast<std::size_t>(top.Entry.Count()) +
                                  static_cast<std::size_t>(std::min<std::uint64_t>(top.Remaining, fit)));
            }
        } else {
            CommonChecks(top.Entry);
            // Lets the next directory that reaches its file list reserve again.
            --inFileLists;
            if (stack.size() == 1) return true;
            // Moved out first, because popping the stack destroys the element it lives in.
            TR3PakEntry finished = std::move(top.Entry);
            stack.pop_back();
            stack.back().Entry.Add(std::move(finished));
        }
    }
}

}  // namespace zendrel
