/*
 * Asks Windows about a player's window and searches the process's windows for the engine's own.
 * Handles travel as 64-bit numbers and are cast back just before a system call, with 0 meaning no
 * window. The search passes its terms and its result through one struct that the enumeration
 * callback fills.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "data/Utf.h"
#include "kestrel/media/core/PlayerWindow.h"

namespace kestrel::media {
namespace {

HWND AsWindow(std::uint64_t window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

struct WindowSearch {
    std::wstring prefix;
    const std::vector<std::uint64_t>* excluded = nullptr;
    std::uint64_t found = 0;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match is
// the one kept.
BOOL CALLBACK TakeEngineWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        GetWindow(window, GW_OWNER) || GetParent(window)) {
        return TRUE;
    }
    const auto handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    if (std::find(search.excluded->begin(), search.excluded->end(), handle) !=
        search.excluded->end()) {
        return TRUE;
    }
    wchar_t title[512] = {};
    // The kept text, without a message to the window's thread, which may be busy.
    const int length = InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
    const int wanted = static_cast<int>(search.prefix.size());
    // Compares just the first `wanted` characters, ignoring case; a shorter title is turned away
    // beforehand.
    if (length < wanted ||
        CompareStringOrdinal(title, wanted, search.prefix.c_str(), wanted, TRUE) != CSTR_EQUAL) {
        return TRUE;
    }
    search.found = handle;
    return FALSE;
}

}  // namespace

std::optional<MediaSize> WindowClientSize(std::uint64_t window) {
    RECT area{};
    if (!window || !GetClientRect(AsWindow(window), &area)) return std::nullopt;
    return MediaSize{area.right - area.left, area.bottom - area.top};
}

WindowShow LookAtWindow(std::uint64_t window) {
    const LONG_PTR style = window ? GetWindowLongPtrW(AsWindow(window), GWL_STYLE) : 0;
    // The call gives 0 when it fails, for instance on a closed window, so a zero style counts as
    // no window.
    if (style == 0) return {};
    return {true, (style & WS_MINIMIZE) != 0, (style & WS_MAXIMIZE) != 0};
}

std::uint64_t FindProcessWindow(std::string_view prefix,
                                const std::vector<std::uint64_t>& excluded) {
    WindowSearch search{data::Wide(prefix), &excluded, 0};
    EnumWindows(TakeEngineWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace kestrel::media
