/*
 * Remembers for each target path the presence last recorded; a path without a record gives
 * nullopt, which differs from a recorded false.
 */
#include "extract/DryRunTree.h"

namespace zendrel {

std::optional<bool> DryRunTree::Present(const std::string& target) const {
    const auto found = present_.find(target);
    if (found == present_.end()) return std::nullopt;
    return found->second;
}

void DryRunTree::Record(const std::string& target, bool present) { present_[target] = present; }

}  // namespace zendrel
