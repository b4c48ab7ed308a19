#pragma once
// A GUI thread's loop without windows: a queue of posted actions that Run empties on the calling
// thread. It stands in for the toolkit's message loop where no window can be made (the native
// tests), behind the same Poster interface.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

class QueuePoster : public Poster {
  public:
    // Queues the action; false once the loop has ended or been asked to end.
    bool Post(std::function<void()> action) override;

    // Makes the calling thread the GUI thread and runs the queued actions one at a time, in the
    // order posted, until Quit. A fault thrown by an action ends the loop and leaves Run. Either
    // way posts are refused from then on, the actions still queued are destroyed unrun and no
    // thread is the GUI thread any more.
    void Run();
    // Ends the loop after the running action; callable from any thread and from an action.
    void Quit();
    // True while Run has not yet ended (also before it starts).
    bool Active() const;

  private:
    void End();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool quit_ = false;
};

}  // namespace kestrel
