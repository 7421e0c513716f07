#include "cli/KeptUntilExit.h"

#include <vector>

namespace zendrel::cli {

void KeepUntilExit(std::shared_ptr<void> object) {
    // Never destroyed: no destructor runs at exit.
    static auto* const kept = new std::vector<std::shared_ptr<void>>;
    kept->push_back(std::move(object));
}

}  // namespace zendrel::cli
