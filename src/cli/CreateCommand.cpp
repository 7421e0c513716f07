/*
 * Packs a folder into a volume, or into a patch that holds its differences from a chain. Run first
 * refuses option combinations that the parser does not catch, then prepares the build time, the
 * stop signals and the sink, and calls BuildVolumeFromFolder or RunPatch. Faults on the way are
 * reported to the context, whose status becomes the exit status; that is why a step can report and
 * simply return.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "builder/PatchBuild.h"
#include "builder/VolumeBuild.h"
#include "cli/ChainOperands.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/DashOperand.h"
#include "cli/SourceDateEpoch.h"
#include "cli/StopSignal.h"
#include "platform/ControlEscape.h"
#include "platform/IoError.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"

namespace zendrel::cli {

namespace {

class CreateCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("FOLDER", folder_, "The folder to pack")
            ->required()
            ->check(RefusesDash("a folder", "folder"));
        subcommand.add_option("-o,--output", volumePath_, "The volume to write (with --patch-of: the next patch)")
            ->type_name("VOLUME")
            ->check(RefusesDash("a volume", "file"));
        auto* noCompression =
            subcommand.add_flag("--no-compression", patch_.Build.NoCompression, "Store every file raw");
        // The default in the help text is read from the options themselves, before the parse
        // changes them, so the two cannot drift apart.
        subcommand
            .add_option("--level", patch_.Build.Level,
                        fmt::format("zlib compression level, 0 (every file stored raw) to 9; {} unless given; "
                                    "not with --no-compression",
                                    patch_.Build.Level))
            ->type_name("N")
            ->check(CLI::Range(0, 9))
            ->excludes(noCompression);
        subcommand.add_flag("--no-comments", patch_.Build.NoComments, "Leave out each file's path on disk");
        auto* base = subcommand
                         .add_option("--base", bases_,
                                     "Write a patch against this volume; repeated or as a.pak+a.p00: a chain, applied "
                                     "in the order given")
                         ->type_name("VOLUME")
                         ->check(RefusesDash("a volume", "file", true));
        subcommand.add_flag("--with-patches", withPatches_, "With --base: also the patches beside the last one")
            ->needs(base);
        subcommand
            .add_option("--patch-of", patchOf_,
                        "Write a patch against BASE and the patches beside it (not with --base)")
            ->type_name("BASE")
            ->check(RefusesDash("a volume", "file"))
            ->excludes(base);
        subcommand.add_flag("--checksum", patch_.Checksum,
                            "For a patch: compare the content of every file, not only size and time");
        subcommand.add_flag("--force", force_, "Replace the output even when it is not a volume");
    }

    // The name lines are for whoever watches: a reader that went away or a
    // full disk behind standard output neither stops nor fails the build.
    int Run(CliContext& context) override {
        // The two options exclude each other in the parser, so at most one of them is set here.
        const bool patch = !bases_.empty() || !patchOf_.empty();
        if (!patch && volumePath_.empty()) return Usage("create needs -o VOLUME, or --patch-of BASE for a patch");
        if (!patch && patch_.Checksum) return Usage("--checksum applies to a patch (--base or --patch-of)");
        // Only --base gets this far without -o and is refused; --patch-of can find the name of its
        // output itself.
        if (!bases_.empty() && volumePath_.empty()) return Usage("a patch against --base needs -o PATCH");

        patch_.Build.BuildTime = SourceDateEpoch();
        CatchStopSignals();
        CliSink sink(context, stderr);
        if (!context.Quiet()) {
            // Set before the first name is written: otherwise a reader that closes the pipe could
            // end the process by a signal in the middle of the build.
            IgnoreBrokenPipes();
            sink.OnEntry = [&context](const std::string& name) {
                // The error flag of a stream stays set, so after the first failed write the
                // remaining names are skipped. Run returns Status() and does not ask
                // FinishOutput(), so the failure does not reach the exit status.
                if (std::ferror(stdout) != 0) return;
                const std::string line = EscapeControls(context.Codes().ToUtf8Lossy(name)) + '\n';
                std::fwrite(line.data(), 1, line.size(), stdout);
            };
        }
        try {
            if (!patch) {
                // MayReplace has already reported the refusal, so the status carries the error.
                if (!MayReplace(context, volumePath_)) return context.Status();
                BuildVolumeFromFolder(folder_, volumePath_, patch_.Build, context.Codes(), sink, context.Threads());
            } else {
                RunPatch(context, sink);
            }
        } catch (const OperationStopped& stop) {
            // Reached from both kinds of build, as RunPatch lets OperationStopped pass.
            return sink.ReportStopped(stop);
        }
        return context.Status();
    }

private:
    static int Usage(const std::string& text) {
        fmt::print(stderr, "r3pak: {}\n", text);
        return kExitUsage;
    }

    // A file that is not a volume is more likely named by a slip than meant
    // to go; --force says it is meant.
    bool MayReplace(CliContext& context, const std::string& target) const {
        // With --force the target is not even looked at.
        if (force_ || !TargetIsNoVolume(target)) return true;
        // The IoError is built only for the wording of its message; it is not thrown.
        context.ReportUtf8(TR3PakMessageKind::mkError,
                           IoError(target, "not replaced", "it is not a volume (--force replaces it)").what(), stderr);
        return false;
    }

    // --patch-of takes BASE with the patches beside it and, without -o,
    // writes the next number.
    void RunPatch(CliContext& context, CliSink& sink) {
        // With --patch-of the list of bases is empty, and this chain is replaced below.
        std::vector<std::string> chain = ChainOperands::ChainVolumes(bases_, withPatches_);
        std::string target = volumePath_;
        if (!patchOf_.empty()) {
            // Checked before the patches beside the base are looked for, since both the chain and
            // the next number are derived from this name.
            if (const std::optional<std::string> fault = PatchBaseFault(patchOf_)) {
                context.ReportUtf8(TR3PakMessageKind::mkError, *fault, stderr);
                return;
            }
            // With g.pak, g.p00 and g.p01 on disk, --patch-of g.pak compares the folder with all
            // three and writes g.p02. An -o changes only the name of the output, not the chain.
            chain = ChainOperands::ChainVolumes({patchOf_}, true);
            if (target.empty()) {
                const std::optional<std::string> next = NextPatchPath(patchOf_);
                if (!next) {
                    context.ReportUtf8(TR3PakMessageKind::mkError,
                                       EscapeControls(patchOf_) + ": no patch number is left after .p99", stderr);
                    return;
                }
                target = *next;
            }
        }
        // Read here first, so that a chain misnamed or unreadable is named as
        // every command names it.
        if (!OpenChain(chain, context)) return;
        // Asked only now because the target may have been derived above; nothing has been written
        // yet.
        if (!MayReplace(context, target)) return;
        // Takes the paths, not the chain opened above, which served as a check and is already
        // released.
        const PatchSummary summary =
            BuildPatchFromFolder(folder_, chain, target, patch_, context.Codes(), sink, context.Threads());
        if (context.Quiet()) return;
        // A folder without differences is no error: the status stays as it is and no file appears.
        // The summary goes to stderr because standard output carries the names.
        if (summary.Empty()) {
            fmt::print(stderr, "{}: the folder matches the volumes; no patch is written\n", EscapeControls(target));
        } else {
            fmt::print(stderr, "{}: {} added or changed, {} deleted\n", EscapeControls(target), summary.Written,
                       summary.Deleted);
        }
    }

    std::string folder_;
    std::string volumePath_;
    std::vector<std::string> bases_;
    std::string patchOf_;
    bool withPatches_ = false;
    // Its Build part serves a plain volume as well; only Checksum is limited to patches.
    PatchOptions patch_;
    bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCreateCommand() { return std::make_unique<CreateCommand>(); }

}  // namespace zendrel::cli
