#pragma once
// Adoption of the windows of outside viewers that the program started itself: once a second the
// children of this process are looked at, and each one's main window, once it has one, is handed
// over once, so that the shell can fit it into its own layout.

#include <windows.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <set>

#include "data/StoppableThread.h"
#include "kestrel/common/core/ProcessList.h"

namespace kestrel {

// Held by the shell while it starts an outside viewer and looks for its window, and by the
// adoption while it adopts, so that the two don't work on the same child at once.
std::mutex& BusyStartingProcess();

class ChildWindowAdopter {
  public:
    using Adopt = std::function<void(const Process& child, HWND window)>;
    using Enabled = std::function<bool()>;  // the setting that manages outside views

    // Starts the loop on a task of its own; it ends with the adopter.
    explicit ChildWindowAdopter(Adopt adopt, Enabled enabled = {},
                                std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~ChildWindowAdopter();
    ChildWindowAdopter(const ChildWindowAdopter&) = delete;
    ChildWindowAdopter& operator=(const ChildWindowAdopter&) = delete;

  private:
    void Loop(const data::StopToken& stop);
    void Pass();

    Adopt adopt_;
    Enabled enabled_;
    std::chrono::milliseconds interval_;
    std::set<std::uint32_t> adopted_;  // never shortened: a child is adopted once
    data::StoppableThread loop_;
};

}  // namespace kestrel
