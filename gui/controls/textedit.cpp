/*
 * Wraps the multi-line Win32 edit control and adds an optional compact mode in which the layout
 * decides the height from the hint. Text changes made by SetText and those the control reports
 * through EN_CHANGE both end in the same text event. `havePainted_` ties painting to layout: new
 * text set from code, a new font or a new line count clears it, and the next WM_PAINT sets it and,
 * in compact mode, asks the parent for a layout.
 */
#include "gui/controls/textedit.h"

#include <algorithm>

#include "gui/controls/lineedit.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

TextEdit::~TextEdit() {
    // Runs while the object is still a TextEdit; once this destructor ends, virtual calls no
    // longer reach its overrides.
    DestroyQuietly();
}

data::Result<TextEdit*> TextEdit::New(ContainerBase& parent, DWORD style) {
    return gui::New<TextEdit>(parent, style);
}

data::Status TextEdit::Create(ContainerBase& parent, DWORD style) {
    return InitWidget(parent, L"EDIT",
                      style | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE,
                      WS_EX_CLIENTEDGE);
}

int TextEdit::TextLength() const {
    return static_cast<int>(win::SendMessage(hwnd_, WM_GETTEXTLENGTH, 0, 0));
}

data::Status TextEdit::SetText(std::string_view text) {
    if (text == Text()) return {};
    havePainted_ = false;
    auto status = WindowBase::SetText(text);
    if (compactHeight_) updateParentLayoutWithReset(false);
    // A multi-line edit control sends no EN_CHANGE for a text set as a whole, so the event is
    // published here.
    textChanged_.Publish();
    return status;
}

void TextEdit::ScrollToCaret() {
    win::SendMessage(hwnd_, EM_SCROLLCARET, 0, 0);
}

void TextEdit::ReplaceSelectedText(std::string_view text, bool canUndo) {
    havePainted_ = false;
    std::wstring wide = win::Wide(text);
    win::SendMessage(hwnd_, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Puts an empty selection at the end, so that replacing it inserts, and then restores the user's
// selection. The length is the control's own, in UTF-16 units, not the bytes of the text passed
// in.
void TextEdit::AppendText(std::string_view text) {
    auto [start, end] = TextSelection();
    int length = TextLength();
    SetTextSelection(length, length);
    ReplaceSelectedText(text, false);
    SetTextSelection(start, end);
}

void TextEdit::AddLine(std::string_view text) {
    int length = TextLength();
    // The break goes before the new line, so no empty line trails: adding "a" and then "b" gives
    // "a\r\nb". Unlike AppendText, the caret stays at the end.
    std::string line = length > 0 ? "\r\n" + std::string(text) : std::string(text);
    SetTextSelection(length, length);
    ReplaceSelectedText(line, false);
}

gui::LayoutFlags TextEdit::LayoutFlags() const {
    if (compactHeight_) return ShrinkableHorz | GrowableHorz | GreedyHorz;
    return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;
}

gui::Size TextEdit::MinSizeHint() const {
    if (compactHeight_) return {100, const_cast<TextEdit*>(this)->HeightForWidth(WidthPixels())};
    gui::Size base = DialogBaseUnitsToPixels({20, 12});
    gui::Size own = MinSizePixels();
    return {std::max(own.Width, base.Width), std::max(own.Height, base.Height)};
}

gui::Size TextEdit::SizeHint() const {
    if (compactHeight_) return MinSizeHint();
    return {100, 100};
}

int TextEdit::HeightForWidth(int) {
    // The line count is the control's at its present width, whatever width is asked about.
    int lines = static_cast<int>(win::SendMessage(hwnd_, EM_GETLINECOUNT, 0, 0));
    // A new line count lets the next WM_PAINT ask for a layout. Remembering it keeps that layout,
    // which asks for the height again, from starting another round.
    if (lines != lastLineCount_) {
        havePainted_ = false;
        lastLineCount_ = lines;
    }
    return DialogBaseUnitsToPixels({20, 12}).Height;
}

void TextEdit::applyFont(gui::Font* font) {
    havePainted_ = false;
    WidgetBase::applyFont(font);
}

LRESULT TextEdit::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KILLFOCUS:
            editingFinished_.Publish();
            break;
        case WM_PAINT: {
            if (havePainted_) break;
            // Set before the base paints, so that a paint arriving meanwhile does not ask for a
            // layout as well.
            havePainted_ = true;
            LRESULT result = WidgetBase::WndProc(hwnd, msg, wParam, lParam);
            if (compactHeight_) updateParentLayoutWithReset(false);
            return result;
        }
        case WM_GETDLGCODE:
            // Claims Enter for the text, so that a dialog does not press its default button; Tab
            // is not claimed and still moves the focus.
            if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_SETSEL:
            // A range from 0 to 0x7FFFFFFF would select everything; raising the start to the same
            // value leaves just the caret at the end. The end of -1 that Ctrl+A uses below does
            // not match.
            if (wParam == 0 && static_cast<DWORD>(lParam) == 0x7FFFFFFF) wParam = 0x7FFFFFFF;
            break;
        case WM_KEYDOWN:
            // GetKeyState is negative while the key is down.
            if (wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0) SetTextSelection(0, -1);
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE) {
                textChanged_.Publish();
                return 0;
            }
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
