#include "cli/ProgressLine.h"

#include <fmt/format.h>

namespace zendrel::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}

ProgressLine::ProgressLine(bool enabled, std::int64_t totalFiles)
    : enabled_(enabled), totalFiles_(totalFiles), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressLine::~ProgressLine() {
    if (!enabled_ || files_ == 0) return;
    Draw();
    fmt::print(stderr, "\n");
}

void ProgressLine::Advance(std::uint64_t bytes) {
    ++files_;
    bytes_ += bytes;
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    Draw();
}

void ProgressLine::Draw() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double megabytes = static_cast<double>(bytes_) / (1024.0 * 1024.0);
    fmt::print(stderr, "\r{}/{} files, {:.1f} MiB, {:.1f} MiB/s ", files_, totalFiles_, megabytes,
               seconds > 0 ? megabytes / seconds : 0.0);
}

}  // namespace zendrel::cli
