#pragma once
// Background threads that are asked to stop and joined. The standard stop tokens wake their
// waiters through atomic waits and stop callbacks, which lose wake-ups on the Windows runtime this
// program is built with, so a join could hang for good; these wait on a mutex and a condition
// variable only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace data {

class StopSource;

// What a background loop sees of its stop request. A default token never stops.
class StopToken {
  public:
    StopToken() = default;

    [[nodiscard]] bool StopRequested() const;
    // Sleeps for `duration`, or less when the stop is requested; false when it was.
    [[nodiscard]] bool SleepFor(std::chrono::nanoseconds duration) const;

  private:
    friend class StopSource;
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
    };
    explicit StopToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class StopSource {
  public:
    StopSource();
    void RequestStop();
    [[nodiscard]] StopToken Token() const { return StopToken(state_); }

  private:
    std::shared_ptr<StopToken::State> state_;
};

// A thread running `body(token)`; destroying it (or Stop) requests the stop and joins.
class StoppableThread {
  public:
    StoppableThread() = default;
    explicit StoppableThread(std::function<void(StopToken)> body);
    StoppableThread(StoppableThread&&) = default;
    StoppableThread& operator=(StoppableThread&& other);
    ~StoppableThread() { Stop(); }

    void Stop();
    // Asks the body to stop without waiting for it.
    void RequestStop() { source_.RequestStop(); }
    // Waits for the body to end by itself.
    void Join();
    // The body has returned (or there is none): Stop and Join then return at once. A thread that
    // must keep answering while it waits asks this instead of joining.
    [[nodiscard]] bool Ended() const { return ended_->load(); }
    // True from the start until Stop or Join has joined the thread.
    [[nodiscard]] bool Running() const { return thread_.joinable(); }

  private:
    StopSource source_;
    std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(true);
    std::thread thread_;  // last: started once the rest is in place
};

}  // namespace data
