// The one job of the window that may run at a time, shown as it goes: its
// messages in the log, emptied first, its steps on a progress bar, a stop
// noted in the log. Start returns at once; Ended is called once the job has
// finished and the window is no longer running it. A close of the window
// waits for that end.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "ui/jobs/Job.h"

class QProgressBar;

namespace zendrel::ui {

class MessageLog;

class JobRunner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsRunning() const { return job_ != nullptr; }
    bool CloseWanted() const { return closeWanted_; }

    struct Display {
        MessageLog& Log;
        // Steps are counted from its value at the start; its maximum stays
        // the caller's unless SizeBar is set and the job announces its totals.
        QProgressBar& Bar;
        bool SizeBar;
        // The log's line for a stop, %1 the files done: "Stopped after %1 files."
        QString StoppedText;
    };
    // Nothing starts while a job runs.
    void Start(Job::Work work, const Display& display, std::function<void(const JobOutcome& outcome)> ended);
    // Nothing happens while nothing runs.
    void RequestStop();
    // The window closes once the job has stopped.
    void RequestStopAndClose();

signals:
    void RunningChanged(bool running);
    // The job has ended: what its starter shows at its end follows.
    void WorkEnded();

private:
    Job* job_ = nullptr;
    bool closeWanted_ = false;
};

}  // namespace zendrel::ui
