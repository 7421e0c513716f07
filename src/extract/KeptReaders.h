// Reads of a FolderView's files for a reader that opens nothing, such as a
// mount whose files the kernel opens on its own: the reader of a file is kept
// for the next read of it, so a file read front to back through a cursor
// inflates once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "extract/FolderView.h"

namespace zendrel {

class KeptReaders {
public:
    // Keeps up to Capacity readers, the least recently used leaving first.
    KeptReaders(FolderView& view, std::size_t capacity) : view_(view), capacity_(capacity) {}

    // As FolderView::Reader::Read of File; reads of one file at once each
    // get a reader of their own.
    std::size_t Read(FolderView::Node file, std::uint64_t offset, unsigned char* buffer, std::size_t length);

private:
    struct Kept {
        FolderView::Node File;
        std::unique_ptr<FolderView::Reader> Reader;
    };

    std::unique_ptr<FolderView::Reader> Take(FolderView::Node file);
    void Keep(FolderView::Node file, std::unique_ptr<FolderView::Reader> reader);

    FolderView& view_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::list<Kept> idle_;  // the most recently used first
};

}  // namespace zendrel
