// r3pak ends as soon as its command is done. A tree of millions of entries is
// then left to the system, which takes the whole process back at once, faster
// than freeing the entries one by one.
#pragma once

#include <memory>

namespace zendrel::cli {

// Keeps Object alive, still reachable, until the process ends.
void KeepUntilExit(std::shared_ptr<void> object);

template <typename T>
void KeepUntilExit(std::unique_ptr<T> object) {
    KeepUntilExit(std::shared_ptr<void>(std::move(object)));
}

}  // namespace zendrel::cli
