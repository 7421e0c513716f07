/*
 * Decides whether a file already in place can stand for an entry, and if so holds it open until it
 * is settled. Find goes from cheap to costly: status by name, status and lock of the opened file,
 * then a comparison of the bytes. StillAt and Settle work on what Find kept, so the name can be
 * checked again before the file is given its final attributes.
 */
#include "extract/UnchangedTarget.h"

#include <cstring>
#include <vector>

#include "platform/FileTime.h"
#include "platform/IoError.h"
#include "platform/ReplacingFile.h"

namespace zendrel {

namespace {

// An empty file takes none of the entry's times or attributes, and a time of
// 0 is none: the new file would have the present moment there instead.
bool TakesWriteTime(const TR3PakEntry& entry) { return entry.Size > 0 && entry.LastWriteTime != 0; }
bool TakesAccessTime(const TR3PakEntry& entry) { return entry.Size > 0 && entry.LastAccessTime != 0; }

// A new file of another owner, or one that shares its content with another
// name, would be observably different from keeping this one.
bool MayBeUnchanged(const FileStatus& status, const TR3PakEntry& entry) {
    if (status.Kind != FileKind::Regular || status.Links != 1 || !status.OwnedByProcess || status.Size != entry.Size) {
        return false;
    }
    if (!TakesWriteTime(entry)) return true;
    // A time finer than 100 ns cannot equal an entry's, though LastWriteTime may look the same
    // once cut to FILETIME units.
    return !status.LastWriteFiner && status.LastWriteTime == entry.LastWriteTime;
}

// Thrown from the ReadContent callback to stop at the first difference, sparing the rest of the
// entry. A type of its own keeps it apart from real errors, which pass through SameContent.
struct Differs {};

bool SameContent(NativeFile fd, const std::string& name, const TR3PakEntry& entry, VolumeData& data) {
    std::vector<unsigned char> existing;
    std::uint64_t offset = 0;
    try {
        data.ReadContent(entry, [&](const unsigned char* bytes, std::size_t length) {
            existing.resize(length);
            // Fewer bytes than asked for mean the file ended early, for instance because it shrank
            // after its status was taken. That counts as a difference.
            if (ReadAt(fd, existing.data(), length, offset, name) != length ||
                std::memcmp(existing.data(), bytes, length) != 0) {
                throw Differs{};
            }
            offset += length;
        });
    } catch (const Differs&) {
        return false;
    }
    return true;
}

// With umask 022 this gives 0644, and 0444 for a read-only entry that has content.
unsigned NewFileMode(const TR3PakEntry& entry) {
    const unsigned removed = entry.Size > 0 && (entry.Attributes & AttrReadOnly) != 0 ? 0222 : 0;
    return 0666 & ~ProcessUmask() & ~removed;
}

}  // namespace

std::optional<UnchangedTarget> UnchangedTarget::Find(NativeFile folder, const std::string& name,
                                                     const TR3PakEntry& entry, VolumeData& data) {
    if (!MayBeUnchanged(StatusAt(folder, name), entry)) return std::nullopt;
    FileHandle file = OpenExistingAt(folder, name);
    if (!file.IsValid()) return std::nullopt;
    // Asked again of the open file, since another may have taken the name after the first check.
    // This status is the one kept for StillAt.
    const FileStatus status = StatusOf(file.Get());
    if (!MayBeUnchanged(status, entry) || IsLockedElsewhere(file.Get())) return std::nullopt;
    try {
        if (entry.Size > 0 && !SameContent(file.Get(), name, entry, data)) return std::nullopt;
    } catch (const IoError& error) {
        // SameContent reads the existing file under this name, so an error with it only means the
        // file cannot be kept. Errors naming something else come from the volume and must reach
        // the caller.
        if (error.FileName() != name) throw;
        return std::nullopt;
    }
    return UnchangedTarget(std::move(file), status);
}

bool UnchangedTarget::StillAt(NativeFile folder, const std::string& name) const {
    const FileStatus now = StatusAt(folder, name);
    // The open handle keeps the inode from being reused, so equal numbers mean the same file.
    return now.Kind != FileKind::Missing && now.Device == status_.Device && now.Inode == status_.Inode;
}

// Works through the handle, so it changes the file that was compared, whatever now stands at the
// name.
void UnchangedTarget::Settle(const TR3PakEntry& entry, const std::string& target) const {
    const unsigned mode = NewFileMode(entry);
    if (status_.Permissions != mode) SetPermissions(file_.Get(), mode, target);
    // The write time is equal already, or the present moment.
    SetFileTimes(file_.Get(), TakesAccessTime(entry) ? NewTime::AtOrKeep(entry.LastAccessTime) : NewTime::Now(),
                 TakesWriteTime(entry) ? NewTime::Keep() : NewTime::Now(), target,
                 entry.Size > 0 ? NewTime::AtOrKeep(entry.CreationTime) : NewTime::Keep());
    if (entry.Size > 0) SetSystemAttributes(file_.Get(), entry.Attributes, target);
}

}  // namespace zendrel
