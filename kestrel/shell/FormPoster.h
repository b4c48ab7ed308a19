#pragma once
// The windowed program's poster: actions handed to the GUI thread go through the toolkit's
// synchronise queue, addressed to the program's window (the main window, else the edit window),
// and run only while that window lives. Once the window's loop has ended, posts are refused and
// the actions still waiting are destroyed unrun, so that no caller of GUI waits for ever.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "gui/core/form.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

class FormPoster : public Poster, public std::enable_shared_from_this<FormPoster> {
  public:
    // Addresses posts to `form` from now on; GUI thread. Actions posted before its loop runs
    // wait for it.
    void Open(gui::FormBase& form);
    // The form's loop has ended: posts are refused from now on and the waiting actions are
    // destroyed unrun. Callable from any thread; later calls do nothing.
    void Close();
    bool IsOpen() const;
    // Actions posted and not yet run.
    std::size_t WaitingCount() const;

    bool Post(std::function<void()> action) override;

  private:
    void RunPosted(std::uint64_t id);

    mutable std::mutex mutex_;
    gui::WeakRef<gui::FormBase> form_;
    bool open_ = false;
    std::uint64_t nextID_ = 0;
    // Actions posted and not yet run, by the order of posting.
    std::map<std::uint64_t, std::function<void()>> waiting_;
};

// The program's one poster, installed for GUI, GUA and GUAS by the first call.
std::shared_ptr<FormPoster> ProgramPoster();

}  // namespace kestrel
