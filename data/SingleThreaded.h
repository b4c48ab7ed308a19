#pragma once
// A worker that runs closures one after the other on one dedicated thread, for engines that
// must always be called from the same thread. The worker starts with the first Do and ends with
// Do(nullptr); a later Do starts a fresh one.
//
// A Do that gives up after its time limit leaves its closure queued or running. The closure then
// finishes later, so it must own everything it touches (capture by value or by shared pointer):
// the caller may be gone by then. Run does this for a closure that returns a value.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace data {

// The GUI thread, as the toolkit records it at its set-up; no thread until it is set.
void SetGuiThreadId(std::thread::id id);
std::thread::id GuiThreadId();
bool IsGuiThread();

class SingleThreaded {
  public:
    static constexpr std::size_t kCapacity = 100;  // closures pending before Do waits
    static constexpr std::chrono::seconds kDefaultTimeLimit{30};

    SingleThreaded() = default;
    // Ends the worker after the closures queued so far and waits for it.
    ~SingleThreaded();
    SingleThreaded(const SingleThreaded&) = delete;
    SingleThreaded& operator=(const SingleThreaded&) = delete;

    // Runs `todo` on the worker and waits until it and everything queued before it have run, or
    // until the time limit ("TIMEOUT: SingleThreaded.Do()" is logged and false returned). An
    // empty `todo` ends the worker after the work queued before it, without waiting.
    bool Do(std::function<void()> todo);

    // How a caller waits for its closure: `finished` tells whether it has run; the waiter returns
    // once it has or the deadline has passed, and answers `finished()`. A thread that must go on
    // serving something while it waits (a GUI thread answering sent messages) brings its own.
    using Waiter = std::function<bool(const std::function<bool()>& finished,
                                      std::chrono::steady_clock::time_point deadline)>;
    // Do, with the wait for the closure left to `wait` (empty: the plain wait).
    bool Do(std::function<void()> todo, const Waiter& wait);

    // Runs `fn` on the worker and returns its result, or no value after the time limit. The
    // result is kept in state shared with the worker, so a late finish writes nowhere else.
    template <class Fn>
    auto Run(Fn fn, const Waiter& wait = {}) -> std::optional<std::invoke_result_t<Fn&>> {
        using R = std::invoke_result_t<Fn&>;
        auto result = std::make_shared<std::optional<R>>();
        if (!Do([result, fn = std::move(fn)]() mutable { result->emplace(fn()); }, wait)) {
            return std::nullopt;
        }
        return std::move(*result);
    }

    // The time limit of Do (tests shorten it).
    void SetTimeLimit(std::chrono::nanoseconds limit);
    // The worker's thread while it runs.
    std::thread::id WorkerId() const;

  private:
    struct Job;
    struct State;
    std::shared_ptr<State> Started();

    std::mutex mutex_;  // guards state_ and worker_
    std::shared_ptr<State> state_;
    std::jthread worker_;
    std::chrono::nanoseconds timeLimit_ = kDefaultTimeLimit;
};

}  // namespace data
