#include <string>

#include "cli/CheckReport.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/StopSignal.h"
#include "volume/DataCheck.h"

namespace zendrel::cli {

namespace {

// With a report (--json) every message, the reader's and the data check's,
// joins it instead of going to standard output.
class CheckSink : public CliSink {
public:
    CheckSink(CliContext& context, CheckReport* report)
        : CliSink(context, stdout), context_(context), report_(report) {}

    void Message(TR3PakMessageKind kind, const std::string& text) override {
        if (report_ == nullptr) return CliSink::Message(kind, text);
        report_->Add(kind, text);
        if (kind == TR3PakMessageKind::mkError) context_.NoteError();
        if (kind == TR3PakMessageKind::mkWarning) context_.NoteWarning();
    }

private:
    CliContext& context_;
    CheckReport* report_;
};

class CheckCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        subcommand.add_flag("--data", data_, "Also read every block, inflating compressed ones");
        subcommand.add_flag("--json", json_, "One JSON object: each message with its kind, text and entry");
    }

    // Every block is read as an extraction would read it; a damaged one is
    // reported and the check goes on with the next.
    int Run(CliContext& context) override {
        CheckReport report;
        CheckSink sink(context, json_ ? &report : nullptr);
        TR3PakVolume volume;
        volume.OnMessage = [&sink, &context](TR3PakMessageKind kind, const std::string& text) {
            sink.Message(kind, context.Codes().ToUtf8Lossy(text));
        };
        volume.Open(volumePath_);
        const bool opened = context.CheckOpened(volume, volumePath_);
        if (opened && data_) {
            CatchStopSignals();
            try {
                CheckVolumeData(volumePath_, volume.Root(), context.Codes(), sink);
            } catch (const OperationStopped& stop) {
                context.FinishOutput();
                return sink.ReportStopped(stop);
            }
        }
        if (json_) PrintJson(report.ToJson(volumePath_, opened && data_, context.Status()));
        return context.FinishOutput();
    }

private:
    std::string volumePath_;
    bool data_ = false;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace zendrel::cli
