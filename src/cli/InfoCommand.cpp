#include <string>

#include <fmt/format.h>

#include "cli/Command.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class InfoCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
    }

    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stderr);
        volume.Open(volumePath_);
        if (!context.CheckOpened(volume, volumePath_)) return context.Status();

        const TR3PakFileHeader& header = volume.Header();
        const EntryTotals totals = CountEntries(volume.Root());
        fmt::print("Version:     {}\n", std::uint32_t{header.Version});
        fmt::print("Signature:   {}\n", std::string(header.Signature, sizeof header.Signature));
        fmt::print("Unknown1:    0x{:016X}\n", std::uint64_t{header.Unknown1});
        fmt::print("Unknown2:    0x{:016X}\n", std::uint64_t{header.Unknown2});
        fmt::print("Unknown3:    0x{:016X}\n", std::uint64_t{header.Unknown3});
        fmt::print("FileTable:   0x{:016X}\n", std::uint64_t{header.FileTable});
        fmt::print("Comment:     0x{:016X}\n", std::uint64_t{header.Comment});
        fmt::print("Directories: {}\n", totals.Directories);
        fmt::print("Files:       {}\n", totals.Files);
        fmt::print("Bytes:       {}\n", totals.Bytes);
        return context.FinishOutput();
    }

private:
    std::string volumePath_;
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() { return std::make_unique<InfoCommand>(); }

}  // namespace zendrel::cli
