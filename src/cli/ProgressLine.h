// The one-line progress display of r3pak on a terminal: percent, files,
// bytes and rate, redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>

#include "volume/Operation.h"

namespace zendrel::cli {

class ProgressLine {
public:
    explicit ProgressLine(bool enabled);
    ~ProgressLine();

    void Begin(const OperationTotals& totals);
    void Advance(std::uint64_t bytes);
    // Ends the line, so that what follows starts on a line of its own.
    void End();

private:
    void Draw();

    bool enabled_;
    OperationTotals totals_;
    OperationTotals done_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace zendrel::cli
