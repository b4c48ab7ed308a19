/*
 * Runs a job on one task and its display refresh on another, both sharing a ProgressState that
 * locks itself. New makes that report the current one and joins jobs that have ended, Start
 * launches the two tasks, and Finish lets the refresh loop end. A global list holds started jobs
 * until New or WaitForProgressJobs takes them out.
 */
#include "kestrel/common/core/Progress.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <vector>

#include "data/Log.h"

namespace kestrel {

namespace {

// A count in its shortest exact decimal form, without exponent: 3 as "3", 2.5 as "2.5".
std::string CountText(double value) {
    // In fixed form the largest double has 309 digits and the smallest need a little over 320
    // characters, so any finite count fits.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "?";
    return std::string(buffer, end);
}

// Guards the job list and the current report; the fields of a report have their own mutex.
std::mutex jobsMutex;
std::vector<std::shared_ptr<ProgressJob>> jobs;  // started and not yet joined
std::shared_ptr<ProgressState> current;          // the latest dialog's report

// The job running on this task. A plain pointer, held valid by the job task's own reference: a
// thread-local object with a destructor is destroyed at the thread's end after MinGW's thread
// storage may already be freed, and a shared pointer there was released from freed memory.
thread_local ProgressState* jobState = nullptr;

std::shared_ptr<ProgressState> CurrentProgressState() {
    std::lock_guard lock(jobsMutex);
    return current;
}

}  // namespace

std::string ProgressText(std::string_view action, double itemsDone, double itemsCount) {
    std::string text(action);
    if (itemsCount > 0) {
        // The cast cuts off the fraction: 1 of 3 gives 33%, and 100% appears only once all items
        // are done.
        const auto percent = static_cast<long long>(100 * itemsDone / itemsCount);
        text += " " + std::to_string(percent) + "% (" + CountText(itemsDone) + "/" +
                CountText(itemsCount) + ")";
    } else if (itemsDone > 0) {
        text += " (" + CountText(itemsDone) + ")";
    }
    return text;
}

ProgressState::ProgressState(std::string action, data::Duration remaining)
    : action_(std::move(action)), started_(data::Now()), finished_(remaining) {}

void ProgressState::Update(std::string_view action, double itemsDone, double itemsCount) {
    std::string text = ProgressText(action, itemsDone, itemsCount);
    const data::Time now = data::Now();
    std::lock_guard lock(mutex_);
    if (itemsCount > 0) {
        done_ = now.Sub(started_);
        // Extrapolates the total from the pace so far: 3 of 12 items in 3 s gives 3 / 3 * 12 = 12
        // s. With no item done there is no pace, and the division would be by zero, so the old
        // expectation stays.
        if (itemsDone > 0) {
            finished_ =
                std::chrono::duration_cast<data::Duration>(std::chrono::duration<double, std::nano>(
                    static_cast<double>(done_.count()) / itemsDone * itemsCount));
        }
    }
    action_ = std::move(text);
    itemsDone_ = itemsDone;
    itemsCount_ = itemsCount;
}

void ProgressState::Tick() {
    const data::Time now = data::Now();
    std::lock_guard lock(mutex_);
    // Zero means finished: the time spent is then frozen.
    if (finished_ <= data::Duration::zero()) return;
    done_ = now.Sub(started_);
    // Doubles at most once per tick, and only when strictly overrun: 300 ms expected becomes 600
    // ms at 400 ms spent, but stays at exactly 300 ms.
    if (finished_ < done_) finished_ *= 2;
}

void ProgressState::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = data::Duration::zero();
    busy_ = false;
}

bool ProgressState::Running() const {
    std::lock_guard lock(mutex_);
    return finished_ > data::Duration::zero();
}

// A flag apart from the expected time, true from construction until Finish; New relies on it to
// tell which jobs have ended.
bool ProgressState::Busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

data::Duration ProgressState::Expected() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

