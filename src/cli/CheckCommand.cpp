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
        if (data_ && volume.IsOpen()) CheckData(volume.Root(), context);
        if (json_) PrintJson(report_.ToJson(volumePath_, data_ && volume.IsOpen(), context.Status()));
        return context.Status();
    }

private:
    // Text is in the volume's code page, as the reader gives it.
    void Deliver(TR3PakMessageKind kind, const std::string& text, CliContext& context) {
        if (!json_) return context.Report(kind, text, stdout);
        report_.Add(kind, context.Codes().ToUtf8Lossy(text));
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
            } catch (const DataError& error) {
                Deliver(TR3PakMessageKind::mkError, DamagedDataMessage(error.what(), entry.Name), context);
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
