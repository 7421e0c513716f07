#include "platform/ReplacingFile.h"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/TemporaryName.h"
#include "platform/windows/OpenAt.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsPath.h"

namespace zendrel {

namespace {

// FileRenameInformation, which winternl.h does not name; its record is FILE_RENAME_INFO's.
constexpr auto kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);

std::size_t LastSeparator(const std::string& target) { return target.find_last_of("/\\"); }

std::string FolderPathOf(const std::string& target) {
    const std::size_t separator = LastSeparator(target);
    if (separator == std::string::npos) return ".";
    // "C:\a.pak" lies in "C:\", not in the drive's current folder "C:".
    if (separator == 0 || (separator == 2 && target[1] == ':')) return target.substr(0, separator + 1);
    return target.substr(0, separator);
}

std::string NameIn(const std::string& target) {
    const std::size_t separator = LastSeparator(target);
    return separator == std::string::npos ? target : target.substr(separator + 1);
}

std::shared_ptr<const FileHandle> OpenFolderOf(const std::string& target) {
    FileHandle handle = OpenFolder(FolderPathOf(target));
    if (!handle.IsValid()) throw IoError(target, "cannot create", errno);
    return std::make_shared<const FileHandle>(std::move(handle));
}

// Gives File the name Name in Folder, over what stands there or not: the
// folder as it is open, whatever has become of its path.
bool RenameInto(HANDLE file, HANDLE folder, const std::string& name, bool replace) {
    const std::optional<std::wstring> wide = WideOf(name);
    if (!wide) {
        errno = EINVAL;
        return false;
    }
    const std::size_t bytes = wide->size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<DWORD>(bytes);
    std::copy(wide->begin(), wide->end(), rename->FileName);
    // Natively: the Win32 call refuses a folder to rename into on Wine.
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(file, &io, rename, static_cast<ULONG>(buffer.size()),
                                                 kFileRenameInformation);
    if (status >= 0) return true;
    errno = ErrnoOfStatus(status);
    return false;
}

// Sets the read-only bit of the file at Name as asked; whether it had it.
bool ChangeReadOnly(HANDLE folder, const std::string& name, bool readOnly, const std::string& target) {
    const FileHandle file(
        OpenAt(folder, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, FILE_OPEN).Handle);
    if (!file.IsValid()) return false;
    const FileStatus status = StatusOf(file.Get());
    if (status.Kind != FileKind::Regular || (status.Permissions == 0444) == readOnly) return false;
    SetPermissions(file.Get(), readOnly ? 0444 : 0666, target);
    return true;
}

[[noreturn]] void ThrowInUse(const std::string& target) {
    throw IoError(target, "cannot create", EAGAIN, "file is in use");
}

// A target held open without sharing its deletion (as this program's readers
// and writers hold theirs) cannot be renamed over. What stands there, opened,
// and whether anything does.
struct Standing {
    FileHandle File;
    bool Exists = false;
};
Standing OpenUnlessInUse(NativeFile folder, const std::string& name, const std::string& target) {
    const OpenedAt existing = OpenAt(folder, name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN);
    if (existing.Handle != INVALID_HANDLE_VALUE) return {FileHandle(existing.Handle), true};
    if (existing.Error == EAGAIN) ThrowInUse(target);
    return {FileHandle(), existing.Error != ENOENT && existing.Error != ENOTDIR && existing.Error != EINVAL};
}

}  // namespace

// Windows has no mask of permissions for new files.
unsigned ProcessUmask() { return 0; }

// A folder is never replaced by a file.
bool RefuseUnreplaceableTarget(NativeFile folder, const std::string& name, const std::string& target) {
    const Standing standing = OpenUnlessInUse(folder, name, target);
    if (standing.File.IsValid() && StatusOf(standing.File.Get()).Kind == FileKind::Directory) {
        throw IoError(target, "cannot create", EISDIR);
    }
    return standing.Exists;
}

void RefuseUnreplaceableTarget(const std::string& target) {
    const FileHandle folder = OpenFolder(FolderPathOf(target));
    if (folder.IsValid()) RefuseUnreplaceableTarget(folder.Get(), NameIn(target), target);
}

ReplacingFile::ReplacingFile(std::string target, Flush flush, Permissions permissions)
    : folder_(OpenFolderOf(target)),
      name_(NameIn(target)),
      target_(std::move(target)),
      flush_(flush),
      permissions_(permissions) {
    Create();
}

