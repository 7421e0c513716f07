// CLI11's help, but for an operand named for what repeats in it: "VOLUME...
// MOUNTPOINT" (the volumes, then one mount point) is shown as it is named,
// where CLI11 would mark the whole of it as repeating.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

bool NamesItsRepetition(const std::string& operandName);

class OperandFormatter : public CLI::Formatter {
public:
    std::string make_option_usage(const CLI::Option* option) const override;
};

}  // namespace zendrel::cli
