#pragma once
// The poster of the viewer's window tests: actions handed to the GUI thread go to the toolkit's
// synchronise queue, which the tests' pumps run.

#include <functional>
#include <utility>

#include "gui/core/form.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel::testing {

class SynchronizePoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        gui::Synchronize(std::move(action));
        return true;
    }
};

}  // namespace kestrel::testing
