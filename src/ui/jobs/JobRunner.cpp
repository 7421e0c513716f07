#include "ui/jobs/JobRunner.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <thread>

#include "ui/jobs/MessageLog.h"

namespace zendrel::ui {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

// On the worker: messages and totals are posted to the GUI thread in the
// order they come; steps are only counted, and the GUI thread puts them on
// the bar once a frame, since a signal for each of thousands of small files
// would cost more than writing them.
class JobRunner::Sink : public OperationSink {
public:
    Sink(JobRunner& runner, MessageLog& log, QProgressBar& bar, bool sizeBar)
        : runner_(runner), log_(log), bar_(bar), sizeBar_(sizeBar), start_(bar.value()) {}

    void Begin(const OperationTotals& totals) override {
        if (!sizeBar_) return;
        QMetaObject::invokeMethod(
            &runner_,
            [this, totals] {
                totals_ = totals;
                bar_.setMaximum(static_cast<int>(std::max<std::uint64_t>(1, totals.Items)));
                ShowProgress();
            },
            Qt::QueuedConnection);
    }
    void Message(TR3PakMessageKind kind, const std::string& text) override {
        QMetaObject::invokeMethod(&runner_, [this, kind, text] { log_.Add(kind, text); }, Qt::QueuedConnection);
    }
    void Advance(std::uint64_t bytes) override {
        steps_.fetch_add(1, std::memory_order_relaxed);
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
    }
    bool StopRequested() override { return runner_.stopWanted_.load(std::memory_order_relaxed); }

    std::uint64_t Steps() const { return steps_.load(std::memory_order_relaxed); }

    // On the GUI thread.
    void ShowProgress() {
        bar_.setValue(start_ + static_cast<int>(steps_.load(std::memory_order_relaxed)));
        if (!sizeBar_) return;
        const QLocale locale;
        bar_.setFormat(
            tr("%v / %m, %1 / %2 MiB")
                .arg(locale.toString(static_cast<double>(bytes_.load(std::memory_order_relaxed)) / (1 << 20), 'f', 1),
                     locale.toString(static_cast<double>(totals_.Bytes) / (1 << 20), 'f', 1)));
    }

private:
    JobRunner& runner_;
    MessageLog& log_;
    QProgressBar& bar_;
    bool sizeBar_;
    int start_;
    OperationTotals totals_;
    std::atomic<std::uint64_t> steps_ = 0;
    std::atomic<std::uint64_t> bytes_ = 0;
};

std::uint64_t JobRunner::Run(const std::function<void(OperationSink& sink)>& work, MessageLog& log,
                             QProgressBar& bar, bool sizeBar) {
    Sink sink(*this, log, bar, sizeBar);
    stopWanted_ = false;
    running_ = true;
    emit RunningChanged(true);

    QEventLoop ended;
    QTimer frames;
    connect(&frames, &QTimer::timeout, this, [&sink] { sink.ShowProgress(); });
    frames.start(kFrameMs);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(sink);
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted after everything the work reported, so all of it is shown
        // by the time the loop ends.
        QMetaObject::invokeMethod(&ended, &QEventLoop::quit, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &JobRunner::WorkEnded, Qt::QueuedConnection);
    });
    ended.exec();
    worker.join();
    frames.stop();
    sink.ShowProgress();

    running_ = false;
    stopWanted_ = false;
    emit RunningChanged(false);
    if (failure) std::rethrow_exception(failure);
    return sink.Steps();
}

void JobRunner::RequestStop() {
    if (running_) stopWanted_ = true;
}

void JobRunner::RequestStopAndClose() {
    closeWanted_ = true;
    stopWanted_ = true;
}

}  // namespace zendrel::ui
