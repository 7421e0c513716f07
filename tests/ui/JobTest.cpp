// The window's job: its work on a worker thread, its reports as signals on
// the job's thread, Finished last with how it ended.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QWidget>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/common/NumberFormat.h"
#include "ui/jobs/Job.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"

namespace zendrel::ui {
namespace {

// Outcome stays empty until Finished arrives; RunToEnd waits on exactly that, and a run that times
// out hands it back empty, so the tests assert it before they dereference it.
struct Heard {
    std::vector<std::string> Events;
    std::optional<JobOutcome> Outcome;
    std::thread::id Thread;
};

// Runs Work as a job to its end, noting what it reported, in order.
Heard RunToEnd(Job::Work work, bool stopAtOnce = false) {
    Heard heard;
    Job job(std::move(work), nullptr);
    const std::thread::id gui = std::this_thread::get_id();
    // The connections name no receiver object, so each lambda runs on whichever thread emits the
    // signal. A message sent straight from the worker would therefore add "off the GUI thread" to
    // Events and fail the comparison of the lists.
    QObject::connect(&job, &Job::TotalsKnown, [&](const OperationTotals& totals) {
        heard.Events.push_back("totals " + std::to_string(totals.Items));
    });
    QObject::connect(&job, &Job::Message, [&](TR3PakMessageKind, const std::string& text) {
        if (std::this_thread::get_id() != gui) heard.Events.push_back("off the GUI thread");
        heard.Events.push_back(text);
    });
    QObject::connect(&job, &Job::Finished, [&](const JobOutcome& outcome) { heard.Outcome = outcome; });
    job.Start();
    if (stopAtOnce) job.Stop();
    // The wait runs the event loop, without which reports queued for this thread would not be
    // delivered. After 60 seconds it gives up and the expectation fails here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.Outcome.has_value(); }, 60000));
    return heard;
}

TEST(Job, ReportsInOrderOnItsThreadAndEndsWithItsOutcome) {
    const Heard done = RunToEnd([](OperationSink& sink) {
        // Three advances of 10 make up the 30 announced, and they are the 3 steps expected in the
        // outcome.
        sink.Begin({3, 30, 3});
        for (const char* name : {"a", "b", "c"}) {
            sink.Message(TR3PakMessageKind::mkWarning, name);
            sink.Advance(10);
        }
    });
    EXPECT_EQ(done.Events, (std::vector<std::string>{"totals 3", "a", "b", "c"}));
    ASSERT_TRUE(done.Outcome);
    EXPECT_TRUE(done.Outcome->Finished());
    EXPECT_EQ(done.Outcome->Steps, 3U);

    const Heard failed = RunToEnd([](OperationSink& sink) {
        // The message goes out before the throw and must still arrive; the exception ends the work
        // and comes back as the text in the outcome's Error.
        sink.Message(TR3PakMessageKind::mkError, "before");
        throw std::runtime_error("broken\nline");
    });
    EXPECT_EQ(failed.Events, std::vector<std::string>{"before"});
    ASSERT_TRUE(failed.Outcome && failed.Outcome->Error);
    EXPECT_EQ(*failed.Outcome->Error, "broken\\nline");  // control characters escaped
    EXPECT_FALSE(failed.Outcome->StoppedAfter);
}

TEST(Job, StopEndsItAtTheNextPoll) {
    const Heard stopped = RunToEnd(
        [](OperationSink& sink) {
            StepCounter steps;
            for (int item = 0; item < 1000000; ++item) {
                // The poll stands before the step, so an item at which the stop is noticed is not
                // counted. The loop has an end, so a stop that went unnoticed would show as a
                // count of 1000000, not as a hang.
                steps.PollStop(sink);
                steps.Step();
                sink.Advance(1);
                std::this_thread::yield();
            }
        },
        true);
    ASSERT_TRUE(stopped.Outcome);
    ASSERT_TRUE(stopped.Outcome->StoppedAfter);
    EXPECT_LT(*stopped.Outcome->StoppedAfter, 1000000U);
    EXPECT_EQ(*stopped.Outcome->StoppedAfter, stopped.Outcome->Steps);
    EXPECT_FALSE(stopped.Outcome->Finished());
}

// The runner's end: WorkEnded first, the runner idle by then, and the stop
// noted in the log in the text given, with the count of steps done, before
// the starter hears the outcome.
TEST(JobRunner, SignalsTheEndFirstAndNotesAStopInTheTextGiven) {
    QWidget owner;
    MessageLog log(owner);
    QProgressBar bar;
    JobRunner runner;
    std::vector<std::string> heard;
    QObject::connect(&runner, &JobRunner::WorkEnded,
                     [&] { heard.push_back(runner.IsRunning() ? "work ended, running" : "work ended"); });
    runner.Start(
        [](OperationSink& sink) {
            StepCounter steps;
            // The loop has no exit of its own: the run can end only by PollStop leaving it once
            // the stop is requested.
            for (;;) {
                steps.PollStop(sink);
                steps.Step();
                std::this_thread::yield();
            }
        },
        {log, bar, false, "stopped after %1"},
        [&](const JobOutcome& outcome) {
            // section(' ', 1) drops the first word of the log line, up to its first space, and
            // keeps the rest for the comparison.
            const bool noted =
                log.Lines().size() == 1 && outcome.StoppedAfter &&
                log.Lines()[0].section(' ', 1).toStdString() == "stopped after " + FormatNumber(*outcome.StoppedAfter);
            heard.push_back(noted ? "ended, the stop noted" : "ended without the stop noted");
        });
    runner.RequestStop();
    // Waits for both entries, not for the runner to be idle, as it is idle already at the first
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 60000));
    EXPECT_EQ(heard, (std::vector<std::string>{"work ended", "ended, the stop noted"}));
}

}  // namespace
}  // namespace zendrel::ui
