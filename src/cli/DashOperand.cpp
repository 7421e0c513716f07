/*
 * Builds a parser check that throws DashRefused for "-" and otherwise returns the empty string,
 * which CLI11 takes as valid.
 */
#include "cli/DashOperand.h"

#include "volume/ChainOrder.h"

namespace zendrel::cli {

CLI::Validator RefusesDash(const std::string& what, const std::string& kind, bool chains) {
    const std::string refusal = "- is not " + what + ": name a " + kind + " (./- for a " + kind + " named -)";
    return CLI::Validator(
        [refusal, chains](std::string& value) {
            bool dash = value == "-";
            if (chains) {
                // "a.pak+-" splits into "a.pak" and "-", and the second is refused.
                for (const std::string& volume : SplitChainOperand(value)) dash = dash || volume == "-";
            }
            if (dash) throw DashRefused(refusal);
            return std::string();
        },
        "");
}

}  // namespace zendrel::cli
