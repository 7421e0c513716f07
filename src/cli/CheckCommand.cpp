#include <string>

#include "cli/Command.h"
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
    }

    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stdout);
        volume.Open(volumePath_);
        if (context.CheckOpened(volume, volumePath_) && data_) CheckData(volume.Root(), context);
        return context.FinishOutput();
    }

private:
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
                    context.Report(TR3PakMessageKind::mkWarning,
                                   "Data block is a zlib stream of the file's size, but reads as stored data - \"" +
                                       entry.Name + "\"",
                                   stdout);
                }
            } catch (const DataError& error) {
                context.Report(TR3PakMessageKind::mkError,
                               std::string("Damaged data (") + error.what() + " - \"" + entry.Name + "\")", stdout);
            }
        });
    }

    std::string volumePath_;
    bool data_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace zendrel::cli
