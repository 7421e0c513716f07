// To many programs "-" is standard input or output. No operand of r3pak
// gives it that meaning, and taken as a file named "-" it would surprise
// whoever typed it: "list -" would not find it, "create -o -" would write it.
// So a "-" is refused with what to write instead.
#pragma once

#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

// Leaves the parse; main tells it as "r3pak: WHAT" (a usage error).
class DashRefused : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// For an operand or option naming What ("a volume"), a Kind of file
// ("file"): throws DashRefused for "-", also as a volume of a chain
// (a.pak+-) where Chains.
//   "- is not a volume: name a file (./- for a file named -)"
CLI::Validator RefusesDash(const std::string& what, const std::string& kind, bool chains = false);

}  // namespace zendrel::cli
