/*
 * Wraps the Win32 tool tip control: registers windows as tools, sets their texts and the title,
 * and shows tracking tips under a widget. Each call describes its tool afresh with toolInfoFor and
 * sends that to the control, which holds the texts; the class itself keeps only pointed_, the
 * windows whose mouse messages RelayMouse passes on. A tool has to be added before SetText or
 * untrack, which otherwise fail with "unknown tool". One shared tool tip is made by globalToolTip
 * at first use.
 */
#include "gui/core/tooltip.h"

#include <commctrl.h>

#include "data/Must.h"
#include "gui/core/container.h"
#include "gui/core/form.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

// For "ab" and a two-unit character with maxUnits 3, the third unit is a high surrogate, so n
// drops to 2 and "ab" is left.
std::wstring TruncateUtf16(std::wstring_view text, std::size_t maxUnits) {
    if (text.size() <= maxUnits) return std::wstring(text);
    std::size_t n = maxUnits;
    // Never split a surrogate pair: a high surrogate as last unit goes with its partner.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return std::wstring(text.substr(0, n));
}

// text[n] is the first byte left out, and exists because the text is longer than maxBytes. For
// "aé" (61 C3 A9) with maxBytes 2, text[2] is a continuation byte, so n backs up to 1 and "a" is
// left.
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t n = maxBytes;
    // Back up over continuation bytes to the start of the character that does not fit.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

data::Status ToolTip::Create(DWORD style) {
    if (auto s =
            InitWindow(nullptr, TOOLTIPS_CLASSW, WS_POPUP | WS_DISABLED | TTS_ALWAYSTIP | style, 0);
        !s)
        return s;
    // Setting a maximum width also lets the control break a text into several lines.
    SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
    return {};
}

namespace {
// The shared tool tip, null until first used; it lives for the program. GUI thread only.
ToolTip*& sharedToolTip() {
    static ToolTip* tip = nullptr;
    return tip;
}
}  // namespace

ToolTip& globalToolTip() {
    ToolTip*& tip = sharedToolTip();
    if (!tip) {
        auto* t = new ToolTip();
        data::Must(t->Create());
        win::SetWindowPos(t->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                          SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        // Stored last, so that messages relayed while the window is being made still find null and
        // not a half-made tool tip.
        tip = t;
    }
    return *tip;
}

void RelayMouseToSharedToolTip(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Reads the pointer without making the tool tip: a mouse message alone never creates it.
    if (ToolTip* tip = sharedToolTip()) tip->RelayMouse(hwnd, msg, wParam, lParam);
}

void ToolTip::RelayMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!pointed_.contains(hwnd)) return;
    MSG message{.hwnd = hwnd, .message = msg, .wParam = wParam, .lParam = lParam};
    message.time = static_cast<DWORD>(::GetMessageTime());
    const DWORD at = ::GetMessagePos();
    // The position packs two signed 16-bit screen coordinates. The casts keep the sign on monitors
    // left of or above the primary one: 0xFFF6 becomes -10, not 65526.
    message.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

namespace {
// The control finds a tool by hwnd and uId together, so every message about a tool must fill both
// in the same way. The handle as uId goes with TTF_IDISHWND in addTool.
TTTOOLINFOW toolInfoFor(WindowBase& tool) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = tool.Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(tool.Handle());
    return ti;
}
}  // namespace

data::Status ToolTip::addTool(WindowBase& tool, bool track) {
    TTTOOLINFOW ti = toolInfoFor(tool);
    // A tracking tip stands exactly where track puts it (without TTF_ABSOLUTE some tool tip
    // implementations place it by the mouse).
    // The others learn of the pointer through RelayMouse.
    ti.uFlags = TTF_IDISHWND | (track ? TTF_TRACK | TTF_ABSOLUTE : 0);
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!track) pointed_.insert(tool.Handle());
    return {};
}

data::Status ToolTip::RemoveTool(WindowBase& tool) {
    TTTOOLINFOW ti = toolInfoFor(tool);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    // Windows may reuse a handle, so one left here could relay the messages of an unrelated
    // window. Erasing a tracking tool, which is not in the set, does nothing.
    pointed_.erase(tool.Handle());
    return {};
}

