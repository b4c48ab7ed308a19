/*
 * Wraps the system progress bar by turning each call into a window message or a style change.
 * Range, position and marquee state are read back from the control, so nothing here can get out of
 * step with it.
 */
#include "gui/controls/progressbar.h"

#include <commctrl.h>

#include "gui/controls/button.h"
#include "win/user32.h"

namespace gui {

data::Result<ProgressBar*> ProgressBar::New(ContainerBase& parent) {
    return gui::New<ProgressBar>(parent);
}

data::Status ProgressBar::Create(ContainerBase& parent) {
    // The static initializer registers the control class once, on the first call, before
    // InitWidget needs it to create the window.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    return InitWidget(parent, PROGRESS_CLASSW, WS_VISIBLE, 0);
}

gui::Size ProgressBar::MinSizeHint() const {
    return DialogBaseUnitsToPixels({10, 14});
}

gui::Size ProgressBar::SizeHint() const {
    return DialogBaseUnitsToPixels({50, 14});
}

int ProgressBar::MinValue() const {
    // For PBM_GETRANGE, TRUE asks for the lower limit and FALSE for the upper one.
    return static_cast<int>(win::SendMessage(Handle(), PBM_GETRANGE, TRUE, 0));
}

int ProgressBar::MaxValue() const {
    return static_cast<int>(win::SendMessage(Handle(), PBM_GETRANGE, FALSE, 0));
}

void ProgressBar::SetRange(int min, int max) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

int ProgressBar::Value() const {
    return static_cast<int>(win::SendMessage(Handle(), PBM_GETPOS, 0, 0));
}

void ProgressBar::SetValue(int value) {
    SendMessage(PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

bool ProgressBar::MarqueeMode() const {
    return (::GetWindowLongW(Handle(), GWL_STYLE) & PBS_MARQUEE) != 0;
}

data::Status ProgressBar::SetMarqueeMode(bool marquee) {
    // The style bit comes first, because the control needs PBS_MARQUEE before it accepts
    // PBM_SETMARQUEE.
    if (auto s = setAndClearWindowLongBits(Handle(), GWL_STYLE, marquee ? PBS_MARQUEE : 0,
                                           marquee ? 0 : PBS_MARQUEE);
        !s)
        return s;
    SendMessage(PBM_SETMARQUEE, marquee ? TRUE : FALSE, 0);
    return {};
}

}  // namespace gui
