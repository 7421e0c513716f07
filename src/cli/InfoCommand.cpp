/*
 * Prints the header fields and entry counts of each volume given. Run opens the volumes as a chain
 * but treats each by itself: CountVolume walks that volume's own tree, and the result goes with
 * the header to PrintText or ToJson. Text is printed volume by volume, while JSON objects are
 * gathered and printed once at the end, since their number decides between an object and an array.
 */
#include <memory>
#include <string>

#include <fmt/format.h>

#include "cli/ChainOperands.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "platform/ControlEscape.h"
#include "volume/EntryWalk.h"
#include "volume/PatchNames.h"

namespace zendrel::cli {

namespace {

// A patch's deletion marks are no files of its own: counted apart.
struct VolumeTotals {
    // Told from the volume's name, not from its content.
    bool Patch = false;
    EntryTotals Entries;
    std::int64_t Deletions = 0;
};

// Walks the tree twice: CountEntries for the totals, then once more for the deletion marks.
VolumeTotals CountVolume(const std::string& path, const TR3PakEntry& root) {
    VolumeTotals totals;
    // Patch numbers begin at 0, so a.p00 is a patch too; a negative number means a base.
    totals.Patch = SplitVolumeName(path).Patch >= 0;
    totals.Entries = CountEntries(root);
    WalkPreOrder(root, [&totals](const TR3PakEntry& entry) {
        // Marked directories are passed over, since the count is taken off the files below.
        if (!entry.IsDirectory() && entry.IsDeleted()) ++totals.Deletions;
    });
    // The marks were counted as files above: 7 files with 2 marks among them become 5 files and 2
    // deletions.
    totals.Entries.Files -= static_cast<std::int32_t>(totals.Deletions);
    return totals;
}

class InfoCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "A volume; several, or a chain (a.pak+a.p00): each in turn", true);
        subcommand.add_flag("--json", json_, "One JSON object with the same fields; of several volumes, an array");
    }

    int Run(CliContext& context) override {
        const std::unique_ptr<VolumeChain> chain = OpenChain(volumes_.Volumes(), context);
        // Nothing is printed without a chain, not even an empty JSON array; the exit status comes
        // from what the context has recorded.
        if (!chain) return context.Status();
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        for (std::size_t volume = 0; volume < chain->Count(); ++volume) {
            const std::string& path = chain->PathOf(volume);
            const TR3PakFileHeader& header = chain->VolumeAt(volume).Header();
            const VolumeTotals totals = CountVolume(path, chain->RootOf(volume));
            if (json_) {
                objects.push_back(ToJson(header, totals));
                // The path is added when there are several volumes to tell apart; the object of a
                // single volume has no such field.
                if (chain->Count() > 1) objects.back()["volume"] = path;
                continue;
            }
            // A blank line goes before each volume but the first. The path is escaped, since a
            // file name may hold control characters that would act on the terminal.
            if (chain->Count() > 1) PrintOut(fmt::format("{}Volume:      {}\n", volume > 0 ? "\n" : "", EscapeControls(path)));
            PrintText(header, totals);
        }
        // A single volume gives its bare object, several give the array. front() relies on the
        // chain holding at least one volume.
        if (json_) PrintJson(chain->Count() > 1 ? objects : objects.front());
        return context.FinishOutput();
    }

private:
    static void PrintText(const TR3PakFileHeader& header, const VolumeTotals& totals) {
        PrintOut(fmt::format("Kind:        {}\n", totals.Patch ? "patch" : "base"));
        // The braces make a plain value of the named width and do not compile if the field would
        // be narrowed.
        PrintOut(fmt::format("Version:     {}\n", std::uint32_t{header.Version}));
        // The length is given, so the signature needs no terminating zero, and a zero byte within
        // it is kept.
        PrintOut(fmt::format("Signature:   {}\n", std::string(header.Signature, sizeof header.Signature)));
        PrintOut(fmt::format("Unknown1:    0x{:016X}\n", std::uint64_t{header.Unknown1}));
        PrintOut(fmt::format("Unknown2:    0x{:016X}\n", std::uint64_t{header.Unknown2}));
        PrintOut(fmt::format("Unknown3:    0x{:016X}\n", std::uint64_t{header.Unknown3}));
        PrintOut(fmt::format("FileTable:   0x{:016X}\n", std::uint64_t{header.FileTable}));
        PrintOut(fmt::format("Comment:     0x{:016X}\n", std::uint64_t{header.Comment}));
        PrintOut(fmt::format("Directories: {}\n", totals.Entries.Directories));
        PrintOut(fmt::format("Files:       {}\n", totals.Entries.Files));
        PrintOut(fmt::format("Deletions:   {}\n", totals.Deletions));
        PrintOut(fmt::format("Bytes:       {}\n", totals.Entries.Bytes));
    }

    // The Unknown fields as hexadecimal text, as the text output has them:
    // Unknown2 needs more digits than a double holds.
    static nlohmann::ordered_json ToJson(const TR3PakFileHeader& header, const VolumeTotals& totals) {
        // Padded to 16 digits as in the text output: 31 becomes 0x000000000000001F.
        const auto hex = [](std::uint64_t value) { return fmt::format("0x{:016X}", value); };
        // An ordered_json keeps the fields in the order written here. The file table and comment
        // are numbers, though the text output shows them in hexadecimal.
        return {
            {"kind", totals.Patch ? "patch" : "base"},
            {"version", std::uint32_t{header.Version}},
            {"signature", std::string(header.Signature, sizeof header.Signature)},
            {"unknown1", hex(header.Unknown1)},
            {"unknown2", hex(header.Unknown2)},
            {"unknown3", hex(header.Unknown3)},
            {"file_table", std::uint64_t{header.FileTable}},
            {"comment", std::uint64_t{header.Comment}},
            {"directories", totals.Entries.Directories},
            {"files", totals.Entries.Files},
            {"deletions", totals.Deletions},
            {"bytes", totals.Entries.Bytes},
        };
    }

    ChainOperands volumes_;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() { return std::make_unique<InfoCommand>(); }

}  // namespace zendrel::cli
