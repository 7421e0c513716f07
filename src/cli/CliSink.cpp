/*
 * Passes an operation's callbacks on to the context, the progress line and the stop signal, and
 * turns a stop into its closing line and exit status.
 */
#include "cli/CliSink.h"

#include <fmt/format.h>

#include "cli/StopSignal.h"

namespace zendrel::cli {

CliSink::CliSink(CliContext& context, std::FILE* messages)
    : context_(context), messages_(messages), progress_(context.ShowProgress()) {}

void CliSink::Begin(const OperationTotals& totals) {
    // Kept for ReportStopped, which needs the item count after an exception has ended the
    // operation.
    totals_ = totals;
    progress_.Begin(totals);
}

void CliSink::Entry(const std::string& name) {
    if (OnEntry) OnEntry(name);
}

void CliSink::Message(TR3PakMessageKind kind, const std::string& text) { context_.ReportUtf8(kind, text, messages_); }

void CliSink::Advance(std::uint64_t bytes) { progress_.Advance(bytes); }

bool CliSink::StopRequested() { return StopSignalled(); }

int CliSink::ReportStopped(const OperationStopped& stop) {
    progress_.End();
    fmt::print(stderr, "r3pak: stopped after {} of {} files\n", stop.Done, totals_.Items);
    return kExitStopped;
}

}  // namespace zendrel::cli
