#include <string>

#include <fmt/format.h>

#include "builder/VolumeBuild.h"
#include "cli/Command.h"

namespace zendrel::cli {

namespace {

class CreateCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("FOLDER", folder_, "The folder to pack")->required();
        subcommand.add_option("-o,--output", volumePath_, "The volume to write")->required();
        auto* noCompression = subcommand.add_flag("--no-compression", options_.NoCompression, "Store every file raw");
        subcommand.add_option("--level", options_.Level, "zlib compression level; 0 stores every file raw")
            ->check(CLI::Range(0, 9))
            ->capture_default_str()
            ->excludes(noCompression);
        subcommand.add_flag("--no-comments", options_.NoComments, "Leave out each file's path on disk");
    }

    int Run(CliContext& context) override {
        BuildCallbacks callbacks;
        if (!context.Quiet()) {
            callbacks.OnEntry = [&context](const std::string& name) {
                fmt::print("{}\n", context.Codes().ToUtf8Lossy(name));
            };
        }
        callbacks.OnWarning = [&context](const std::string& text) {
            context.ReportUtf8(TR3PakMessageKind::mkWarning, text, stderr);
        };
        BuildVolumeFromFolder(folder_, volumePath_, options_, context.Codes(), callbacks, context.Threads());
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
