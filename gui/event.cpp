#include "gui/event.h"

#include "gui/application.h"

namespace gui {

void EventPublisher::Publish() {
    int depth = detail::BeginEvent();
    try {
        event_.CallHandlers();
    } catch (...) {
        // The layout pass still runs; a failure of it must not replace the handler's error.
        try {
            detail::EndEvent(depth);
        } catch (...) {
            detail::KeepError(std::current_exception());
        }
        throw;
    }
    detail::EndEvent(depth);
}

}  // namespace gui
