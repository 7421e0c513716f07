// One long operation (an extraction, a build, the check of the data) on a
// worker thread, in the shape of KDE's jobs: Start returns at once, what the
// operation reports arrives as signals on the job's thread once a frame, and
// Finished, the last of them, carries how it ended. Stop asks it to end
// after the current file. The work touches only what it holds itself, and
// what its starter keeps unchanged until Finished; the worker calls nothing
// of Qt, and hands its reports over under a lock of its own.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "volume/Operation.h"

namespace zendrel::ui {

struct JobOutcome {
    std::uint64_t Steps = 0;
    // The steps completed before a stop, when it was stopped.
    std::optional<std::uint64_t> StoppedAfter;
    std::optional<QString> Error;
    bool Finished() const { return !StoppedAfter && !Error; }
};

class Job : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(OperationSink& sink)>;

    Job(Work work, QObject* parent);
    // A job still running is stopped and waited for.
    ~Job() override;

    void Start();
    void Stop();

signals:
    void TotalsKnown(const OperationTotals& totals);
    void Message(TR3PakMessageKind kind, const std::string& text);
    // The steps and bytes done so far, once a frame while it runs.
    void Progress(std::uint64_t steps, std::uint64_t bytes);
    void Finished(const JobOutcome& outcome);

private:
    class Sink;
    struct Report {
        std::optional<OperationTotals> Totals;  // else a message
        TR3PakMessageKind Kind = TR3PakMessageKind::mkHint;
        std::string Text;
    };

    void Post(Report report);
    // On the job's thread, once a frame and at the end.
    void Deliver();
    void End();

    Work work_;
    std::thread worker_;
    QTimer frames_;
    std::mutex reportsLock_;
    std::vector<Report> reports_;  // guarded by reportsLock_
    std::atomic<bool> ended_ = false;
    std::atomic<bool> stopWanted_ = false;
    std::atomic<std::uint64_t> steps_ = 0;
    std::atomic<std::uint64_t> bytes_ = 0;
    JobOutcome outcome_;  // written by the worker, read once it has ended
};

}  // namespace zendrel::ui
