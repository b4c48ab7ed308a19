#pragma once
// Lets one media tracking loop run at a time. Starting and the test whether one runs are one
// atomic step, so two starts at once never both run. Any thread.

#include <atomic>

namespace kestrel {

class TrackingGate {
  public:
    // True for the caller that may run the loop; false while another runs it.
    bool TryStart() { return !running_.exchange(true, std::memory_order_acq_rel); }
    // Called by the loop that started, once it has cleaned up.
    void End() { running_.store(false, std::memory_order_release); }
    bool Running() const { return running_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> running_{false};
};

}  // namespace kestrel
