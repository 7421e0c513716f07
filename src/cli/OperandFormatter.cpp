/*
 * Shows an operand whose name contains "..." exactly as named, in brackets if optional, and leaves
 * the others to CLI11's own formatter.
 */
#include "cli/OperandFormatter.h"

namespace zendrel::cli {

bool NamesItsRepetition(const std::string& operandName) { return operandName.find("...") != std::string::npos; }

std::string OperandFormatter::make_option_usage(const CLI::Option* option) const {
    const std::string& name = option->get_name();
    if (!NamesItsRepetition(name)) return CLI::Formatter::make_option_usage(option);
    return option->get_required() ? name : "[" + name + "]";
}

}  // namespace zendrel::cli
