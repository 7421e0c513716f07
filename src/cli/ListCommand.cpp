#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/LongListing.h"
#include "cli/PatternOptions.h"
#include "platform/ControlEscape.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class ListCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        auto* longFlag = subcommand.add_flag("--long,-l", long_, "Attributes, size, stored size, time and name");
        subcommand.add_flag("--json", json_, "One JSON array of every entry's fields")->excludes(longFlag);
        patterns_.Register(subcommand, "Only entries matching this pattern");
        subcommand.footer(LongListing::AttributeLettersHelp() + "\n" + subcommand.get_footer());
    }

    // A partial tree, what the reader kept after a fault below the root, is
    // listed; a volume that did not open lists nothing.
    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stderr);
        volume.Open(volumePath_);
        const bool opened = context.CheckOpened(volume, volumePath_);

        const CodePage& codes = context.Codes();
        EntryPatterns patterns = patterns_.Make();
        const auto eachSelected = [&](auto&& visit) {
            WalkPreOrder(volume.Root(), [&](const TR3PakEntry& entry) {
                std::string name = codes.ToUtf8Lossy(entry.Name);
                if (patterns.Selects(name)) visit(entry, name);
            });
        };
        if (json_) {
            nlohmann::ordered_json entries = nlohmann::ordered_json::array();
            if (opened) {
                eachSelected([&](const TR3PakEntry& entry, const std::string&) {
                    entries.push_back(EntryToJson(entry, codes));
                });
            }
            PrintJson(entries);
        } else if (opened) {
            std::string out;
            LongListing listing;
            if (long_) out += LongListing::Header();
            eachSelected([&](const TR3PakEntry& entry, const std::string& name) {
                const std::string shown = EscapeControls(name);
                out += long_ ? listing.Line(entry, shown) : shown + '\n';
                if (out.size() >= (1 << 16)) Flush(out);
            });
            if (long_) out += listing.Totals();
            Flush(out);
        }
        if (opened) ReportUnmatched(patterns, context);
        return context.FinishOutput();
    }

private:
    static void Flush(std::string& out) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }

    std::string volumePath_;
    bool long_ = false;
    bool json_ = false;
    PatternOptions patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }

}  // namespace zendrel::cli