// Asks the control instead of keeping a list. The control also copies the text out, hence the
// buffer, though only the result counts.
bool ToolTip::knows(WindowBase& tool) {
    wchar_t buffer[maxToolTipTextLen] = {};
    TTTOOLINFOW ti = toolInfoFor(tool);
    ti.lpszText = buffer;
    return SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

std::string ToolTip::Text(WindowBase& tool) {
    wchar_t buffer[maxToolTipTextLen] = {};
    TTTOOLINFOW ti = toolInfoFor(tool);
    ti.lpszText = buffer;
    if (!SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return {};
    return win::Narrow(buffer);
}

data::Status ToolTip::SetText(WindowBase& tool, std::string_view text) {
    if (!knows(tool)) return data::Fail("unknown tool");
    // One unit is left for the terminating zero, so the text fits the buffers that Text and knows
    // read it into.
    std::wstring wide = TruncateUtf16(win::Wide(text), maxToolTipTextLen - 1);
    TTTOOLINFOW ti = toolInfoFor(tool);
    ti.lpszText = wide.data();
    // Only the text: TTM_SETTOOLINFO would also replace the tool's flags (tracking, subclassing).
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    return {};
}

std::string ToolTip::Title() {
    wchar_t buffer[100] = {};
    TTGETTITLE gt{};
    gt.dwSize = sizeof gt;
    gt.pszTitle = buffer;
    gt.cch = 100;
    SendMessage(TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(&gt));
    return win::Narrow(buffer);
}

data::Status ToolTip::setTitle(std::string_view title, int icon) {
    // 99 bytes of UTF-8 give at most 99 UTF-16 units, which with the zero fit the buffer in Title.
    std::wstring wide = win::Wide(TruncateUtf8(title, 99));
    if (!SendMessage(TTM_SETTITLEW, static_cast<WPARAM>(icon),
                     reinterpret_cast<LPARAM>(wide.c_str())))
        return data::Fail("TTM_SETTITLE failed");
    return {};
}

data::Status ToolTip::track(WidgetBase& tool) {
    FormBase* form = tool.Form();
    if (!form) return {};
    if (!form->Started()) {
        // The handler detaches itself after one run, but its number is known only once Attach has
        // returned, so both share it through this pointer. The weak references cover a tool tip or
        // widget that goes before the form starts.
        auto handle = std::make_shared<int>(-1);
        auto self = Weak(*this);
        auto widget = Weak(tool);
        *handle = form->Starting().Attach([self, widget, handle, form] {
            form->Starting().Detach(*handle);
            if (self && widget) (void)self.Get()->track(*widget.Get());
        });
        return {};
    }
    if (!knows(tool)) return data::Fail("unknown tool");
    TTTOOLINFOW ti = toolInfoFor(tool);
    gui::Rectangle b = tool.BoundsPixels();
    bool rtl = (::GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    // The middle of the lower edge: without mirroring, bounds at (10, 20) of 100×24 give (60, 44).
    // ClientToScreen then makes it the screen point that TTM_TRACKPOSITION expects.
    POINT p{rtl ? b.X - b.Width / 2 : b.X + b.Width / 2, b.Y + b.Height};
    if (HWND parent = ::GetParent(tool.Handle())) ::ClientToScreen(parent, &p);
    // The position first, so the tip shows where it belongs from the start.
    SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y));
    SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y));
    // Behind another program's window the balloon goes just after the tool's window instead of on
    // top, so it does not cover what the user works in. Calling track again renews this choice.
    HWND after = ::GetForegroundWindow() == form->Handle() ? HWND_TOP : tool.Handle();
    win::SetWindowPos(Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return {};
}

data::Status ToolTip::untrack(WidgetBase& tool) {
    if (!knows(tool)) return data::Fail("unknown tool");
    TTTOOLINFOW ti = toolInfoFor(tool);
    // Only hides the tip; the tool and its text stay registered for a later track.
    SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    return {};
}

}  // namespace gui
