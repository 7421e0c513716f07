#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/Command.h"

namespace zendrel::cli {

namespace {

// There is no FUSE on Windows to show a volume as a folder through: the
// command is there to say so, whatever it is given.
class NoMountCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        // Whatever follows is taken as it is, to be refused as a whole.
        subcommand.fallthrough(false);
        subcommand.prefix_command();
    }

    int Run(CliContext&) override {
        fmt::print(stderr, "r3pak: mount is not available on Windows, which has no FUSE here; "
                           "extract the volume instead (r3pak extract VOLUME -C FOLDER)\n");
        return kExitUsage;
    }
};

}  // namespace

std::unique_ptr<Command> MakeMountCommand() { return std::make_unique<NoMountCommand>(); }

const char* MountDescription() { return "Not on Windows, which has no FUSE here: extract the volume instead"; }

}  // namespace zendrel::cli
