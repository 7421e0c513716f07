/*
 * Starts a Job on request and ties its signals to the log and the progress bar until it finishes.
 * The pointer job_ is the state that counts: it is set while a job runs, refuses a second start,
 * and is cleared before anyone hears of the end. A stop is only a request, and the end still
 * arrives through Finished.
 */
#include "ui/jobs/JobRunner.h"

#include <QLocale>
#include <QProgressBar>
#include <algorithm>
#include <memory>

#include "ui/common/NumberFormat.h"
#include "ui/jobs/MessageLog.h"

namespace zendrel::ui {

void JobRunner::Start(Job::Work work, const Display& display, std::function<void(const JobOutcome& outcome)> ended) {
    if (job_ != nullptr) return;
    display.Log.Reset();
    job_ = new Job(std::move(work), this);
    // The handlers outlive this call, so they hold the log and the bar themselves, not Display;
    // both must outlast the job.
    MessageLog& log = display.Log;
    QProgressBar& bar = display.Bar;
    const int start = bar.value();
    auto totals = std::make_shared<OperationTotals>();
    connect(job_, &Job::Message, this,
            [&log](TR3PakMessageKind kind, const std::string& text) { log.Add(kind, text); });
    if (display.SizeBar) {
        connect(job_, &Job::TotalsKnown, this, [&bar, totals](const OperationTotals& known) {
            *totals = known;
            // At least 1, because a QProgressBar with minimum and maximum both 0 shows a busy
            // indicator.
            bar.setMaximum(static_cast<int>(std::max<std::uint64_t>(1, known.Items)));
        });
    }
    connect(job_, &Job::Progress, this,
            [&bar, start, totals, sizeBar = display.SizeBar](std::uint64_t steps, std::uint64_t bytes) {
                bar.setValue(start + static_cast<int>(steps));
                if (!sizeBar) return;
                const QLocale locale;
                // QProgressBar fills in %v and %m itself; arg replaces only %1 and %2, so 1572864
                // bytes read as 1.5 MiB.
                bar.setFormat(tr("%v / %m, %1 / %2 MiB")
                                  .arg(locale.toString(static_cast<double>(bytes) / (1 << 20), 'f', 1),
                                       locale.toString(static_cast<double>(totals->Bytes) / (1 << 20), 'f', 1)));
            });
    connect(job_, &Job::Finished, this,
            [this, &log, stoppedText = display.StoppedText, ended = std::move(ended)](const JobOutcome& outcome) {
                // The job is still emitting Finished, so its deletion waits for the event loop.
                job_->deleteLater();
                job_ = nullptr;
                emit RunningChanged(false);
                emit WorkEnded();
                if (outcome.StoppedAfter) {
                    log.Add(TR3PakMessageKind::mkHint,
                            stoppedText.arg(QString::fromStdString(FormatNumber(*outcome.StoppedAfter))).toStdString());
                }
                ended(outcome);
            });
    emit RunningChanged(true);
    job_->Start();
}

void JobRunner::RequestStop() {
    if (job_ != nullptr) job_->Stop();
}

void JobRunner::RequestStopAndClose() {
    closeWanted_ = true;
    RequestStop();
}

}  // namespace zendrel::ui
