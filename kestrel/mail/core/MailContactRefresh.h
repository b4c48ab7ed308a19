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
    // Runs work on the GUI thread.
    std::function<void(std::function<void()>)> post;
    // The refresh itself, on the GUI thread.
    std::function<void()> refresh;
    std::chrono::milliseconds quiet{1000};
};

class MailContactRefresh {
  public:
    explicit MailContactRefresh(MailContactRefreshOptions options);
    // Tasks still asleep refresh nothing once this is gone.
    ~MailContactRefresh();
    MailContactRefresh(const MailContactRefresh&) = delete;
    MailContactRefresh& operator=(const MailContactRefresh&) = delete;

    // The search text changed. GUI thread.
    void Changed();
    // The tasks asleep now.
    std::uint32_t Sleepers() const { return state_->sleepers.load(); }

  private:
    struct State {
        std::atomic<std::uint32_t> sleepers{0};
        std::function<void()> refresh;  // GUI thread only; cleared when the owner goes
    };
    MailContactRefreshOptions options_;
    std::shared_ptr<State> state_;
};

}  // namespace kestrel::mail
