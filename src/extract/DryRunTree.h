// What the entries of a dry run so far would have left at their targets, so
// that each later entry sees the tree a real run would have made by then:
// a file written and then marked deleted is gone, a deletion finds the file
// an earlier entry wrote.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace zendrel {

class DryRunTree {
public:
    // Whether an earlier entry left a file at Target; nothing when none touched it.
    std::optional<bool> Present(const std::string& target) const;
    void Record(const std::string& target, bool present);

private:
    std::unordered_map<std::string, bool> present_;
};

}  // namespace zendrel
