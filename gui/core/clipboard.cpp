/*
 * Reads and writes Unicode text on the Windows clipboard. Clipboard() makes the service and its
 * message-only window on first use, and OpenClipboard is called with that window. Text and SetText
 * pass their work to withOpenClipboard, which closes the clipboard again whether the work succeeds
 * or fails.
 */
#include "gui/core/clipboard.h"

#include <cstring>

#include "gui/core/window.h"
#include "win/handles.h"
#include "win/win.h"

namespace gui {

ClipboardService& Clipboard() {
    static ClipboardService* service = [] {
        if (!IsToolkitWindowClass(L"Gui_Clipboard_Class"))
            MustRegisterWindowClass(L"Gui_Clipboard_Class");
        auto* s = new ClipboardService();  // lives for the program
        s->hwnd_ = ::CreateWindowExW(0, L"Gui_Clipboard_Class", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!s->hwnd_) data::Panic("failed to create clipboard window");
        return s;
    }();
    return *service;
}

data::Status ClipboardService::withOpenClipboard(const std::function<data::Status()>& action) {
    if (!::OpenClipboard(hwnd_)) return data::Fail(win::LastError("OpenClipboard"));
    // Declared only after the clipboard has opened, so a failed open is not followed by a close;
    // the destructor also runs when the action throws.
    struct Close {
        ~Close() { ::CloseClipboard(); }
    } close;
    return action();
}

data::Result<std::string> ClipboardService::Text() {
    std::string text;
    auto s = withOpenClipboard([&]() -> data::Status {
        HANDLE h = ::GetClipboardData(CF_UNICODETEXT);
        if (!h) return data::Fail(win::LastError("GetClipboardData"));
        auto* p = static_cast<const wchar_t*>(::GlobalLock(h));
        if (!p) return data::Fail(win::LastError("GlobalLock()"));
        // Copied while the block is locked. The handle stays the clipboard's property, so it is
        // not freed here.
        text = win::Utf16PtrToString(p);
        ::GlobalUnlock(h);
        return {};
    });
    if (!s) return std::unexpected(s.error());
    return text;
}

data::Status ClipboardService::SetText(const std::string& text) {
    // CF_UNICODETEXT ends at the first NUL, so "a", NUL, "b" would be read back as "a".
    if (text.find('\0') != std::string::npos) return data::Fail("text contains a NUL character");
    std::wstring wide = win::Wide(text);
    return withOpenClipboard([&]() -> data::Status {
        if (!::EmptyClipboard()) return data::Fail(win::LastError("EmptyClipboard"));
        // One more unit for the closing NUL: "abc" takes 4 units, 8 bytes.
        std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
        win::GlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
        if (!block) return data::Fail(win::LastError("GlobalAlloc"));
        void* p = ::GlobalLock(block.get());
        if (!p) return data::Fail(win::LastError("GlobalLock()"));
        std::memcpy(p, wide.c_str(), bytes);
        ::GlobalUnlock(block.get());
        if (!::SetClipboardData(CF_UNICODETEXT, block.get()))
            return data::Fail(win::LastError("SetClipboardData"));
        block.release();  // the clipboard owns the block now
        return {};
    });
}

}  // namespace gui
