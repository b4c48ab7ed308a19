#pragma once
// A debounced call: of a burst of calls, only the last one runs its handler, after its delay.
// Handlers run on the record's own background thread, never on the GUI thread, and the handlers
// of all Idle records of the program run one at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace data {

class Idle {
  public:
    Idle();
    // Waits for a running handler; a handler still waiting for its delay is dropped.
    ~Idle();
    Idle(const Idle&) = delete;
    Idle& operator=(const Idle&) = delete;

    // Runs `handler` `after` from now, unless another Call on this record follows first.
    void Call(std::chrono::nanoseconds after, std::function<void()> handler);

    // True while this record's handler runs.
    bool Busy() const;
    // The number of the newest call made on this record (0 before the first).
    std::uint32_t ID() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace data
