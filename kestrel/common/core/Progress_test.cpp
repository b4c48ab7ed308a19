/*
 * Tests the report alone with a replaced clock, then whole jobs on real threads. The job tests use
 * a Dialog that records what the hooks deliver and a Gate that holds a job back, so the order of
 * events doesn't depend on timing. Each job is joined before its results are read.
 */
#include "kestrel/common/core/Progress.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kestrel {
namespace {

using std::chrono::milliseconds;

TEST(Progress, UpdateTextAndBar) {
    // The rows without a count expect the bar to show time: 30 s as a range of 30000 ms, with
    // nothing spent. Fractions are cut off, so 1 of 3 gives 33% and 333 thousandths.
    struct Case {
        const char* action;
        double done, count;
        ProgressView view;
    };
    const std::vector<Case> cases = {
        {"Copying", 3, 12, {"Copying 25% (3/12)", 1000, 250}},
        {"Copying", 1, 3, {"Copying 33% (1/3)", 1000, 333}},
        {"Copying", 2.5, 10, {"Copying 25% (2.5/10)", 1000, 250}},
        {"Scanning", 7, 0, {"Scanning (7)", 30000, 0}},
        {"Scanning", 0, 0, {"Scanning", 30000, 0}},
    };
    // The clock stands still, which keeps the time spent at zero.
    data::ScopedClock clock([] { return data::Time::Date(2030, 6, 1, 12, 0, 0); });
    for (const Case& c : cases) {
        ProgressState state("start", std::chrono::seconds(30));
        state.Update(c.action, c.done, c.count);
        EXPECT_EQ(state.View(), c.view) << c.action << " " << c.done << "/" << c.count;
    }
}

TEST(Progress, ExpectedTimeDoublesWhenOverrun) {
    const data::Time start = data::Time::Date(2030, 6, 1, 12, 0, 0);
    data::Time now = start;
    data::ScopedClock clock([&] { return now; });
    ProgressState state("Loading", milliseconds(300));
    // Reaching the expected 300 ms exactly is not yet an overrun, so the last round still finds it
    // unchanged.
    for (int ms = 100; ms <= 300; ms += 100) {
        now = start.Add(milliseconds(ms));
        state.Tick();
        EXPECT_EQ(state.Expected(), milliseconds(300)) << ms;
    }
    // 400 ms is past 300 ms, and one doubling to 600 ms covers it.
    now = start.Add(milliseconds(400));
    state.Tick();
    EXPECT_EQ(state.Expected(), milliseconds(600));
    now = start.Add(milliseconds(450));
    state.Tick();
    EXPECT_EQ(state.View(), (ProgressView{"Loading", 600, 450}));  // three quarters
    state.Finish();
    EXPECT_FALSE(state.Running());
    EXPECT_FALSE(state.Busy());
}

TEST(Progress, ItemCountsGiveAnEstimate) {
    const data::Time start = data::Time::Date(2030, 6, 1, 12, 0, 0);
    data::Time now = start;
    data::ScopedClock clock([&] { return now; });
    ProgressState state("Copying", std::chrono::seconds(1));
    // Three items took 3 s, one second each, so twelve are expected to take 12 s, which replaces
    // the initial guess of 1 s.
    now = start.Add(std::chrono::seconds(3));
    state.Update("Copying", 3, 12);
    EXPECT_EQ(state.Expected(), std::chrono::seconds(12));
}

// A job that runs until the test lets it end.
class Gate {
  public:
    // The gate stays open once opened, so a Pass that comes after Open returns at once and no
    // wake-up can be lost.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Stands in for the progress dialog by counting closes and keeping each view. The refresh and
// close hooks run on different tasks, hence the mutex. The hooks capture this object, so it must
// outlive the job's tasks.
struct Dialog {
    std::mutex mutex;
    int closes = 0;
    std::vector<ProgressView> views;
    ProgressJob::Hooks Hooks() {
        return {[this](const ProgressView& view) {
                    std::lock_guard lock(mutex);
                    views.push_back(view);
                },
                [this] {
                    std::lock_guard lock(mutex);
                    ++closes;
                }};
    }
    int Closes() {
        std::lock_guard lock(mutex);
        return closes;
    }
};

TEST(Progress, JobReportsToItsOwnDialogAndCloses) {
    Dialog dialog;
    auto job = ProgressJob::New("Copying", std::chrono::seconds(30));
    job->Start([] { ProgressUpdate("Copying", 3, 12); }, dialog.Hooks());
    // Waits for both tasks, after which the close count and the report no longer change.
    job->Join();
    EXPECT_EQ(dialog.Closes(), 1);
    EXPECT_FALSE(job->State()->Busy());
    EXPECT_EQ(job->State()->View().text, "Copying 25% (3/12)");
}

TEST(Progress, EarlyCloseLeavesTheJobRunningAndALaterDialogAlone) {
    // A job whose dialog was closed early used to close the next progress dialog when it ended,
    // and a dialog closed at once looked like a finished job.
    Gate release;
    // Declared before the jobs, so the dialogs are still there while the jobs' hooks can run.
    Dialog first, second;
    auto job = ProgressJob::New("Scanning", std::chrono::seconds(30));
    EXPECT_TRUE(ProgressBusy());  // busy before the dialog shows
    job->Start(
        [&] {
            // Holds the first job until the second has come and gone.
            release.Pass();
            ProgressUpdate("Scanning", 5, 0);  // late: reaches only its own report
        },
        first.Hooks());
    // The user closes the first dialog; its caller sees the job as still busy.
    EXPECT_TRUE(job->State()->Busy());
    // From here the second report is the current one, while the first job still reaches its own
    // through the thread-local pointer.
    auto next = ProgressJob::New("Copying", std::chrono::seconds(30));
    next->Start([] {}, second.Hooks());
    next->Join();

    release.Open();
    job->Join();
    // One close each: the late end of the first job did not touch the second dialog.
    EXPECT_EQ(first.Closes(), 1);
    EXPECT_EQ(second.Closes(), 1);
    EXPECT_EQ(next->State()->View().text, "Copying");
    EXPECT_EQ(job->State()->View().text, "Scanning (5)");
    // Asks about the second job, the latest one made, which has ended.
    EXPECT_FALSE(ProgressBusy());
    // Empties the global job list, so no started job is carried over into another test.
    WaitForProgressJobs();
}

TEST(Progress, FaultOfTheJobStillEndsIt) {
    Dialog dialog;
    auto job = ProgressJob::New("Broken", std::chrono::seconds(1));
    // The fault is caught on the job task, so Join returns normally, the dialog is closed once and
    // the job is no longer busy.
    job->Start([] { throw std::runtime_error("disk gone"); }, dialog.Hooks());
    job->Join();
    EXPECT_EQ(dialog.Closes(), 1);
    EXPECT_FALSE(job->State()->Busy());
}

}  // namespace
}  // namespace kestrel
