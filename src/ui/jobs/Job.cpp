#include "ui/jobs/Job.h"

#include <exception>

#include "platform/ControlEscape.h"

namespace zendrel::ui {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

// On the worker: messages and totals are queued for the job's thread in the
// order they come; steps are only counted, since a report for each of
// thousands of small files would cost more than writing them.
class Job::Sink : public OperationSink {
public:
    explicit Sink(Job& job) : job_(job) {}

    void Begin(const OperationTotals& totals) override { job_.Post({totals, {}, {}}); }
    void Message(TR3PakMessageKind kind, const std::string& text) override { job_.Post({std::nullopt, kind, text}); }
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
    connect(&frames_, &QTimer::timeout, this, [this] {
        if (ended_.load(std::memory_order_acquire)) return End();
        Deliver();
        emit Progress(steps_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed));
    });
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
        ended_.store(true, std::memory_order_release);
    });
}

void Job::Stop() { stopWanted_ = true; }

void Job::Post(Report report) {
    const std::lock_guard<std::mutex> hold(reportsLock_);
    reports_.push_back(std::move(report));
}

void Job::Deliver() {
    std::vector<Report> taken;
    {
        const std::lock_guard<std::mutex> hold(reportsLock_);
        taken.swap(reports_);
    }
    for (const Report& report : taken) {
        if (report.Totals) {
            emit TotalsKnown(*report.Totals);
        } else {
            emit Message(report.Kind, report.Text);
        }
    }
}

// Everything the work reported has been queued by now, so all of it is
// delivered before Finished.
void Job::End() {
    worker_.join();
    frames_.stop();
    Deliver();
    outcome_.Steps = steps_.load(std::memory_order_relaxed);
    emit Progress(outcome_.Steps, bytes_.load(std::memory_order_relaxed));
    emit Finished(outcome_);
}

}  // namespace zendrel::ui
