#pragma once
// Small building blocks for sharing data between tasks and waiting on them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace data {

// A plain lock with one operation: Exclusive runs an action while holding it. Not re-entrant:
// an action must not call Exclusive on the same resource again, nor wait for a task that does.
// Where two resources are taken together, every caller takes them in the same order.
class Resource {
  public:
    // Runs `action` under the lock and returns what it returns; the lock is released on every
    // way out, a fault thrown by the action included.
    template <class Action>
    decltype(auto) Exclusive(Action&& action) {
        std::lock_guard lock(mutex_);
        return std::forward<Action>(action)();
    }

  private:
    std::mutex mutex_;
};

// Polling waits: `condition` is tested at once and then every `testInterval`, until it holds
// (WaitUntil) or no longer holds (WaitWhile), `abort` (may be empty) returns true, or
// `maxDuration` has passed. True when the condition was met.
bool WaitUntil(std::string_view name, const std::function<bool()>& condition,
               const std::function<bool()>& abort, std::chrono::nanoseconds testInterval,
               std::chrono::nanoseconds maxDuration);
bool WaitWhile(std::string_view name, const std::function<bool()>& condition,
               const std::function<bool()>& abort, std::chrono::nanoseconds testInterval,
               std::chrono::nanoseconds maxDuration);

// A duration written the short way, with its unit: "1.5s", "250ms", "1m30s", "0s".
std::string DurationText(std::chrono::nanoseconds duration);

// A stack dump with the build machine's own folder names and the developer's names taken out.
std::string CleanStack(std::string_view stackDump);

// Milliseconds since the system started, wrapping after about 49.7 days.
std::uint32_t SystemTickCount();

// The process-wide pseudo-random generator (not for secrets), seeded on first use from the
// clock in nanoseconds plus the tick count. Safe from any thread.
std::uint64_t RandomNumber();

}  // namespace data
