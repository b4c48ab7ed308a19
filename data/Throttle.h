#pragma once
// Runs actions on background threads, never more than a maximum at once, and lets a caller wait
// until all have finished. Go blocks while the maximum runs; the throttle's own worker threads
// carry the actions and end when the throttle is destroyed, after its last action.
//
// A maximum of 0 or less stands for the number of processors less its absolute value, at least
// 1: 0 runs one action per processor, -1 leaves one processor free.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace data {

class Throttle {
  public:
    using Action = std::function<void()>;

    explicit Throttle(int max = 0);
    // Waits for the actions started so far, then ends the worker threads.
    ~Throttle();
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

    // The number of actions Wait waits for at least (0: no such floor).
    void SetExpected(std::uint64_t expected);

    // Starts `action` once fewer than the maximum run. A fault thrown by the action ends that
    // action only: it is logged (and handed to the fault handler, when one is set), and the
    // action counts as done.
    void Go(Action action);
    // Queues `action` without waiting for a slot: it runs once one of the workers (never more
    // than the maximum) is free. For actions that start further actions: waiting there for a
    // slot could wait for itself.
    void Queue(Action action);
    // Returns once every started action has finished and at least the expected number did; at
    // once when nothing was started and nothing is expected.
    void Wait();

    std::uint64_t Started() const;
    std::uint64_t Done() const;
    // The maximum as given, or the number it was resolved to at the first Go.
    int Max() const;

    // The number of actions a maximum allows at once on a machine with `processors` processors.
    static int EffectiveMax(int max, int processors);
    static int Processors();

    // Where faults of throttled actions are reported (the program records run-time errors
    // there); the previous handler is returned. Empty: the log only.
    using FaultHandler = std::function<void(const std::string& what)>;
    static FaultHandler SetFaultHandler(FaultHandler handler);

  private:
    void Work();
    static void Run(const Action& action);

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // an action was queued or finished, or the end is near
    std::deque<Action> queue_;
    std::vector<std::thread> workers_;
    int idleWorkers_ = 0;
    bool ending_ = false;
    int max_;
    bool resolved_ = false;
    std::uint64_t expected_ = 0;
    std::uint64_t started_ = 0;
    std::uint64_t done_ = 0;
};

}  // namespace data
