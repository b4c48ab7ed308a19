#pragma once
// The work behind the progress dialog: a long job runs on a task of its own and reports how far
// it is with ProgressUpdate, while a refresh task hands the dialog what to show ten times a
// second. With item counts the bar shows their ratio in thousandths; without, it shows the time
// spent against an expected time that doubles whenever the job overruns it.
//
// Every job owns its report and its dialog hooks: a job that goes on after its dialog was
// closed early updates and closes only that dialog, never one opened later. The job counts as
// busy from the moment it is made, before its dialog shows, so a dialog closed at once is never
// taken for a finished job.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "data/StoppableThread.h"
#include "data/Time.h"

namespace kestrel {

// What the dialog shows: the label's text and the bar's range and position.
struct ProgressView {
    std::string text;
    long long barMax = 0;
    long long barPos = 0;
    bool operator==(const ProgressView&) const = default;
};

// The text of an update: "Copying 25% (3/12)" with a count, "Scanning (7)" with items but no
// count, the action alone otherwise.
std::string ProgressText(std::string_view action, double itemsDone, double itemsCount);

// The report of one job, shared by the job's task, its refresh task and the GUI thread.
class ProgressState {
  public:
    ProgressState(std::string action, data::Duration remaining);

    // The job's report (ProgressUpdate).
    void Update(std::string_view action, double itemsDone, double itemsCount);
    // The refresh task's step: the time spent so far, and the expected time doubled when the
    // job has overrun it.
    void Tick();
    // The job has ended.
    void Finish();

    bool Running() const;  // the job has not ended
    bool Busy() const;
    ProgressView View() const;
    data::Duration Expected() const;

  private:
    friend class ProgressJob;
    mutable std::mutex mutex_;
    std::string action_;
    double itemsDone_ = 0, itemsCount_ = 0;
    bool busy_ = true;
    data::Time started_;
    data::Duration done_{0};
    data::Duration finished_;  // expected total; 0 once the job has ended
};

// One job behind one progress dialog.
class ProgressJob : public std::enable_shared_from_this<ProgressJob> {
  public:
    static constexpr std::chrono::milliseconds kRefreshInterval{100};

    // What the job does to its own dialog, from its tasks: hand the view over to the GUI thread
    // and close the dialog there, each without waiting. Both must do nothing once that dialog
    // is gone.
    struct Hooks {
        std::function<void(const ProgressView&)> refresh;
        std::function<void()> close;
    };

    // A busy job with its report reset; it becomes the program's current progress.
    static std::shared_ptr<ProgressJob> New(std::string action, data::Duration remaining);
    ~ProgressJob();

    // Runs `process` on the job task and refreshes on the refresh task. Called once, when the
    // dialog has started.
    void Start(std::function<void()> process, Hooks hooks);
    // Waits for the job and its refresh to end.
    void Join();
    const std::shared_ptr<ProgressState>& State() const { return state_; }

  private:
    explicit ProgressJob(std::shared_ptr<ProgressState> state) : state_(std::move(state)) {}
    std::shared_ptr<ProgressState> state_;
    data::StoppableThread jobTask_;
    data::StoppableThread refreshTask_;
};

// The job's report, from the job's task (or a task it started): stores the text and counts for
// the next refresh. Outside a job's task it reports to the current progress.
void ProgressUpdate(std::string_view action, double itemsDone, double itemsCount);
// Whether the current progress's job still runs: callers of the dialog treat a set flag after
// it closed as a cancelled job.
bool ProgressBusy();
// Waits for every job started so far, also those whose dialogs were closed early (at shutdown).
void WaitForProgressJobs();

}  // namespace kestrel
