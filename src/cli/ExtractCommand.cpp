#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/ActionLines.h"
#include "cli/ChainOperands.h"
#include "cli/Command.h"
#include "cli/CliSink.h"
#include "cli/DashOperand.h"
#include "cli/PatternOptions.h"
#include "cli/StopSignal.h"
#include "extract/Extraction.h"
#include "volume/TargetPath.h"
#include "platform/ControlEscape.h"

namespace zendrel::cli {

namespace {

class ExtractCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "Volumes or a chain (a.pak+a.p00), extracted in this order: a base, then its patches", true);
        subcommand
            .add_option("-C,--directory", rootPath_,
                        "Root folder (default: the first volume's path without its extension; \"\" is the "
                        "current folder)")
            ->type_name("DIR")
            ->check(RefusesDash("a folder", "folder"));
        patternOptions_.Register(subcommand, "Only entries matching this pattern");
        subcommand.add_flag("-k,--keep-existing", keepExisting_,
                            "Never replace or delete a file that exists before the run; the files kept are "
                            "counted on stderr");
        subcommand.add_flag("--dry-run", dryRun_,
                            "Write and delete nothing; print what would be done, one line an entry, and totals");
        subcommand.add_flag("-v,--verbose", verbose_, "Print each file written or deleted");
        subcommand.footer(
            "Lines of -v and --dry-run, in the order of the entries:\n"
            "  create NAME                    a new file\n"
            "  replace NAME                   a file, link or other entry in its place replaced\n"
            "  unchanged NAME                 already the entry (size, time and content), kept\n"
            "  delete NAME                    deleted, as a patch volume marks it\n"
            "  skip NAME (exists)             kept with -k, also one marked as deleted\n"
            "  skip NAME (outside the root)   the name, or a link on its way, leads outside the root\n"
            "  skip NAME (undecodable name)   the code page does not define the name\n"
            "  skip NAME (nothing to delete)  marked as deleted, but there is no such file\n"
            "--dry-run shows every line and then\n"
            "\"total: N create, N replace, N unchanged, N delete, N skip\";\n"
            "-v shows create, replace, unchanged and delete only. Skips other than with -k are\n"
            "also warnings on stderr.\n\n"
            "An entry that cannot be extracted (damaged data, a target that cannot be made) is an\n"
            "error naming it, and the next follows; no space left, a read-only file system or a\n"
            "volume that cannot be read end the run. The last line then counts what is missing:\n"
            "\"r3pak: N of M files not extracted\".\n\n" +
            subcommand.get_footer());
    }

    int Run(CliContext& context) override {
        CatchStopSignals();
        const std::vector<std::string> volumePaths = volumes_.Volumes();
        const std::string root = rootPath_ ? *rootPath_ : DefaultRootPath(volumePaths.front());
        if (!rootPath_ && root == volumePaths.front()) {
            fmt::print(stderr,
                       "r3pak: {} has no extension to leave off for the folder to extract into; name one with -C\n",
                       zendrel::EscapeControls(root));
            return kExitUsage;
        }
        // The volumes as one chain: the result of extracting them one after
        // another. What the reader could read is extracted even when it
        // reported faults.
        const std::unique_ptr<VolumeChain> chain = OpenChain(volumePaths, context);
        if (!chain) return context.Status();
        patterns_.emplace(patternOptions_.Make());
        NoteNames(chain->Root(), context.Codes(), *patterns_);
        // The plan is the result, so a standard output that fails is an
        // error; -v lines are for whoever watches and never stop the work.
        if (dryRun_) {
            lines_.emplace(ActionLines::Show::Everything, stdout);
        } else if (verbose_ && !context.Quiet()) {
            lines_.emplace(ActionLines::Show::Changes, stdout);
        }
        if (lines_) IgnoreBrokenPipes();
        CliSink sink(context, stderr);
        bool finished = false;
        try {
            finished = Extract(*chain, root, context, sink);
        } catch (const OperationStopped& stop) {
            return sink.ReportStopped(stop);
        }
        if (finished) ReportUnmatched(*patterns_, context);
        if (keepExisting_ && !dryRun_ && tally_.Kept > 0 && !context.Quiet()) {
            fmt::print(stderr, "kept {} existing file{}\n", tally_.Kept, tally_.Kept == 1 ? "" : "s");
        }
        if (dryRun_ && finished) lines_->PrintTotals();
        const int status = dryRun_ ? context.FinishOutput() : context.Status();
        if (status == kExitError && tally_.Placed < tally_.Files) {
            fmt::print(stderr, "r3pak: {} of {} files not extracted\n", tally_.Files - tally_.Placed, tally_.Files);
        }
        return status;
    }

private:
    // Each final file written once. False when the walk had to stop.
    bool Extract(const VolumeChain& chain, const std::string& root, CliContext& context, CliSink& sink) {
        const CodePage& codes = context.Codes();
        ExtractionOptions options;
        options.KeepExisting = keepExisting_;
        options.DryRun = dryRun_;
        options.ContinuePastFaults = true;
        options.Filter = [this, &codes](const TR3PakEntry& entry) {
            return patterns_->Selects(codes.ToUtf8Lossy(entry.Name));
        };
        options.Threads = context.Threads();
        options.OnAction = [this](ExtractAction action, const std::string& name) {
            if (lines_) lines_->Add(action, name);
        };
        options.Tally = &tally_;
        try {
            ExtractFromChain(chain, std::nullopt, root, codes, sink, options);
        } catch (const OperationStopped&) {
            throw;
        } catch (const std::exception& error) {
            context.ReportUtf8(TR3PakMessageKind::mkError, error.what(), stderr);
            return false;
        }
        return true;
    }

    ChainOperands volumes_;
    std::optional<std::string> rootPath_;
    PatternOptions patternOptions_;
    std::optional<EntryPatterns> patterns_;
    bool keepExisting_ = false;
    bool dryRun_ = false;
    bool verbose_ = false;
    std::optional<ActionLines> lines_;
    ExtractionTally tally_;
};

}  // namespace

std::unique_ptr<Command> MakeExtractCommand() { return std::make_unique<ExtractCommand>(); }

}  // namespace zendrel::cli
