// The one long operation of the window that may run at a time (an
// extraction, a build, the check of the data), run on a worker thread. What
// it reports comes back to the GUI thread: its totals and messages as they
// come, its steps on the progress bar once a frame. Stop is a flag the
// operation polls between files; a close of the window waits for its end.
//
// Run waits for the end in an event loop of its own, so that a command
// reads as straight code (check, run, show the log) while the window stays
// painted and takes Stop; what the operation threw is thrown again there.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

#include "volume/Operation.h"

class QProgressBar;

namespace zendrel::ui {

class MessageLog;

class JobRunner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsRunning() const { return running_; }
    bool CloseWanted() const { return closeWanted_; }

    // Work gets a sink whose messages go to Log and whose steps go to Bar,
    // counted from its value at the start (the bar's maximum stays the
    // caller's unless the operation announces its totals and SizeBar is
    // set). Returns, once Work has ended, the steps it made; throws what it
    // threw.
    std::uint64_t Run(const std::function<void(OperationSink& sink)>& work, MessageLog& log, QProgressBar& bar,
             bool sizeBar);
    // Nothing happens while nothing runs.
    void RequestStop();
    // The window closes once the operation has stopped.
    void RequestStopAndClose();

signals:
    void RunningChanged(bool running);
    // The work has ended; Run returns once the windows above its wait are closed.
    void WorkEnded();

private:
    class Sink;

    bool running_ = false;
    bool closeWanted_ = false;
    std::atomic<bool> stopWanted_ = false;
};

}  // namespace zendrel::ui
