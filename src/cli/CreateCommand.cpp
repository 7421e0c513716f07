#include <csignal>
#include <cstdio>
#include <string>

#include "builder/VolumeBuild.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/StopSignal.h"
#include "platform/ControlEscape.h"

namespace zendrel::cli {

namespace {

class CreateCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("FOLDER", folder_, "The folder to pack")->required();
        subcommand.add_option("-o,--output", volumePath_, "The volume to write")->required();
        subcommand.add_flag("--no-compression", options_.NoCompression, "Store every file raw");
        subcommand.add_flag("--no-comments", options_.NoComments, "Leave out each file's path on disk");
    }

    // The name lines are for whoever watches: a reader that went away or a
    // full disk behind standard output neither stops nor fails the build.
    int Run(CliContext& context) override {
        CatchStopSignals();
        CliSink sink(context, stderr);
        if (!context.Quiet()) {
            std::signal(SIGPIPE, SIG_IGN);
            sink.OnEntry = [&context](const std::string& name) {
                if (std::ferror(stdout) != 0) return;
                const std::string line = EscapeControls(context.Codes().ToUtf8Lossy(name)) + '\n';
                std::fwrite(line.data(), 1, line.size(), stdout);
            };
        }
        try {
            BuildVolumeFromFolder(folder_, volumePath_, options_, context.Codes(), sink, context.Threads());
        } catch (const OperationStopped& stop) {
            return sink.ReportStopped(stop);
        }
        return context.Status();
    }

private:
    std::string folder_;
    std::string volumePath_;
    BuildOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeCreateCommand() { return std::make_unique<CreateCommand>(); }

}  // namespace zendrel::cli
