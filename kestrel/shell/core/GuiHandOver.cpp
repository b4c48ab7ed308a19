/*
 * Wraps work for the GUI thread so that the time from its posting to its start is measured, and a
 * wait over the limit is reported just before the work runs.
 */
#include "kestrel/shell/core/GuiHandOver.h"

#include <string>

#include "data/Log.h"

namespace kestrel {

GuiHandOver::GuiHandOver()
    : GuiHandOver([] { return std::chrono::steady_clock::now(); },
                  [](std::string_view name, std::chrono::milliseconds waited) {
                      data::Log("GuiHandOver", "SLOW", name, "waited",
                                std::to_string(waited.count()) + " ms");
                  }) {}

GuiHandOver::GuiHandOver(Clock clock, SlowHandOff slow)
    : clock_(std::move(clock)), slow_(std::move(slow)) {}

std::function<void()> GuiHandOver::Timed(std::string_view name, std::function<void()> work) const {
    // The clock and the record go with the work: the hand-off needs nothing of this object.
    return [clock = clock_, slow = slow_, name = std::string(name), posted = clock_(),
            work = std::move(work)] {
        // The cast drops fractions, so a wait of 500.9 ms counts as 500 and is not reported.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock() - posted);
        if (waited > kSlowHandOff) slow(name, waited);
        work();
    };
}

}  // namespace kestrel
