#include <optional>
#include <string>

#include "cli/CheckReport.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "extract/VolumeData.h"
#include "platform/IoError.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class CheckCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        subcommand.add_flag("--data", data_, "Also read every block, inflating compressed ones");
        subcommand.add_flag("--json", json_, "One JSON object: each message with its kind, text and entry");
    }

    int Run(CliContext& context) override {
        TR3PakVolume volume;
        volume.OnMessage = [this, &context](TR3PakMessageKind kind, const std::string& text) {
            Deliver(kind, text, context);
        };
        volume.Open(volumePath_);
        const bool opened = context.CheckOpened(volume, volumePath_);
        if (opened && data_) CheckData(volume.Root(), context);
        if (json_) PrintJson(report_.ToJson(volumePath_, opened && data_, context.Status()));
        return context.FinishOutput();
    }

private:
    // Text and EntryName are in the volume's code page, as the reader gives
    // them; the reader's own messages name their entry at their end.
    void Deliver(TR3PakMessageKind kind, const std::string& text, CliContext& context,
                 const std::optional<std::string>& entryName = std::nullopt) {
        if (!json_) return context.Report(kind, text, stdout);
        const CodePage& codes = context.Codes();
        report_.Add(kind, codes.ToUtf8Lossy(text),
                    entryName ? std::optional<std::string>(codes.ToUtf8Lossy(*entryName)) : std::nullopt);
        if (kind == TR3PakMessageKind::mkError) context.NoteError();
        if (kind == TR3PakMessageKind::mkWarning) context.NoteWarning();
    }

    // Every block is read as an extraction would read it; a damaged one is
    // reported and the check goes on with the next.
    void CheckData(const TR3PakEntry& root, CliContext& context) {
        VolumeData data(volumePath_);
        const VolumeData::Sink discard = [](const unsigned char*, std::size_t) {};
        WalkPreOrder(root, [&](const TR3PakEntry& entry) {
            if (entry.IsDirectory() || entry.IsDeleted()) return;
            try {
                data.ReadContent(entry, discard);
                if (data.IsStreamReadAsStored(entry)) {
                    Deliver(TR3PakMessageKind::mkWarning,
                            "Data block is a zlib stream of the file's size, but reads as stored data - \"" +
                                entry.Name + "\"",
                            context, entry.Name);
                }
            } catch (const DataError& error) {
                Deliver(TR3PakMessageKind::mkError, DamagedDataMessage(error.what(), entry.Name), context, entry.Name);
            }
        });
    }

    std::string volumePath_;
    bool data_ = false;
    bool json_ = false;
    CheckReport report_;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace zendrel::cli
