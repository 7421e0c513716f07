// How r3pak follows a long operation: messages on a stream, progress on a
// terminal, a stop from SIGINT or SIGTERM.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "cli/CliContext.h"
#include "cli/ProgressLine.h"
#include "volume/Operation.h"

namespace zendrel::cli {

class CliSink : public OperationSink {
public:
    CliSink(CliContext& context, std::FILE* messages);

    // Each entry's name as the operation reaches it, when given.
    std::function<void(const std::string& name)> OnEntry;

    void Begin(const OperationTotals& totals) override;
    void Entry(const std::string& name) override;
    void Message(TR3PakMessageKind kind, const std::string& text) override;
    void Advance(std::uint64_t bytes) override;
    bool StopRequested() override;

    // "r3pak: stopped after N of M files" on stderr; the exit status of a stop.
    int ReportStopped(const OperationStopped& stop);

private:
    CliContext& context_;
    std::FILE* messages_;
    ProgressLine progress_;
    OperationTotals totals_;
};

}  // namespace zendrel::cli
