#include "gui/controls/pushbutton.h"

#include <commctrl.h>

#include "gui/core/dialog.h"

namespace gui {

namespace {

// The dialog of a widget's form and its default button, when it has one.
PushButton* dialogDefaultButton(WidgetBase& widget) {
    auto* dialog = dynamic_cast<Dialog*>(Ancestor(widget));
    return dialog ? dynamic_cast<PushButton*>(dialog->DefaultButton()) : nullptr;
}

void giveDefaultFrame(PushButton& button) {
    if (::GetWindowLongW(button.Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON) return;
    if (setAndClearWindowLongBits(button.Handle(), GWL_STYLE, BS_DEFPUSHBUTTON, 0))
        (void)button.Invalidate();
}

}  // namespace

data::Result<PushButton*> PushButton::New(ContainerBase& parent) {
    return gui::New<PushButton>(parent);
}

data::Status PushButton::Create(WindowBase& parent) {
    if (auto s = InitWidget(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0); !s)
        return s;
    addInputEffects();
    SendMessage(BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&captionMargin_));
    return {};
}

bool PushButton::ImageAboveText() const {
    return (style() & BS_TOP) == BS_TOP;
}

data::Status PushButton::SetImageAboveText(bool above) {
    if (auto s = ensureStyleBits(BS_TOP, above); !s) return s;
    // The control measures itself again when it gets its image.
    return SetImage(Image());
}

void PushButton::imageShown(bool shown) {
    // The control draws the caption right against the image; its text margin on the image's side
    // keeps them apart, and the control's ideal size counts it.
    RECT margin = captionMargin_;
    if (shown) {
        int gap = IntFrom96DPI(ImageTextGap);
        if (ImageAboveText())
            margin.top += gap;
        else
            margin.left += gap;
    }
    SendMessage(BCM_SETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
}

void PushButton::ensureProperDialogDefaultButton(HWND hwndFocus) {
    auto* focused = FromHandle(hwndFocus);
    if (!focused || dynamic_cast<PushButton*>(focused)) return;
    if (auto* button = dialogDefaultButton(*this)) giveDefaultFrame(*button);
}

LRESULT PushButton::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KILLFOCUS:
            ensureProperDialogDefaultButton(reinterpret_cast<HWND>(wParam));
            break;
        case WM_GETDLGCODE: {
            HWND focus = ::GetFocus();
            if (focus == hwnd) {
                if (dialogDefaultButton(*this) == this) {
                    giveDefaultFrame(*this);
                    return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
                }
            } else {
                ensureProperDialogDefaultButton(focus);
            }
            break;
        }
        default:
            break;
    }
    return Button::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
