/*
 * Checks volumes and gives the findings as text lines or as JSON. Each volume has its own
 * CheckSink, which either prints a message or stores it in that volume's CheckReport. Opening the
 * chain yields the first messages, sorted to the right sink by the number of the volume being
 * opened; with --data, CheckVolumeData then sends its own to the same sinks. The JSON is built
 * last, when all messages and the final status are known.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/ChainOperands.h"
#include "cli/CheckReport.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/StopSignal.h"
#include "platform/ControlEscape.h"
#include "volume/DataCheck.h"

namespace zendrel::cli {

namespace {

// With a report (--json) every message, the reader's and the data check's,
// joins it instead of going to standard output; text messages begin with
// Prefix.
class CheckSink : public CliSink {
public:
    CheckSink(CliContext& context, CheckReport* report, std::string prefix)
        : CliSink(context, stdout), context_(context), report_(report), prefix_(std::move(prefix)) {}

    void Message(TR3PakMessageKind kind, const std::string& text) override {
        if (report_ == nullptr) return CliSink::Message(kind, prefix_ + text);
        report_->Add(kind, text);
        // CheckReport only stores the message, so the exit status has to be raised here; a hint
        // leaves it alone.
        if (kind == TR3PakMessageKind::mkError) context_.NoteError();
        if (kind == TR3PakMessageKind::mkWarning) context_.NoteWarning();
    }

private:
    CliContext& context_;
    CheckReport* report_;
    std::string prefix_;
};

class CheckCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "A volume; several, or a chain (a.pak+a.p00): each in turn", true);
        subcommand.add_flag("--data", data_, "Also read every block, inflating compressed ones");
        subcommand.add_flag("--json", json_,
                            "One JSON object: each message with its kind, text and entry; of several volumes, an "
                            "array");
    }

    // Every block is read as an extraction would read it; a damaged one is
    // reported and the check goes on with the next. Of several volumes,
    // each message begins with the volume's path.
    int Run(CliContext& context) override {
        const std::vector<std::string> volumes = volumes_.Volumes();
        // Sized once and never grown, because the sinks keep pointers to its elements.
        std::vector<CheckReport> reports(volumes.size());
        // Written by the Opening callback and read by the Messages callback, so a message given
        // while volume 1 opens reaches sinks[1].
        std::size_t current = 0;
        const bool several = volumes.size() > 1;
        std::vector<std::unique_ptr<CheckSink>> sinks;
        for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
            sinks.push_back(std::make_unique<CheckSink>(context, json_ ? &reports[volume] : nullptr,
                                                        several ? EscapeControls(volumes[volume]) + ": " : ""));
        }
        // The last flag asks for the reader's own words about a volume that cannot be opened, so
        // they pass through the sinks and can join the JSON, and it lets a chain with a damaged
        // volume still be checked.
        const std::unique_ptr<VolumeChain> chain =
            OpenChain(volumes, context, {[&](TR3PakMessageKind kind, const std::string& text) {
                                             sinks[current]->Message(kind, context.Codes().ToUtf8Lossy(text));
                                         },
                                         [&current](std::size_t volume) { current = volume; }, false, true});
        // Without a chain the data check is skipped, yet the JSON below is still printed, with
        // data_checked false.
        for (std::size_t volume = 0; chain && data_ && volume < chain->Count(); ++volume) {
            CatchStopSignals();
            CheckSink& sink = *sinks[volume];
            try {
                CheckVolumeData(chain->PathOf(volume), chain->RootOf(volume), context.Codes(), sink,
                                context.Threads());
            } catch (const OperationStopped& stop) {
                // Flushes what was printed before the stop is told on stderr. The status of the
                // stop is returned, and no JSON is written.
                context.FinishOutput();
                return sink.ReportStopped(stop);
            }
        }
        if (json_) {
            nlohmann::ordered_json objects = nlohmann::ordered_json::array();
            for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
                // The status belongs to the whole run: if only the second of two volumes has an
                // error, both objects carry exit_status 2.
                objects.push_back(reports[volume].ToJson(volumes[volume], chain && data_, context.Status()));
            }
            PrintJson(several ? objects : objects.front());
        }
        return context.FinishOutput();
    }

private:
    ChainOperands volumes_;
    bool data_ = false;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace zendrel::cli
