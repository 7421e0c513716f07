/*
 * Counts finished items and bytes and rewrites one stderr line with them. Begin resets the counts
 * and the clock, Advance adds one item and redraws once the interval has passed, and End draws the
 * final state and a newline. The counts go on even when the display is disabled; only the drawing
 * is left out.
 */
#include "cli/ProgressLine.h"

#include <fmt/format.h>

namespace zendrel::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

double Mebibytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

ProgressLine::ProgressLine(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressLine::~ProgressLine() { End(); }

void ProgressLine::Begin(const OperationTotals& totals) {
    totals_ = totals;
    done_ = {};
    start_ = std::chrono::steady_clock::now();
    // The first redraw waits a full interval too, so a short operation shows only End's line.
    lastDraw_ = start_;
}

void ProgressLine::Advance(std::uint64_t bytes) {
    ++done_.Items;
    done_.Bytes += bytes;
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    Draw();
}

void ProgressLine::End() {
    if (!enabled_ || done_.Items == 0) return;
    Draw();
    fmt::print(stderr, "\n");
    // Cleared so that the destructor's End prints nothing after an explicit one.
    done_ = {};
}

void ProgressLine::Draw() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Percent goes by bytes, or by items when the totals hold no bytes: 512 of 2048 bytes give
    // 51200 / 2048 = 25.
    const std::uint64_t whole = totals_.Bytes > 0 ? totals_.Bytes : totals_.Items;
    const std::uint64_t part = totals_.Bytes > 0 ? done_.Bytes : done_.Items;
    const unsigned percent = whole > 0 ? static_cast<unsigned>(part * 100 / whole) : 100;
    // "\r" goes back to the start of the line, and "\x1b[K" erases what a longer earlier text left
    // behind it.
    fmt::print(stderr, "\r{:3}%  {}/{} files  {:.1f}/{:.1f} MiB  {:.1f} MiB/s\x1b[K", percent, done_.Items,
               totals_.Items, Mebibytes(done_.Bytes), Mebibytes(totals_.Bytes),
               seconds > 0 ? Mebibytes(done_.Bytes) / seconds : 0.0);
}

}  // namespace zendrel::cli