ProgressView ProgressState::View() const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::lock_guard lock(mutex_);
    ProgressView view;
    view.text = action_;
    // With counts the bar ignores time: 3 of 12 stands at 250 of 1000. Otherwise position and
    // range are milliseconds spent and expected.
    if (itemsCount_ > 0) {
        view.barMax = 1000;
        view.barPos = static_cast<long long>(1000 * itemsDone_ / itemsCount_);
    } else {
        view.barMax = duration_cast<milliseconds>(finished_).count();
        view.barPos = duration_cast<milliseconds>(done_).count();
    }
    return view;
}

std::shared_ptr<ProgressJob> ProgressJob::New(std::string action, data::Duration remaining) {
    auto state = std::make_shared<ProgressState>(std::move(action), remaining);
    std::shared_ptr<ProgressJob> job(new ProgressJob(state));
    // Holds the ended jobs beyond the lock, so neither waiting for their tasks nor destroying them
    // happens while jobsMutex is held.
    std::vector<std::shared_ptr<ProgressJob>> ended;
    {
        std::lock_guard lock(jobsMutex);
        current = state;
        // Jobs that have ended are joined here, outside the lock.
        std::erase_if(jobs, [&](const std::shared_ptr<ProgressJob>& old) {
            if (old->state_->Busy()) return false;
            ended.push_back(old);
            return true;
        });
    }
    for (const auto& old : ended)
        old->Join();
    return job;
}

ProgressJob::~ProgressJob() {
    Join();
}

void ProgressJob::Start(std::function<void()> process, Hooks hooks) {
    {
        std::lock_guard lock(jobsMutex);
        // This reference keeps the job alive when its dialog lets go early. It needs a job owned
        // by a shared pointer, which New guarantees.
        jobs.push_back(shared_from_this());
    }
    // The tasks hold the report and not the job: if a task released the last reference to its own
    // job, the destructor would have to join the very thread it runs on.
    const std::shared_ptr<ProgressState> state = state_;
    refreshTask_ = data::StoppableThread([state, refresh = hooks.refresh](data::StopToken stop) {
        // The first view goes out at once, later ones after each interval. The loop ends when
        // Finish has zeroed the expected time or a stop is requested.
        while (state->Running()) {
            state->Tick();
            if (refresh) refresh(state->View());
            if (!stop.SleepFor(kRefreshInterval)) return;
        }
    });
    jobTask_ = data::StoppableThread(
        [state, process = std::move(process), close = hooks.close](data::StopToken) {
            jobState = state.get();
            // Faults are logged and go no further, so that close and Finish below still run;
            // without Finish the job would stay busy and the refresh would go on.
            try {
                if (process) process();
            } catch (const std::exception& fault) {
                data::Log("ShowProgress", "ERROR", fault.what());
            } catch (...) {
                data::Log("ShowProgress", "ERROR", "unknown fault");
            }
            // Called before Finish, so whoever sees the job no longer busy knows that its close
            // hook has returned.
            if (close) close();
            state->Finish();
            jobState = nullptr;
        });
}

void ProgressJob::Join() {
    // The job task is waited for first, since its Finish lets the refresh loop end.
    jobTask_.Join();
    refreshTask_.Join();
}

void ProgressUpdate(std::string_view action, double itemsDone, double itemsCount) {
    // Set only on the job's own thread. A helper thread the job started finds it null and reports
    // to the latest progress instead; before the first job the update is dropped.
    if (jobState) {
        jobState->Update(action, itemsDone, itemsCount);
        return;
    }
    if (const std::shared_ptr<ProgressState> state = CurrentProgressState())
        state->Update(action, itemsDone, itemsCount);
}

bool ProgressBusy() {
    const std::shared_ptr<ProgressState> state = CurrentProgressState();
    return state && state->Busy();
}

void WaitForProgressJobs() {
    std::vector<std::shared_ptr<ProgressJob>> running;
    {
        std::lock_guard lock(jobsMutex);
        // Takes the list out under the lock and waits without it, so running jobs can still
        // report. Jobs started after the swap are not waited for.
        running.swap(jobs);
    }
    for (const auto& job : running)
        job->Join();
}

}  // namespace kestrel
