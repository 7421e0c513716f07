// Small files of a FolderView read before anyone asks for them, on a thread
// of their own, and handed on whole: a program that lists a folder and then
// reads its files one by one (find, grep -r, diff -r) finds them already
// where it reads from. Each file is read ahead at most once; one that cannot
// be read is left to its reader, who then gets the error.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "extract/FolderView.h"

namespace zendrel {

class ReadAhead {
public:
    // Larger files are read as they are asked for: ahead they would cost
    // more than the wait they spare.
    static constexpr std::uint64_t kLargestFile = 128 << 10;

    // Called on the read-ahead's thread with each file's whole content.
    using Store = std::function<void(FolderView::Node file, const std::vector<unsigned char>& content)>;

    ReadAhead(FolderView& view, Store store);
    // Waits for the file being read, if any; the rest of the queue is dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The files among Nodes, in that order, once each: folders, empty files
    // and those over kLargestFile are passed over.
    void Queue(const std::vector<FolderView::Node>& nodes);
    // File is being read by its reader: reading it ahead would be too late.
    void Taken(FolderView::Node file);

private:
    enum class State : unsigned char { None, Queued, Done };

    void Run();
    void ReadAndStore(FolderView::Node file, std::vector<unsigned char>& content);

    FolderView& view_;
    const Store store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<State> states_;  // by node
    std::deque<FolderView::Node> queue_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace zendrel
