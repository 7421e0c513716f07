#include <string>
#include <vector>

#include <fmt/format.h>

#include "builder/PatchBuild.h"
#include "builder/VolumeBuild.h"
#include "cli/Command.h"
#include "volume/PatchNames.h"

namespace zendrel::cli {

namespace {

class CreateCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("FOLDER", folder_, "The folder to pack")->required();
        subcommand.add_option("-o,--output", volumePath_, "The volume to write (with --patch-of: the next patch)");
        subcommand.add_flag("--no-compression", patch_.Build.NoCompression, "Store every file raw");
        subcommand.add_flag("--no-comments", patch_.Build.NoComments, "Leave out each file's path on disk");
        auto* base = subcommand.add_option(
            "--base", bases_, "Write a patch against this volume; repeated: a chain, applied in the order given");
        subcommand.add_option("--patch-of", patchOf_, "Write a patch against BASE and the patches beside it")
            ->excludes(base);
        subcommand.add_flag("--checksum", patch_.Checksum,
                            "For a patch: compare the content of every file, not only size and time");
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
        if (bases_.empty() && patchOf_.empty()) {
            if (volumePath_.empty()) return Usage("create needs -o VOLUME, or --patch-of BASE for a patch");
            if (patch_.Checksum) return Usage("--checksum applies to a patch (--base or --patch-of)");
            BuildVolumeFromFolder(folder_, volumePath_, patch_.Build, context.Codes(), callbacks, context.Threads());
            return context.Status();
        }
        return RunPatch(context, callbacks);
    }

private:
    static int Usage(const std::string& text) {
        fmt::print(stderr, "r3pak: {}\n", text);
        return kExitUsage;
    }

    // --patch-of takes BASE with the patches beside it and, without -o,
    // writes the next number.
    int RunPatch(CliContext& context, const BuildCallbacks& callbacks) {
        std::vector<std::string> chain = bases_;
        std::string target = volumePath_;
        if (!patchOf_.empty()) {
            chain = {patchOf_};
            for (std::string& patch : PatchesBeside(patchOf_)) chain.push_back(std::move(patch));
            if (target.empty()) {
                const std::optional<std::string> next = NextPatchPath(patchOf_);
                if (!next) {
                    context.ReportUtf8(TR3PakMessageKind::mkError, patchOf_ + ": no patch number is left after .p99",
                                       stderr);
                    return context.Status();
                }
                target = *next;
            }
        }
        if (target.empty()) return Usage("a patch against --base needs -o PATCH");
        const PatchSummary summary = BuildPatchFromFolder(
            folder_, chain, target, patch_, context.Codes(), callbacks,
            [&context](TR3PakMessageKind kind, const std::string& text) { context.Report(kind, text, stderr); },
            context.Threads());
        if (!context.Quiet()) {
            if (summary.Empty()) {
                fmt::print(stderr, "{}: the folder matches the volumes; the patch is empty\n", target);
            } else {
                fmt::print(stderr, "{}: {} added or changed, {} deleted\n", target, summary.Written,
                           summary.Deleted);
            }
        }
        return context.Status();
    }

    std::string folder_;
    std::string volumePath_;
    std::vector<std::string> bases_;
    std::string patchOf_;
    PatchOptions patch_;
};

}  // namespace

std::unique_ptr<Command> MakeCreateCommand() { return std::make_unique<CreateCommand>(); }

}  // namespace zendrel::cli
