#pragma once
// The hand-over to the GUI thread as the program context carries it to the areas: GUA, GUAS and
// GUI (Dispatch.h) through the installed Poster. Any thread.

#include <functional>
#include <string_view>
#include <utility>

#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

class GuiHandOver {
  public:
    // GUA: runs the action on the GUI thread without waiting.
    void Post(std::function<void()> action) { GUA(std::move(action)); }
    // GUAS: Post, unless an action posted under the same name has not yet started.
    void PostOnce(std::string_view name, std::function<void()> action) {
        GUAS(name, std::move(action));
    }
    // GUI: runs the action on the GUI thread and waits for it.
    template <class Action>
    auto Run(Action action) {
        return GUI(std::move(action));
    }
};

}  // namespace kestrel
