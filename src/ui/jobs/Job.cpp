#include "ui/jobs/Job.h"

#include <exception>

#include "platform/ControlEscape.h"

namespace zendrel::ui {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

// On the worker: messages and totals are posted to the job's thread in the
// order they come, for the job itself, which outlives the sink; steps are only counted, and shown once a frame, since a
// signal for each of thousands of small files would cost more than writing them.
class Job::Sink : public OperationSink {
public:
    explicit Sink(Job& job) : job_(job) {}

    void Begin(const OperationTotals& totals) override {
        Job* job = &job_;
        QMetaObject::invokeMethod(
            job, [job, totals] { emit job->TotalsKnown(totals); }, Qt::QueuedConnection);
    }
    void Message(TR3PakMessageKind kind, const std::string& text) override {
        Job* job = &job_;
        QMetaObject::invokeMethod(
            job, [job, kind, text] { emit job->Message(kind, text); }, Qt::QueuedConnection);
    }
    void Advance(std::uint64_t bytes) override {
        job_.steps_.fetch_add(1, std::memory_order_relaxed);
        job_.bytes_.fetch_add(bytes, std::memory_order_relaxed);
    }
    bool StopRequested() override { return job_.stopWanted_.load(std::memory_order_relaxed); }

private:
    Job& job_;
};

Job::Job(Work work, QObject* parent) : QObject(parent), work_(std::move(work)) {
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this,
            [this] { emit Progress(steps_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed)); });
}

Job::~Job() {
    if (!worker_.joinable()) return;
    stopWanted_ = true;
    worker_.join();
}

void Job::Start() {
    frames_.start();
    worker_ = std::thread([this] {
        Sink sink(*this);
        try {
            work_(sink);
        } catch (const OperationStopped& stop) {
            outcome_.StoppedAfter = stop.Done;
        } catch (const std::exception& failure) {
            outcome_.Error = QString::fromStdString(EscapeControls(failure.what()));
        }
        // Posted after everything the work reported, so all of it has
        // arrived by the end.
        QMetaObject::invokeMethod(this, &Job::End, Qt::QueuedConnection);
    });
}

void Job::Stop() { stopWanted_ = true; }

void Job::End() {
    worker_.join();
    frames_.stop();
    outcome_.Steps = steps_.load(std::memory_order_relaxed);
    emit Progress(outcome_.Steps, bytes_.load(std::memory_order_relaxed));
    emit Finished(outcome_);
}

}  // namespace zendrel::ui
