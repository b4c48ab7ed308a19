/*
 * Wraps the system's single-line edit control. Case mode, password mode and cue banner are read
 * back from the window itself, so no copies can go stale; the measured character width is cached
 * and feeds the size hints. Window messages pass through lineEditWndProc, which publishes the text
 * and editing events, adjusts a few keys and selections, and leaves the rest to WidgetBase.
 */
#include "gui/controls/lineedit.h"

#include <algorithm>

#include <commctrl.h>
#include "data/Log.h"

#include "gui/core/dialog.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/graphics/font.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

LineEdit::~LineEdit() {
    // Called in this destructor because LineEdit's members and overrides still exist here; in a
    // base destructor they would be gone.
    DestroyQuietly();
}

data::Result<LineEdit*> LineEdit::New(ContainerBase& parent) {
    return gui::New<LineEdit>(parent);
}

data::Status LineEdit::Create(ContainerBase& parent) {
    return InitWidget(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

data::Status LineEdit::CreateInside(WindowBase& parent, DWORD style) {
    return InitWidget(parent, L"EDIT", style | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                      WS_EX_CLIENTEDGE);
}

std::string LineEdit::CueBanner() const {
    // The buffer takes 127 characters and a terminator, which is forced below so that Narrow finds
    // an end.
    wchar_t buffer[128] = {};
    if (!win::SendMessage(hwnd_, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 128)) {
        data::Log("EM_GETCUEBANNER failed");
        return {};
    }
    buffer[127] = L'\0';
    return win::Narrow(buffer);
}

data::Status LineEdit::SetCueBanner(std::string_view text) {
    std::wstring wide = win::Wide(text);
    if (!win::SendMessage(hwnd_, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(wide.c_str())))
        return data::Fail("EM_SETCUEBANNER failed");
    return {};
}

CaseMode LineEdit::CaseMode() const {
    LONG style = ::GetWindowLongW(hwnd_, GWL_STYLE);
    if (style & ES_UPPERCASE) return CaseModeUpper;
    if (style & ES_LOWERCASE) return CaseModeLower;
    return CaseModeMixed;
}

data::Status LineEdit::SetCaseMode(gui::CaseMode mode) {
    switch (mode) {
        case CaseModeMixed:
            // The two case styles exclude each other, so each mode clears the bits it doesn't set.
            return setAndClearWindowLongBits(hwnd_, GWL_STYLE, 0, ES_UPPERCASE | ES_LOWERCASE);
        case CaseModeUpper:
            return setAndClearWindowLongBits(hwnd_, GWL_STYLE, ES_UPPERCASE, ES_LOWERCASE);
        case CaseModeLower:
            return setAndClearWindowLongBits(hwnd_, GWL_STYLE, ES_LOWERCASE, ES_UPPERCASE);
    }
    data::Panic("invalid CaseMode");
}

bool LineEdit::PasswordMode() const {
    return win::SendMessage(hwnd_, EM_GETPASSWORDCHAR, 0, 0) != 0;
}

void LineEdit::SetPasswordMode(bool on) {
    // A mask character of 0 turns masking off, which is also how PasswordMode tells the two states
    // apart.
    win::SendMessage(hwnd_, EM_SETPASSWORDCHAR, on ? L'*' : 0, 0);
    (void)Invalidate();
}

data::Status LineEdit::SetReadOnly(bool readOnly) {
    // Compared before the base call, which changes the state; the border is repainted just when it
    // really changed.
    bool changed = readOnly != ReadOnly();
    if (auto s = EditBase::SetReadOnly(readOnly); !s) return s;
    if (changed) invalidateBorderInParent();
    return {};
}

gui::LayoutFlags LineEdit::LayoutFlags() const {
    // The comparison is strict: a maximum length equal to the limit still gives a field that grows
    // but isn't greedy.
    if (MaxLength() > lineEditGreedyLimit) return ShrinkableHorz | GrowableHorz | GreedyHorz;
    return ShrinkableHorz | GrowableHorz;
}

gui::Size LineEdit::MinSizeHint() const {
    return sizeHintForLimit(lineEditMinChars);
}

gui::Size LineEdit::SizeHint() const {
    return sizeHintForLimit(lineEditGreedyLimit);
}

gui::Size LineEdit::sizeHintForLimit(int limit) const {
    int height = DialogBaseUnitsToPixels({50, 12}).Height;
    initCharWidth();
    // Room for one character more than the smaller of the limit and the maximum length: a limit of
    // 10 with a maximum of 4 gives 5 widths.
    return {charWidth_ * (std::min(limit, MaxLength()) + 1), height};
}

void LineEdit::initCharWidth() const {
    gui::Font* font = Font();
    int dpi = DPI();
    // Measured once per font (and per DPI, which changes the font's pixel size).
    if (font == charWidthFont_ && dpi == charWidthDPI_) return;
    // The key is stored before measuring, so after a failure the fallback width of 8 stays until
    // the font or DPI changes, and the error isn't logged on each call.
    charWidthFont_ = font;
    charWidthDPI_ = dpi;
    charWidth_ = 8;
    const win::WindowDC dc(hwnd_);
    if (!dc) {
        data::Log("GetDC failed");
        return;
    }
    const win::SelectedObject selected(dc.get(), font->HandleForDPI(dpi));
    SIZE size{};
    if (::GetTextExtentPoint32W(dc.get(), L"M", 1, &size))
        charWidth_ = size.cx;
    else
        data::Log("GetTextExtentPoint32 failed");
}

LRESULT LineEdit::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return lineEditWndProc(hwnd, msg, wParam, lParam);
}

LRESULT LineEdit::lineEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE: {
            auto* dialog = dynamic_cast<Dialog*>(Form());
            // With a default button, Enter is left to the dialog. Otherwise the edit asks for the
            // key, so that it arrives as WM_KEYDOWN below and publishes the end of editing.
            if (dialog && dialog->DefaultButton()) break;
            if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
            break;
        }
        case EM_SETSEL:
            // Tabbing in selects everything; the caret goes to the end instead.
            if (wParam == 0 && static_cast<DWORD>(lParam) == 0x7FFFFFFF) {
                // Equal start and end make an empty selection, and a position past the text is
                // taken as its end.
                wParam = 0x7FFFFFFF;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                editingFinished_.Publish();
            } else if (wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
                SetTextSelection(0, -1);
            }
            break;
        case WM_KILLFOCUS:
            // Enter followed by leaving the field publishes twice, so handlers must tolerate a
            // repeat.
            editingFinished_.Publish();
            break;
        case WM_COMMAND:
            // The high word holds the notification code; a text change ends here, other
            // notifications go on to WidgetBase.
            if (HIWORD(wParam) == EN_CHANGE) {
                textChanged_.Publish();
                return 0;
            }
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
