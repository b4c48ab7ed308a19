#pragma once
// A gate in front of one costly shared resource (a mail server connection, the speech engine):
// tasks take turns on it, the first to arrive opens the resource, the last to leave closes it,
// and an action can be left behind to run when the gate next falls idle.
//
//     gate.Open([&] { connection.Connect(); });
//     ... use the connection ...
//     gate.Close([&] { connection.Disconnect(); });
//
// Every Open is paired with exactly one Close on the same thread; between them the thread holds
// the gate's lock. The open, close and idle actions run on the thread that holds the lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace data {

class Busy {
  public:
    using Action = std::function<void()>;

    Busy() = default;
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // Enters the gate, waiting while another thread holds it; runs `open` (when given) unless the
    // resource is open already.
    void Open(const Action& open = {});
    // Leaves the gate. The last one out runs the pending idle action and then, when nobody
    // entered meanwhile, `close` (when given); the resource counts as closed either way.
    void Close(const Action& close = {});
    // Leaves an action to run once when the gate next falls idle; replaces one left earlier and
    // not yet run. Callable by threads that don't hold the gate.
    void OnIdle(Action action);

    // The threads that entered the gate and haven't left, the one holding it included.
    std::int32_t Waiting() const { return waiting_.load(); }
    // Someone is in the gate; threads that don't hold it poll this to wait until it is idle.
    bool Requested() const { return Waiting() != 0; }
    bool IsOpen() const { return open_.load(); }

  private:
    Action TakeIdleAction();

    std::mutex mutex_;  // held from Open to Close
    std::atomic<bool> open_{false};
    std::atomic<std::int32_t> waiting_{0};
    std::mutex idleMutex_;  // guards onIdle_ only, never held while an action runs
    Action onIdle_;
};

// Holds the gate for the life of a scope, with no open or close action.
class BusyHold {
  public:
    explicit BusyHold(Busy& gate) : gate_(gate) { gate_.Open(); }
    ~BusyHold() { gate_.Close(); }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

  private:
    Busy& gate_;
};

}  // namespace data
