/*
 * Turns the volume operands into one ordered list of paths and opens that list as a chain.
 * ChainVolumes settles the list and throws UsageError for a wrong use of --with-patches, while
 * OpenChain reports its own faults through the context and returns null, so its callers find the
 * exit status there. OpenChain goes from cheap to costly: the names first, then a trial opening of
 * each file, then the reader itself. The reader's callbacks are set only for the time of that
 * opening.
 */
#include "cli/ChainOperands.h"

#include <filesystem>

#include "cli/DashOperand.h"
#include "platform/FileHandle.h"
#include "platform/IoError.h"
#include "platform/Utf8Path.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"

namespace zendrel::cli {

CLI::Option* ChainOperands::Register(CLI::App& subcommand, const std::string& help, bool several) {
    CLI::Option* operand =
        subcommand.add_option("VOLUME", Operands, help)->required()->check(RefusesDash("a volume", "file", true));
    // The option fills a vector and would otherwise take every word that follows; limited to one,
    // it leaves the rest to the command's next operand, such as the NAMEs of cat.
    if (!several) operand->expected(1)->allow_extra_args(false);
    subcommand.add_flag("--with-patches", WithPatches,
                        "Also the patches beside the volume (NAME.p00 to NAME.p99), in number order");
    return operand;
}

std::vector<std::string> ChainOperands::ChainVolumes(const std::vector<std::string>& operands, bool withPatches) {
    std::vector<std::string> volumes;
    for (const std::string& operand : operands) {
        for (std::string& volume : SplitChainOperand(operand)) volumes.push_back(std::move(volume));
    }
    // The test for an empty list also guards the calls of front() below.
    if (!withPatches || volumes.empty()) return volumes;
    if (volumes.size() > 1) {
        throw UsageError("--with-patches takes a base alone; a chain named volume by volume is taken as named");
    }
    if (const std::optional<std::string> fault = PatchBaseFault(volumes.front())) {
        throw UsageError("--with-patches: " + *fault);
    }
    for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
    return volumes;
}

namespace {

// Why the file cannot be opened at all, in the system's words.
std::optional<std::string> WhyUnopenable(const std::string& path) {
    try {
        // The result is dropped: only whether the call throws matters. Failures other than IoError
        // pass on to the caller.
        OpenSharedRead(path);
    } catch (const IoError& error) {
        return error.Reason();
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<VolumeChain> OpenChain(const std::vector<std::string>& volumes, CliContext& context,
                                       ChainOpening how) {
    if (const std::optional<std::string> fault = ChainFault(volumes)) {
        context.ReportUtf8(TR3PakMessageKind::mkError, *fault, stderr);
        return nullptr;
    }
    // Tried before the reader, whose own words for it would come beside
    // these, and before any volume is read.
    for (std::size_t volume = 0; !how.ReaderTellsOpenFailures && volume < volumes.size(); ++volume) {
        if (const std::optional<std::string> reason = WhyUnopenable(volumes[volume])) {
            context.ReportUtf8(TR3PakMessageKind::mkError, volumes[volume] + ": " + *reason, stderr);
            return nullptr;
        }
    }
    // Of several volumes, each message names the one it is about.
    auto current = std::make_shared<std::size_t>(0);
    if (!how.Messages) {
        // A lone volume's text goes to Report still in the volume's code page. With several, the
        // text is converted first, because the path put before it is UTF-8 already.
        how.Messages = [&context, &volumes, current](TR3PakMessageKind kind, const std::string& text) {
            if (volumes.size() < 2) return context.Report(kind, text, stderr);
            context.ReportUtf8(kind, volumes[*current] + ": " + context.Codes().ToUtf8Lossy(text), stderr);
        };
    }
    // The number is stored before the caller's own callback runs, so messages from here on name
    // the right volume. Both callbacks share one counter through the pointer, even when they are
    // copied.
    const auto opening = [current, told = std::move(how.Opening)](std::size_t volume) {
        *current = volume;
        if (told) told(volume);
    };
    std::vector<std::string> paths = volumes;
    if (how.Absolute) {
        for (std::string& path : paths) path = Utf8OfPath(std::filesystem::absolute(PathOfUtf8(path)));
    }
    auto chain = std::make_unique<VolumeChain>();
    chain->OnMessage = std::move(how.Messages);
    chain->OnOpening = opening;
    chain->Open(paths);
    // Both refer to what this call was given: only opening tells anything.
    chain->OnOpening = nullptr;
    chain->OnMessage = nullptr;
    // Needed even after the trial above, which may have been skipped, and a file can change in
    // between. Count() serves as the index of the volume that failed: with one volume open, it is
    // volumes[1].
    if (chain->Unopened() != nullptr) {
        context.CheckOpened(*chain->Unopened(), volumes[chain->Count()]);
        return nullptr;
    }
    if (const std::optional<std::string> fault = DamagedChainFault(*chain, volumes);
        fault && !how.ReaderTellsOpenFailures) {
        context.ReportUtf8(TR3PakMessageKind::mkError, *fault, stderr);
        return nullptr;
    }
    // Reached only by a chain that is handed out; a warning raises the exit status but does not
    // hold the chain back.
    for (const std::string& warning : ChainWarnings(volumes)) {
        context.ReportUtf8(TR3PakMessageKind::mkWarning, warning, stderr);
    }
    return chain;
}

}  // namespace zendrel::cli
