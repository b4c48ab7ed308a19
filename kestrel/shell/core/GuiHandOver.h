#pragma once
// The hand-over to the GUI thread as the program context carries it to the areas: GUA, GUAS and
// GUI (Dispatch.h) through the installed Poster, and the one way to hand over work for an object
// that may be gone by the time the GUI thread comes to it. Any thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

class GuiHandOver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Told of a hand-off that waited long for the GUI thread: its name and its wait.
    using SlowHandOff = std::function<void(std::string_view name, std::chrono::milliseconds)>;
    // A hand-off that waits longer than this is logged: the GUI thread was held that long.
    static constexpr std::chrono::milliseconds kSlowHandOff{500};

    // The steady clock, and slow hand-offs go to the program's log.
    GuiHandOver();
    // A test's clock and its own record of slow hand-offs.
    GuiHandOver(Clock clock, SlowHandOff slow);

    // GUA: runs the action on the GUI thread without waiting.
    void Post(std::function<void()> action) { GUA(std::move(action)); }
    // QueueOnGui: Post, but queued also on the GUI thread, after the work running there now.
    void PostLater(std::function<void()> action) { QueueOnGui(std::move(action)); }
    // GUAS: Post, unless an action posted under the same name has not yet started.
    void PostOnce(std::string_view name, std::function<void()> action) {
        GUAS(name, std::move(action));
    }
    // GUI: runs the action on the GUI thread and waits for it.
    template <class Action>
    auto Run(Action action) {
        return GUI(std::move(action));
    }

    // Runs action(target) on the GUI thread without waiting, if the target still lives when the
    // GUI thread comes to it; the hand-off holds no share of it. A hand-off that waited longer
    // than kSlowHandOff is logged under `name`.
    template <class Target, class Action>
    void PostTo(std::string_view name, std::weak_ptr<Target> target, Action action) {
        Post(Timed(name, WhileLiving(std::move(target), std::move(action))));
    }
    // PostTo, unless a hand-off under the same name has not yet started.
    template <class Target, class Action>
    void PostOnceTo(std::string_view name, std::weak_ptr<Target> target, Action action) {
        PostOnce(name, Timed(name, WhileLiving(std::move(target), std::move(action))));
    }

    // PostTo, but queued also on the GUI thread: for work that is to follow what runs there now
    // (the start's queued steps, the registration that tells of new books).
    template <class Target, class Action>
    void PostLaterTo(std::string_view name, std::weak_ptr<Target> target, Action action) {
        PostLater(Timed(name, WhileLiving(std::move(target), std::move(action))));
    }

  private:
    template <class Target, class Action>
    static std::function<void()> WhileLiving(std::weak_ptr<Target> target, Action action) {
        return [target = std::move(target), action = std::move(action)]() mutable {
            if (const std::shared_ptr<Target> living = target.lock()) action(*living);
        };
    }
    // The work, measuring its wait from now until it starts.
    std::function<void()> Timed(std::string_view name, std::function<void()> work) const;

    Clock clock_;
    SlowHandOff slow_;
};

}  // namespace kestrel
