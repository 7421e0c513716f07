/*
 * Counts finished steps and moves them to a progress bar in batches, so that a long operation
 * leaves the window responsive. Steps and stop queries both go through KeepPainting, which calls
 * the virtual ShowProgress, so TotalsSink refreshes its byte figures in the same frame.
 */
#include "ui/ProgressSinks.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

#include "ui/MessageLog.h"
#include "ui/RunningWork.h"

namespace zendrel::ui {

void WindowSink::Message(TR3PakMessageKind kind, const std::string& text) { log_.Add(kind, text); }

void WindowSink::Advance(std::uint64_t) {
    ++unshown_;
    KeepPainting();
}

bool WindowSink::StopRequested() {
    KeepPainting();
    return work_.StopWanted();
}

void WindowSink::ShowProgress() {
    bar_.setValue(bar_.value() + unshown_);
    unshown_ = 0;
}

void WindowSink::KeepPainting() {
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kFrameMs) return;
    ShowProgress();
    QCoreApplication::processEvents();
    // Restarted only after the events are handled, so the time they take does not count towards
    // the next frame.
    sinceEvents_.start();
}

void TotalsSink::Begin(const OperationTotals& totals) {
    totals_ = totals;
    // At least 1, since Qt shows a range of 0 to 0 as a busy indicator.
    Bar().setMaximum(static_cast<int>(std::max<std::uint64_t>(1, totals.Items)));
    ShowProgress();
}

void TotalsSink::Advance(std::uint64_t bytes) {
    bytes_ += bytes;
    WindowSink::Advance(bytes);
}

void TotalsSink::ShowProgress() {
    WindowSink::ShowProgress();
    // The bar itself fills in %v and %m; arg replaces only %1 and %2, so 1572864 bytes read as
    // 1.5.
    Bar().setFormat(QString("%v / %m, %1 / %2 MiB")
                        .arg(static_cast<double>(bytes_) / (1 << 20), 0, 'f', 1)
                        .arg(static_cast<double>(totals_.Bytes) / (1 << 20), 0, 'f', 1));
}

}  // namespace zendrel::ui
