/*
 * Publishes the windows' plain events and dropped files. A plain event is bracketed by BeginEvent
 * and EndEvent, so layouts wait until its handlers are through. For drops, the handler list
 * decides whether the window accepts files, and publishing turns the system's drop handle into
 * UTF-8 names before any handler runs.
 */
#include "gui/core/event.h"

#include <windows.h>

#include <shellapi.h>

#include "gui/core/application.h"

namespace gui {

void EventPublisher::Publish() {
    FormBase* form = detail::BeginEvent();
    try {
        event_.CallHandlers();
    } catch (...) {
        // The layout pass still runs; a failure of it must not replace the handler's error.
        try {
            detail::EndEvent(form);
        } catch (...) {
            detail::KeepError(std::current_exception());
        }
        throw;
    }
    detail::EndEvent(form);
}

int DropFilesEvent::Attach(Handler handler) {
    // Tested before the handler is added, so only the first one switches acceptance on; Detach
    // tests after removal for the same reason.
    if (!HasHandlers() && hwnd_) ::DragAcceptFiles(static_cast<HWND>(hwnd_), TRUE);
    return EventT::Attach(std::move(handler));
}

void DropFilesEvent::Detach(int handle) {
    EventT::Detach(handle);
    if (!HasHandlers() && hwnd_) ::DragAcceptFiles(static_cast<HWND>(hwnd_), FALSE);
}

void DropFilesEventPublisher::Publish(void* hDrop) {
    auto drop = static_cast<HDROP>(hDrop);
    UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> files;
    for (UINT i = 0; i < count; ++i) {
        wchar_t buffer[512] = {};
        if (::DragQueryFileW(drop, i, buffer, 512) == 0) continue;
        std::wstring_view name(buffer);
        int n = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                      nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(n), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), text.data(),
                              n, nullptr, nullptr);
        files.push_back(std::move(text));
    }
    ::DragFinish(drop);
    // The handle is already released here, so a throwing handler cannot leak it.
    event_.CallHandlers(files);
}

}  // namespace gui
