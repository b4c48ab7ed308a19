#pragma once
// The contacts search's refresh: every change of the search text starts a background task that
// counts itself among the sleepers, sleeps a second and counts itself out; the one that brings
// the count back to zero hands the refresh to the GUI thread. Changes within a second of each
// other thus refresh once, a second after the last. The count goes up on the changing thread,
// before the task starts, so a late-starting task can never let an earlier one refresh early.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrel::mail {

struct MailContactRefreshOptions {
    // Starts a background task (joined by its owner before the program ends).
    std::function<void(std::function<void()>)> spawn;
    std::function<void(std::chrono::milliseconds)> sleep;
    // Called on the last task once the search has been quiet that long: hands the refresh to
    // the GUI thread, which refreshes only while the screen lives.
    std::function<void()> due;
    std::chrono::milliseconds quiet{1000};
};

class MailContactRefresh {
  public:
    explicit MailContactRefresh(MailContactRefreshOptions options);
    // Tasks still asleep refresh nothing once this is gone.
    ~MailContactRefresh() = default;
    MailContactRefresh(const MailContactRefresh&) = delete;
    MailContactRefresh& operator=(const MailContactRefresh&) = delete;

    // The search text changed. GUI thread.
    void Changed();
    // The tasks asleep now.
    std::uint32_t Sleepers() const { return sleepers_->load(); }

  private:
    MailContactRefreshOptions options_;
    // Held weakly by the tasks: one that wakes after its owner went finds none.
    std::shared_ptr<std::atomic<std::uint32_t>> sleepers_;
};

}  // namespace kestrel::mail