ReplacingFile::ReplacingFile(std::shared_ptr<const FileHandle> folder, std::string name, std::string target,
                             Flush flush, Earlier earlier)
    : folder_(std::move(folder)), name_(std::move(name)), target_(std::move(target)), flush_(flush), earlier_(earlier) {
    Create();
}

// Windows has no files without a name: the content is written under a
// temporary name beside the target, and the open file is renamed in the end.
void ReplacingFile::Create() {
    if (name_.empty() || name_ == "." || name_ == "..") throw IoError(target_, "cannot create", EISDIR);
    // A folder at the target is left to Commit, which keeps it or refuses it, as on Linux.
    OpenUnlessInUse(folder_->Get(), name_, target_);
    CreateNamedTemporary();
}

// Removed through its own handle; the read-only bit would refuse that.
ReplacingFile::~ReplacingFile() {
    if (committed_ || !temporary_.IsValid()) return;
    try {
        SetPermissions(temporary_.Get(), 0666, target_);
    } catch (const IoError&) {
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(temporary_.Get(), FileDispositionInfo, &disposition, sizeof disposition);
}

// Kept open to the end, with the right to rename and delete it, so that
// what is put in place is this file and no other of that name.
void ReplacingFile::CreateNamedTemporary() {
    for (;;) {
        std::string name = NextTemporaryName(name_);
        const OpenedAt created = OpenAt(folder_->Get(), name, GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE);
        if (created.Handle != INVALID_HANDLE_VALUE) {
            temporary_ = FileHandle(created.Handle);
            temporaryName_ = std::move(name);
            return;
        }
        if (created.Error != EEXIST) throw IoError(target_, "cannot create", created.Error);
    }
}

// A volume rebuilt in place stays read-only when it was.
void ReplacingFile::TakePermissionsOfTarget() {
    const FileStatus existing = StatusAt(folder_->Get(), name_);
    if (existing.Kind != FileKind::Regular) return;
    SetPermissions(temporary_.Get(), existing.Permissions, target_);
}

void ReplacingFile::Complete(unsigned removedPermissions) {
    if ((removedPermissions & 0222) == 0222) SetPermissions(temporary_.Get(), 0444, target_);
    if (permissions_ == Permissions::KeepExisting) TakePermissionsOfTarget();
    if (flush_ == Flush::BeforeRename && !::FlushFileBuffers(temporary_.Get())) {
        throw IoError(target_, "cannot write", LastErrno());
    }
    completed_ = true;
}

void ReplacingFile::CheckTargetAhead() { targetSeen_ = RefuseUnreplaceableTarget(folder_->Get(), name_, target_); }

ReplacingFile::Outcome ReplacingFile::Commit(Existing existing) {
    if (!completed_) Complete();
    const Outcome outcome = existing == Existing::Keep ? PlaceNamedUnlessExists() : ReplaceTarget();
    committed_ = outcome != Outcome::KeptExisting;
    if (committed_) temporary_.Reset();
    return outcome;
}

// A rename that does not replace fails when anything stands at the target,
// so the test and the placing are one step.
ReplacingFile::Outcome ReplacingFile::PlaceNamedUnlessExists() {
    if (RenameInto(temporary_.Get(), folder_->Get(), name_, false)) return Outcome::Created;
    if (errno == EEXIST) return Outcome::KeptExisting;
    throw IoError(target_, "cannot create", errno);
}

// A read-only target is replaced as on Linux, where the bit guards only the
// content: it is cleared for the rename, and given back should that fail.
// No handle of it stays open meanwhile, since that would refuse the rename.
ReplacingFile::Outcome ReplacingFile::ReplaceTarget() {
    const bool existed = StatusAt(folder_->Get(), name_).Kind != FileKind::Missing;
    const bool wasReadOnly = existed && ChangeReadOnly(folder_->Get(), name_, false, target_);
    if (RenameInto(temporary_.Get(), folder_->Get(), name_, true)) return existed ? Outcome::Replaced : Outcome::Created;
    const int error = errno;
    if (wasReadOnly) {
        try {
            ChangeReadOnly(folder_->Get(), name_, true, target_);
        } catch (const IoError&) {
        }
    }
    // Refused because someone opened it, or made it a folder, meanwhile.
    if (error == EACCES || error == EAGAIN) RefuseUnreplaceableTarget(folder_->Get(), name_, target_);
    throw IoError(target_, "cannot create", error);
}

}  // namespace zendrel
