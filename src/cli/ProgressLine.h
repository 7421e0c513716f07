// The one-line progress display of r3pak on a terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace zendrel::cli {

class ProgressLine {
public:
    ProgressLine(bool enabled, std::int64_t totalFiles);
    ~ProgressLine();

    void Advance(std::uint64_t bytes);

private:
    void Draw();

    bool enabled_;
    std::int64_t totalFiles_;
    std::int64_t files_ = 0;
    std::uint64_t bytes_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace zendrel::cli
