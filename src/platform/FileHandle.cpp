/*
 * Passes ownership of a file between handles, leaving the source empty.
 */
#include "platform/FileHandle.h"

namespace zendrel {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this, self-assignment would Reset the file it should keep.
    if (this != &other) {
        Reset();
        file_ = other.Release();
    }
    return *this;
}

NativeFile FileHandle::Release() {
    const NativeFile file = file_;
    file_ = kNoFile;
    return file;
}

}  // namespace zendrel
