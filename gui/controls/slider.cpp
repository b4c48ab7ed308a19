/*
 * Wraps the system track bar as a widget and boils its scroll notifications down to value-changed
 * events. The control itself holds range, position and steps, so the getters and setters are
 * messages to it and need the window that Create makes. WndProc makes the position tip at a press
 * and decides which notifications count as a change. The tip is a separate window, which both
 * Dispose and the destructor take down.
 */
#include "gui/controls/slider.h"

#include <commctrl.h>

#include <charconv>
#include <utility>

#include "gui/controls/button.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "win/user32.h"

namespace gui {

data::Result<Slider*> Slider::New(ContainerBase& parent, SliderCfg cfg) {
    return gui::New<Slider>(parent, cfg);
}

Slider::~Slider() {
    destroyPositionTip();
}

data::Status Slider::Create(ContainerBase& parent, SliderCfg cfg) {
    // The initializer of the static runs once however many sliders are made, and ahead of
    // InitWidget, because the track bar class must be registered by then.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    DWORD style = WS_VISIBLE | WS_TABSTOP;
    if (cfg.Orientation == Orientation::Vertical) {
        layoutFlags_ = ShrinkableVert | GrowableVert;
        style |= TBS_VERT;
    } else {
        layoutFlags_ = ShrinkableHorz | GrowableHorz;
        style |= TBS_HORZ;
    }
    // The track bar's own tip is a top-level window, made with the slider: under Wine that costs
    // as much as the rest of the slider, on pages of many sliders that are rarely dragged. The
    // tip is made when the user first presses the slider instead.
    wantsPositionTip_ = !cfg.ToolTipsHidden;
    if (auto s = InitWidget(parent, TRACKBAR_CLASSW, style, 0); !s) return s;
    SetBackground(SharedNullBrush());
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    MustRegisterProperty("Value", std::make_unique<ValueProperty>(
                                      [this]() -> PropertyValue { return Value(); },
                                      [this](const PropertyValue& value) -> data::Status {
                                          long long n = 0;
                                          // A value that does not read as an integer moves the
                                          // slider to 0 instead of failing.
                                          if (!propertyValueInt(value, n)) n = 0;
                                          SetValue(static_cast<int>(n));
                                          return {};
                                      },
                                      valueChanged_.Event()));
    return {};
}

gui::Size Slider::MinSizeHint() const {
    return DialogBaseUnitsToPixels({20, 20});
}

int Slider::MinValue() const {
    return static_cast<int>(win::SendMessage(Handle(), TBM_GETRANGEMIN, 0, 0));
}

int Slider::MaxValue() const {
    return static_cast<int>(win::SendMessage(Handle(), TBM_GETRANGEMAX, 0, 0));
}

void Slider::SetRange(int min, int max) {
    // Redrawing is left to the second message, so the track is drawn once, with both ends set.
    SendMessage(TBM_SETRANGEMIN, 0, static_cast<LPARAM>(min));
    SendMessage(TBM_SETRANGEMAX, 1, static_cast<LPARAM>(max));
}

int Slider::Value() const {
    return static_cast<int>(win::SendMessage(Handle(), TBM_GETPOS, 0, 0));
}

void Slider::SetValue(int value) {
    // The control clamps to its range: 150 on a track from 0 to 100 reads back as 100. Set the
    // range before the value.
    SendMessage(TBM_SETPOS, 1, static_cast<LPARAM>(value));
    valueChanged_.Publish();
}

int Slider::LineSize() const {
    return static_cast<int>(win::SendMessage(Handle(), TBM_GETLINESIZE, 0, 0));
}

void Slider::SetLineSize(int size) {
    SendMessage(TBM_SETLINESIZE, 0, static_cast<LPARAM>(size));
}

int Slider::PageSize() const {
    return static_cast<int>(win::SendMessage(Handle(), TBM_GETPAGESIZE, 0, 0));
}

void Slider::SetPageSize(int size) {
    SendMessage(TBM_SETPAGESIZE, 0, static_cast<LPARAM>(size));
}

data::Status Slider::SaveState() {
    return WriteState(std::to_string(Value()));
}

data::Status Slider::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    int value = 0;
    const char* end = state->data() + state->size();
    // from_chars stops at the first character that does not fit, so comparing ptr with end is what
    // rejects "12.5": it reads 12 and stops at the dot.
    auto [ptr, ec] = std::from_chars(state->data(), end, value);
    if (state->empty() || ec != std::errc() || ptr != end)
        return data::Fail("invalid slider position: \"" + *state + "\"");
    // Going through SetValue means that a restored position is published like any other change.
    SetValue(value);
    return {};
}

void Slider::makePositionTip() {
    if (positionTip_ || !wantsPositionTip_ || !Handle()) return;
    // Made and registered as the track bar makes its own: owned through the slider, one tool for
    // the whole slider, placed where the track bar puts it.
    HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    // positionTip_ stays null on failure, so the next press tries again.
    if (!tip) return;
    wchar_t empty[] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // A tracking tip with absolute placement appears when and where it is told to, not when the
    // mouse rests on the slider.
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = Handle();
    tool.lpszText = empty;
    win::SendMessage(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The tip is handed over before the style bit is set. With TBS_TOOLTIPS given at creation the
    // control would have made a tip of its own at once.
    SendMessage(TBM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tip), 0);
    ::SetWindowLongW(Handle(), GWL_STYLE, ::GetWindowLongW(Handle(), GWL_STYLE) | TBS_TOOLTIPS);
    positionTip_ = tip;
}

void Slider::destroyPositionTip() {
    // The track bar may have destroyed it with itself already.
    if (HWND tip = std::exchange(positionTip_, nullptr); tip && ::IsWindow(tip))
        ::DestroyWindow(tip);
}

void Slider::Dispose() {
    // Clears the handle as well, so the destructor's call finds nothing left to destroy.
    destroyPositionTip();
    WidgetBase::Dispose();
}

LRESULT Slider::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Done before the base class sees the press, so the control already has its tip when the drag
    // starts.
    if (msg == WM_LBUTTONDOWN) makePositionTip();
    // A track bar sends these to its parent, with its own handle in lParam; only those that name
    // this slider are taken here.
    if ((msg == WM_HSCROLL || msg == WM_VSCROLL) && reinterpret_cast<HWND>(lParam) == hwnd) {
        switch (LOWORD(wParam)) {
            case TB_THUMBTRACK:
                holding_ = true;
                if (tracking_) valueChanged_.Publish();
                break;
            case TB_THUMBPOSITION:
                // A released thumb reports its position and then the end of the action: the
                // change is told once.
                holding_ = false;
                positionReported_ = true;
                valueChanged_.Publish();
                break;
            case TB_ENDTRACK:
                holding_ = false;
                // A drag ends with TB_THUMBPOSITION, which publishes and sets the flag, so the
                // TB_ENDTRACK after it only resets the flag. A page step sends TB_PAGEDOWN and
                // TB_ENDTRACK; the flag is clear, so the end publishes.
                if (!std::exchange(positionReported_, false)) valueChanged_.Publish();
                break;
            default:
                break;
        }
        return 0;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
