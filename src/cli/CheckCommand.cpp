#include <string>

#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/StopSignal.h"
#include "extract/DataCheck.h"

namespace zendrel::cli {

namespace {

class CheckCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        subcommand.add_flag("--data", data_, "Also read every block, inflating compressed ones");
    }

    // Every block is read as an extraction would read it; a damaged one is
    // reported and the check goes on with the next.
    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stdout);
        volume.Open(volumePath_);
        if (context.CheckOpened(volume, volumePath_) && data_) {
            CatchStopSignals();
            CliSink sink(context, stdout);
            try {
                CheckVolumeData(volumePath_, volume.Root(), context.Codes(), sink);
            } catch (const OperationStopped& stop) {
                context.FinishOutput();
                return sink.ReportStopped(stop);
            }
        }
        return context.FinishOutput();
    }

private:
    std::string volumePath_;
    bool data_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace zendrel::cli
