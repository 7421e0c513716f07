/*
 * Prints a volume's header fields and the totals of its entry tree, as aligned text or as one JSON
 * object. Run opens the volume, counts its entries and then writes one of the two forms. Each form
 * names its fields itself, so a field added to one does not appear in the other.
 */
#include <string>

#include <fmt/format.h>

#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class InfoCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        subcommand.add_flag("--json", json_, "One JSON object with the same fields");
    }

    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stderr);
        volume.Open(volumePath_);
        // Header and Root are read only past this check. On failure no fields are printed, not
        // even an empty JSON object.
        if (!context.CheckOpened(volume, volumePath_)) return context.Status();

        const TR3PakFileHeader& header = volume.Header();
        const EntryTotals totals = CountEntries(volume.Root());
        if (json_) {
            PrintJson(ToJson(header, totals));
            return context.FinishOutput();
        }
        // The braces copy the field into a plain integer, so fmt gets a value and not a reference
        // into the header, and a narrowing field type would not compile.
        PrintOut(fmt::format("Version:     {}\n", std::uint32_t{header.Version}));
        // The length is given because a fixed array need not end in a zero byte.
        PrintOut(fmt::format("Signature:   {}\n", std::string(header.Signature, sizeof header.Signature)));
        PrintOut(fmt::format("Unknown1:    0x{:016X}\n", std::uint64_t{header.Unknown1}));
        PrintOut(fmt::format("Unknown2:    0x{:016X}\n", std::uint64_t{header.Unknown2}));
        PrintOut(fmt::format("Unknown3:    0x{:016X}\n", std::uint64_t{header.Unknown3}));
        PrintOut(fmt::format("FileTable:   0x{:016X}\n", std::uint64_t{header.FileTable}));
        PrintOut(fmt::format("Comment:     0x{:016X}\n", std::uint64_t{header.Comment}));
        PrintOut(fmt::format("Directories: {}\n", totals.Directories));
        PrintOut(fmt::format("Files:       {}\n", totals.Files));
        PrintOut(fmt::format("Bytes:       {}\n", totals.Bytes));
        return context.FinishOutput();
    }

private:
    // The Unknown fields as hexadecimal text, as the text output has them:
    // Unknown2 needs more digits than a double holds.
    static nlohmann::ordered_json ToJson(const TR3PakFileHeader& header, const EntryTotals& totals) {
        const auto hex = [](std::uint64_t value) { return fmt::format("0x{:016X}", value); };
        // Each pair starts with a string, so nlohmann builds an object, and ordered_json keeps
        // this order. The file_table and comment fields are numbers here but hexadecimal in the
        // text form.
        return {
            {"version", std::uint32_t{header.Version}},
            {"signature", std::string(header.Signature, sizeof header.Signature)},
            {"unknown1", hex(header.Unknown1)},
            {"unknown2", hex(header.Unknown2)},
            {"unknown3", hex(header.Unknown3)},
            {"file_table", std::uint64_t{header.FileTable}},
            {"comment", std::uint64_t{header.Comment}},
            {"directories", totals.Directories},
            {"files", totals.Files},
            {"bytes", totals.Bytes},
        };
    }

    std::string volumePath_;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() { return std::make_unique<InfoCommand>(); }

}  // namespace zendrel::cli
