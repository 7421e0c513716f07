// The one long operation of the window that may run at a time (an
// extraction, a build or the check of the data), the request to stop it after
// the current file, and a close of the window that waits for its end.
#pragma once

#include <QObject>

namespace zendrel::ui {

class RunningWork : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsRunning() const { return running_; }
    bool StopWanted() const { return stopWanted_; }
    bool CloseWanted() const { return closeWanted_; }

    // Both forget an earlier stop request.
    void Begin() { SetRunning(true); }
    void End() { SetRunning(false); }
    // Nothing happens while nothing runs.
    void RequestStop() {
        if (running_) stopWanted_ = true;
    }
    // The window closes once the operation has stopped.
    void RequestStopAndClose() {
        closeWanted_ = true;
        stopWanted_ = true;
    }

signals:
    void RunningChanged(bool running);

private:
    void SetRunning(bool running) {
        running_ = running;
        stopWanted_ = false;
        emit RunningChanged(running);
    }

    bool running_ = false;
    bool stopWanted_ = false;
    bool closeWanted_ = false;
};

}  // namespace zendrel::ui
