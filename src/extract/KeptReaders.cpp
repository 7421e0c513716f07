/*
 * Serves each read with a reader taken out of the idle list, or a new one, and puts it back at the
 * front afterwards. While a read runs, its reader belongs to that call alone, so the mutex guards
 * only the list and slow reads do not wait for each other here.
 */
#include "extract/KeptReaders.h"

#include <algorithm>

namespace zendrel {

std::size_t KeptReaders::Read(FolderView::Node file, std::uint64_t offset, unsigned char* buffer, std::size_t length) {
    std::unique_ptr<FolderView::Reader> reader = Take(file);
    // A reader that failed goes: its next read would start over anyway.
    const std::size_t got = reader->Read(offset, buffer, length);
    Keep(file, std::move(reader));
    return got;
}

std::unique_ptr<FolderView::Reader> KeptReaders::Take(FolderView::Node file) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found =
            std::find_if(idle_.begin(), idle_.end(), [file](const Kept& kept) { return kept.File == file; });
        if (found != idle_.end()) {
            std::unique_ptr<FolderView::Reader> reader = std::move(found->Reader);
            idle_.erase(found);
            return reader;
        }
    }
    return std::make_unique<FolderView::Reader>(view_, file);
}

void KeptReaders::Keep(FolderView::Node file, std::unique_ptr<FolderView::Reader> reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_front({file, std::move(reader)});
    // The list is in order of return, so the last is the one idle longest. With a capacity of 0
    // that is the reader just added.
    if (idle_.size() > capacity_) idle_.pop_back();
}

}  // namespace zendrel
