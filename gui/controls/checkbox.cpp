/*
 * Wraps the Win32 auto check box, a BUTTON window that toggles itself when clicked. The check
 * state lives in that window alone: CheckState asks for it with BM_GETCHECK and the class keeps no
 * copy. Changes come through a click seen by WndProc, through SetCheckState, which the CheckState
 * property and RestoreState also use, or through setChecked, and all three paths publish
 * CheckStateChanged. Whether there is a third state depends on the window style alone.
 */
#include "gui/controls/checkbox.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

data::Result<CheckBox*> CheckBox::New(ContainerBase& parent) {
    return gui::New<CheckBox>(parent);
}

data::Status CheckBox::Create(WindowBase& parent) {
    if (auto s = InitWidget(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0); !s)
        return s;
    SetBackground(SharedNullBrush());
    addInputEffects();
    return {};
}

data::Status CheckBox::init() {
    if (auto s = Button::init(); !s) return s;
    MustRegisterProperty("CheckState",
                         std::make_unique<ValueProperty>(
                             [this]() -> PropertyValue { return static_cast<int>(CheckState()); },
                             [this](const PropertyValue& value) -> data::Status {
                                 // A value that can't be read as a number unchecks the box instead
                                 // of failing.
                                 long long n = CheckUnchecked;
                                 if (!propertyValueInt(value, n)) n = CheckUnchecked;
                                 SetCheckState(static_cast<gui::CheckState>(n));
                                 return {};
                             },
                             checkStateChanged_.Event()));
    return {};
}

gui::Size CheckBox::MinSizeHint() const {
    // Measured here: the control's own ideal size can't be relied on (under Wine it is the
    // window's current width).
    return rememberedHint([this]() -> gui::Size {
        // At 96 DPI a box without text is 13 wide; a caption 40 pixels wide gives 13 + 5 + 40 + 2
        // = 60. The height is taken from the letter M, so it doesn't depend on the caption.
        const int square = IntFrom96DPI(13);
        SIZE text{}, line{};
        if (Handle()) {
            const win::WindowDC dc(Handle());
            const win::SelectedObject font(dc.get(), FontHandle());
            const std::wstring caption = win::Wide(Text());
            ::GetTextExtentPoint32W(dc.get(), L"M", 1, &line);
            if (!caption.empty())
                ::GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()),
                                        &text);
        }
        // The gap between square and text, and room for the focus frame around the text.
        const int beside = text.cx > 0 ? IntFrom96DPI(5) + text.cx + IntFrom96DPI(2) : 0;
        return gui::Size{square + beside, std::max<int>(square, line.cy) + IntFrom96DPI(2)};
    });
}

bool CheckBox::TextOnLeftSide() const {
    return (style() & BS_LEFTTEXT) != 0;
}

data::Status CheckBox::SetTextOnLeftSide(bool left) {
    return ensureStyleBits(BS_LEFTTEXT, left);
}

bool CheckBox::Tristate() const {
    // The button type is a number, not a set of flags: BS_AUTOCHECKBOX is 3 and BS_AUTO3STATE is
    // 6, which share a bit. So the whole type field is compared.
    return (style() & BS_TYPEMASK) == BS_AUTO3STATE;
}

data::Status CheckBox::SetTristate(bool tristate) {
    return tristate ? setAndClearStyleBits(BS_AUTO3STATE, BS_AUTOCHECKBOX)
                    : setAndClearStyleBits(BS_AUTOCHECKBOX, BS_AUTO3STATE);
}

gui::CheckState CheckBox::CheckState() const {
    return Handle() ? static_cast<gui::CheckState>(win::SendMessage(Handle(), BM_GETCHECK, 0, 0))
                    : CheckUnchecked;
}

// BM_SETCHECK causes no BN_CLICKED, so the events are published here. Setting state 2 on a checked
// two-state box leaves it at 1 and tells nobody; on an unchecked one it goes from 0 to 1 and both
// events follow.
void CheckBox::SetCheckState(gui::CheckState state) {
    gui::CheckState before = CheckState();
    if (state == before) return;
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(state), 0);
    // A two-state box takes the indeterminate state as checked: only a real change is told.
    if (CheckState() == before) return;
    publishCheckedChanged();
    checkStateChanged_.Publish();
}

void CheckBox::setChecked(bool checked) {
    Button::setChecked(checked);
    checkStateChanged_.Publish();
}

data::Status CheckBox::SaveState() {
    return WriteState(std::to_string(static_cast<int>(CheckState())));
}

data::Status CheckBox::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    int value = 0;
    const char* end = state->data() + state->size();
    auto [ptr, ec] = std::from_chars(state->data(), end, value);
    // The whole text must be a number: "1x" stops the parse at the x, so ptr is not end, and it is
    // refused before the box is touched.
    if (ec != std::errc() || ptr != end || state->empty())
        return data::Fail("invalid check state: \"" + *state + "\"");
    SetCheckState(static_cast<gui::CheckState>(value));
    return {};
}

LRESULT CheckBox::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A control puts its window handle in lParam; zero means a menu or accelerator command.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        // The control has already changed its state.
        publishCheckedChanged();
        checkStateChanged_.Publish();
    }
    return Button::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
