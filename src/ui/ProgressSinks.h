// How the window follows an operation: its messages go into the log and its
// steps onto a progress bar, while the window repaints and takes input (Stop)
// at the first step and then once a frame, whether steps come fast or
// slowly, since painting the bar and processing events for each of thousands
// of small files would cost more than writing them.
#pragma once

#include <QElapsedTimer>

#include "volume/Operation.h"

class QProgressBar;

namespace zendrel::ui {

class MessageLog;
class RunningWork;

class WindowSink : public OperationSink {
public:
    WindowSink(MessageLog& log, const RunningWork& work, QProgressBar& bar) : log_(log), work_(work), bar_(bar) {}
    void Message(TR3PakMessageKind kind, const std::string& text) override;
    void Advance(std::uint64_t) override;
    bool StopRequested() override;
    // Puts the steps made since the last frame on the bar.
    virtual void ShowProgress();

protected:
    QProgressBar& Bar() { return bar_; }

private:
    void KeepPainting();

    static constexpr qint64 kFrameMs = 16;
    MessageLog& log_;
    const RunningWork& work_;
    QProgressBar& bar_;
    int unshown_ = 0;
    QElapsedTimer sinceEvents_;
};

// Steps on a bar whose maximum the operation announces, with the bytes done.
class TotalsSink : public WindowSink {
public:
    using WindowSink::WindowSink;
    void Begin(const OperationTotals& totals) override;
    void Advance(std::uint64_t bytes) override;
    void ShowProgress() override;

private:
    OperationTotals totals_;
    std::uint64_t bytes_ = 0;
};

}  // namespace zendrel::ui
