/*
 * Implements the shared edit behaviour by sending messages to the system edit control and reading
 * its window style, so the control holds the state and only the text colour is kept here. init
 * registers the two properties on top of the base class's own setup. Of the three events, only the
 * read-only one is published here.
 */
#include "gui/controls/editbase.h"

#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

data::Status EditBase::init() {
    if (auto s = WidgetBase::init(); !s) return s;
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    MustRegisterProperty("ReadOnly",
                         std::make_unique<BoolProperty>([this] { return ReadOnly(); },
                                                        [this](bool v) { return SetReadOnly(v); },
                                                        readOnlyChanged_.Event()));
    // The setter calls the virtual SetText, so an override in a derived class also serves the
    // property.
    MustRegisterProperty("Text",
                         NewTextProperty([this]() -> std::string { return std::string(Text()); },
                                         [this](const std::string& text) { return SetText(text); },
                                         textChanged_.Event()));
    return {};
}

int EditBase::MaxLength() const {
    return static_cast<int>(win::SendMessage(hwnd_, EM_GETLIMITTEXT, 0, 0));
}

// The limit applies to what the user enters, not to text set by the program. Zero selects the
// control's largest limit.
void EditBase::SetMaxLength(int n) {
    win::SendMessage(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(n), 0);
}

std::pair<int, int> EditBase::TextSelection() const {
    DWORD start = 0, end = 0;
    // The positions are fetched through pointers because the message's return value has only 16
    // bits for each.
    win::SendMessage(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void EditBase::SetTextSelection(int start, int end) {
    win::SendMessage(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

Alignment1D EditBase::TextAlignment() const {
    LONG style = ::GetWindowLongW(hwnd_, GWL_STYLE);
    if (style & ES_CENTER) return AlignCenter;
    if (style & ES_RIGHT) return AlignFar;
    return AlignNear;
}

data::Status EditBase::SetTextAlignment(Alignment1D alignment) {
    // The chosen bit is set and the others cleared: centring sets ES_CENTER (1) and clears
    // ES_RIGHT (2), while near alignment clears both.
    DWORD bit = alignment == AlignCenter ? ES_CENTER : alignment == AlignFar ? ES_RIGHT : 0;
    return setAndClearWindowLongBits(hwnd_, GWL_STYLE, bit, (ES_CENTER | ES_RIGHT) & ~bit);
}

bool EditBase::ReadOnly() const {
    return hwnd_ && (::GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

data::Status EditBase::SetReadOnly(bool readOnly) {
    if (!win::SendMessage(hwnd_, EM_SETREADONLY, readOnly, 0))
        return data::Fail(win::LastError("SendMessage(EM_SETREADONLY)"));
    readOnlyChanged_.Publish();
    return {};
}

void EditBase::SetTextColor(gui::Color color) {
    textColor_ = color;
    (void)Invalidate();
}

}  // namespace gui
