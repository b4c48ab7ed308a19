#pragma once
// Hand-over of work to the GUI thread. GUI runs an action there and waits for it, GUA posts it
// and returns, GUAS posts it unless an action of the same name has not started yet. All three
// run the action at once, inside the call, when called on the GUI thread.
//
// Posting goes through the installed Poster: the windowed program's poster queues on the current
// form's synchronise queue, tests install a QueuePoster. A posted action owns everything it
// touches: never capture the caller's locals by reference, since a GUA or a GUI that did not
// wait returns before the action runs. GUI hands the action's result back through state of its
// own, so callers need no shared variables:
//
//     std::optional<bool> yes = GUI([question] { return RunQuestionBox(question); });
//     if (!yes) ...  // not run, or not waited for: treat as No

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kestrel {

// Queues actions for the GUI thread's loop, which runs them one at a time in the order queued.
class Poster {
  public:
    virtual ~Poster() = default;
    // False when no form can take the action (none exists, or its loop has ended); the action is
    // then destroyed without running. An action the loop never gets to is destroyed unrun too.
    virtual bool Post(std::function<void()> action) = 0;
};

// Installs the poster (null removes it) and returns the one it replaces.
std::shared_ptr<Poster> SetPoster(std::shared_ptr<Poster> poster);

// Runs the action on the GUI thread without waiting. Dropped with "GUI ERROR Not active" logged
// when nothing takes posts.
void GUA(std::function<void()> action);

// Like GUA, but queued also when called on the GUI thread: the action runs after the work that
// runs there now.
void QueueOnGui(std::function<void()> action);

// Like GUA, but does nothing while an action posted under the same name has not yet started.
// The action must show the state of the moment it runs, not of the moment it was posted.
void GUAS(std::string_view name, std::function<void()> action);

class Asker;

// Shows the "Not Implemented Yet." note of menu entries whose feature is still to come.
void NotImplementedYet(Asker& asker);
// The same through the asker installed at the moment, for the screens not yet given one.
void niy();

namespace detail {

// Where one GUI call learns that its action has ended: run, or destroyed without running.
class Completion {
  public:
    void Finish(bool ran);
    // Waits for Finish; true when the action ran.
    bool Wait();

  private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool ran_ = false;
};

// Posts `action` for GUI and waits for it: true when it ran and was waited for. False when it
// was refused, destroyed unrun, or posted from inside a running posted action without waiting
// ("GUI becomes GUA"). Runs it inline on the GUI thread.
bool RunOnGui(std::function<void()> action);

}  // namespace detail

// Runs the action on the GUI thread and waits for it. For an action with a result, the result,
// or none when the action did not run or was not waited for; for one without, whether it ran
// and was waited for.
template <class Action>
auto GUI(Action action) {
    using R = std::remove_cvref_t<std::invoke_result_t<Action&>>;
    if constexpr (std::is_void_v<R>) {
        return detail::RunOnGui(std::move(action));
    } else {
        // The result lives in state shared with the posted action, so an action that runs after
        // this call has returned writes into nothing of the caller's.
        auto result = std::make_shared<std::optional<R>>();
        bool waited = detail::RunOnGui(
            [result, action = std::move(action)]() mutable { result->emplace(action()); });
        return waited ? std::move(*result) : std::optional<R>();
    }
}

}  // namespace kestrel
