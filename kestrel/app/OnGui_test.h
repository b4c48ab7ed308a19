#pragma once
// A test task's way to run an action on the GUI thread and wait for it. GUI does not wait when a
// posted action happens to be running on the GUI thread at that moment ("GUI becomes GUA", lest
// the running action wait for the caller): under load that happens to a test's task too, which
// then went on while its action, run later, read the test's locals after they were gone. A test's
// task takes part in no such wait, so this always waits for its own action, a minute at most.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace on_gui_detail {

struct Outcome {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool ran = false;

    void Finish(bool hasRun) {
        {
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
            ran = hasRun;
        }
        finished.notify_all();
    }
};

// Marks the outcome finished unrun when the posted action is destroyed without running (the
// window has gone).
struct UnrunMark {
    std::shared_ptr<Outcome> outcome;
    ~UnrunMark() { outcome->Finish(false); }
};

}  // namespace on_gui_detail

// Whether the action ran; for an action with a result, the result, or none when it did not run.
template <class Action>
auto OnGui(Action action) {
    using R = std::remove_cvref_t<std::invoke_result_t<Action&>>;
    using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    auto outcome = std::make_shared<on_gui_detail::Outcome>();
    auto result = std::make_shared<Result>();
    auto mark = std::make_shared<on_gui_detail::UnrunMark>(outcome);
    GUA([outcome, result, mark, action = std::move(action)]() mutable {
        if constexpr (std::is_void_v<R>) {
            action();
            *result = true;
        } else {
            result->emplace(action());
        }
        outcome->Finish(true);
    });
    mark.reset();
    std::unique_lock lock(outcome->mutex);
    if (!outcome->finished.wait_for(lock, std::chrono::minutes(1), [&] { return outcome->done; })) {
        // The action may still run later, into this test's locals: the test must not go on.
        ADD_FAILURE() << "the GUI thread did not run a test's action within a minute";
        std::abort();
    }
    return outcome->ran ? std::move(*result) : Result{};
}

// Polls `condition` on the GUI thread until it holds, 20 s at most.
inline bool SoonOnGui(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        bool holds = false;
        OnGui([&] { holds = condition(); });
        if (holds) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace kestrel
