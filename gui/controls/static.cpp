/*
 * Shows a text either through an inner system static control or by painting it in the widget's own
 * window. The choice is made once in create, and later methods branch on hwndStatic_ or
 * paintsText_. The widget keeps the text and measures it; textBounds turns that size and the
 * alignment into a rectangle, where the inner control is placed or the text is drawn.
 * staticWndProc stands in front of the inner control's own procedure and passes clicks out to the
 * widget.
 */
#include "gui/controls/static.h"

#include "gui/core/application.h"
#include "gui/core/widgetlayout.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "win/win.h"

namespace gui {

namespace {

// The procedure of the system's static class, for inner controls whose widget is already gone
// (they are destroyed after their outer window when a whole form goes): they must still reach
// the control's own procedure, which frees what it holds. GUI thread only.
WNDPROC systemStaticWndProc = nullptr;

// Presses and releases of the three buttons; moves and double-clicks are left to the control's own
// procedure.
bool isStaticButtonMessage(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Drops the vertical part of an alignment. The near column and unknown values share the default.
gui::Alignment1D horizontalPart(gui::Alignment2D alignment) {
    switch (alignment) {
        case AlignHCenterVNear:
        case AlignHCenterVCenter:
        case AlignHCenterVFar:
            return AlignCenter;
        case AlignHFarVNear:
        case AlignHFarVCenter:
        case AlignHFarVFar:
            return AlignFar;
        default:
            return AlignNear;
    }
}

LRESULT CALLBACK staticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return AtSystemEntry<LRESULT>(0, [&]() -> LRESULT {
        // Looked up through the parent window for each message. The cast of a null pointer is null
        // too, so a missing widget and one of another class are treated alike.
        auto* owner = dynamic_cast<Static*>(WindowBase::FromHandle(::GetParent(hwnd)));
        WNDPROC original = owner ? owner->origStaticWndProc_ : systemStaticWndProc;
        // A static control without SS_NOTIFY answers HTTRANSPARENT, which lets the mouse pass
        // through it. HTCLIENT makes the mouse messages arrive here, where the clicks are passed
        // on.
        if (msg == WM_NCHITTEST && owner) return HTCLIENT;
        // A click on the text lands here: the widget's own window takes it, so that its mouse
        // events (a label's OnMouseUp) see it.
        if (owner && isStaticButtonMessage(msg)) {
            // The halves are signed: without the casts an x of -5 would become 65531.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(hwnd, owner->Handle(), &at, 1);
            return ::SendMessageW(owner->Handle(), msg, wParam, MAKELPARAM(at.x, at.y));
        }
        if (!original) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        return ::CallWindowProcW(original, hwnd, msg, wParam, lParam);
    });
}

Static::~Static() {
    // The field is cleared before DestroyWindow runs, so messages sent during the destruction find
    // no inner control, and the destructor does nothing after Dispose.
    if (hwndStatic_) ::DestroyWindow(std::exchange(hwndStatic_, nullptr));
}

void Static::Dispose() {
    if (hwndStatic_) ::DestroyWindow(std::exchange(hwndStatic_, nullptr));
    WidgetBase::Dispose();
}

data::Status Static::createInnerStatic() {
    hwndStatic_ = ::CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!hwndStatic_) {
        // A widget without its inner control could show nothing, so the outer window is given up
        // too.
        Dispose();
        return data::Fail("creating static failed");
    }
    ::SetLastError(0);
    auto previous =
        ::SetWindowLongPtrW(hwndStatic_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&staticWndProc));
    // The call returns the procedure it replaces; zero means that it failed.
    if (!previous) {
        auto error = win::LastError("SetWindowLongPtr");
        Dispose();
        return data::Fail(error);
    }
    origStaticWndProc_ = reinterpret_cast<WNDPROC>(previous);
    // The control is new and nobody else has replaced its procedure yet, so this is the one of the
    // system class, and the first control's will do for all.
    if (!systemStaticWndProc) systemStaticWndProc = origStaticWndProc_;
    return {};
}

data::Status Static::create(WindowBase& parent, TextDrawing drawing) {
    EnsureWindowClass(L"Gui_Static_Class");
    if (auto s = InitWidget(parent, L"Gui_Static_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    if (drawing == TextDrawing::OwnWindow) {
        paintsText_ = true;
    } else if (auto s = createInnerStatic(); !s) {
        return s;
    }
    // Comes after the choice above because applyFont hands the font to the inner control or
    // repaints this window, depending on which of the two is in use.
    applyFont(Font());
    SetBackground(SharedNullBrush());
    (void)SetAlignment(AlignHNearVCenter);
    return {};
}

void Static::SetTextColor(gui::Color color) {
    textColor_ = color;
    (void)Invalidate();
}

gui::Size Static::textSize(int width) const {
    // Measuring is not a const method, but the size hints that need it are. Width 0 asks for the
    // unwrapped size.
    auto* self = const_cast<Static*>(this);
    return self->CalculateTextSizeImplForWidth(Text(), width);
}

gui::LayoutFlags Static::LayoutFlags() const {
    if (frozenSize_) return ShrinkableHorz | GrowableHorz | GreedyHorz;
    // Near-aligned text looks the same in a wider window, so it needs no extra room. Centred and
    // far-aligned text can only show its alignment in a window wider than itself.
    return horizontalPart(textAlignment_) == AlignNear ? 0 : GrowableHorz;
}

gui::Size Static::MinSizeHint() const {
    return textSize(0);
}

gui::Size Static::SizeHint() const {
    return textSize(0);
}

void Static::applyEnabled(bool enabled) {
    WidgetBase::applyEnabled(enabled);
    // Disabling a window leaves its children's own state alone, so the inner control must be told
    // itself to draw its text grey.
    if (hwndStatic_) ::EnableWindow(hwndStatic_, enabled);
    if (paintsText_) (void)Invalidate();
}

void Static::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (hwndStatic_) SetWindowFont(hwndStatic_, FontHandle());
    if (paintsText_) (void)Invalidate();
}

// With only a horizontal alignment given, the text is centred vertically.
data::Status Static::setTextAlignment1D(gui::Alignment1D alignment) {
    switch (alignment) {
        case AlignCenter:
            return setTextAlignment(AlignHCenterVCenter);
        case AlignFar:
            return setTextAlignment(AlignHFarVCenter);
        default:
            return setTextAlignment(AlignHNearVCenter);
    }
}

data::Status Static::setTextAlignment(gui::Alignment2D alignment) {
    if (alignment == textAlignment_) return {};
    if (paintsText_) {
        textAlignment_ = alignment;
        (void)Invalidate();
        return {};
    }
    DWORD bits = SS_LEFT;
    switch (horizontalPart(alignment)) {
        case AlignCenter:
            bits = SS_CENTER;
            break;
        case AlignFar:
            bits = SS_RIGHT;
            break;
        default:
            break;
    }
    ::SetLastError(0);
    auto style = static_cast<DWORD>(::GetWindowLongW(hwndStatic_, GWL_STYLE));
    // Zero is also a legal style, so it counts as a failure only with an error set; that is why
    // the last error is cleared before the call. The write below follows the same rule.
    if (style == 0 && ::GetLastError() != 0) return data::Fail(win::LastError("GetWindowLong"));
    // Both bits are cleared before the new one goes in, or a change from right to centre would
    // leave the two set together. SS_LEFT is zero and needs no bit. The vertical part has no style
    // bit here; textBounds deals with it.
    DWORD next = bits | (style & ~static_cast<DWORD>(SS_CENTER | SS_RIGHT));
    if (next != style) {
        ::SetLastError(0);
        if (!::SetWindowLongW(hwndStatic_, GWL_STYLE, static_cast<LONG>(next)) &&
            ::GetLastError() != 0)
            return data::Fail(win::LastError("SetWindowLong"));
    }
    textAlignment_ = alignment;
    (void)Invalidate();
    if (hwndStatic_) ::InvalidateRect(hwndStatic_, nullptr, TRUE);
    return {};
}

// Yields false when the text is already the same, and true once a new one is in place.
data::Result<bool> Static::setText(std::string_view text) {
    if (Text() == text) return false;
    // A single-line text measures the same for every width: when its unwrapped size stays, no
    // layout could place anything differently (a page counter stepping on), and a layout pass up
    // to the form is spared.
    const bool wraps = dynamic_cast<const HeightForWidther*>(this) != nullptr;
    // Measured before SetText, because textSize reads the current text. Frozen and wrapping texts
    // never use the comparison, so they skip the measuring.
    const gui::Size hintBefore = frozenSize_ || wraps ? gui::Size{} : textSize(0);
    if (auto s = WindowBase::SetText(text); !s) return std::unexpected(s.error());
    if (paintsText_) {
        (void)Invalidate();
    } else if (std::wstring wide = win::Wide(text); !::SetWindowTextW(hwndStatic_, wide.c_str())) {
        return data::Fail(win::LastError("SetWindowText"));
    }
    if (!frozenSize_) {
        // The text "~" freezes the size: later texts skip this whole block and no longer ask for a
        // layout. This one still does, since LayoutFlags answers differently from now on.
        if (text == "~") frozenSize_ = true;
        gui::Size before = BoundsPixels().Size();
        if (frozenSize_ || wraps || textSize(0) != hintBefore) updateParentLayoutWithReset(false);
        gui::Size after = BoundsPixels().Size();
        // No WM_SIZE comes to place the inner control.
        if (after == before && after != gui::Size{}) updateStaticBounds();
    }
    return true;
}

RECT Static::textBounds() const {
    RECT r{};
    ::GetClientRect(Handle(), &r);
    auto v = static_cast<int>(textAlignment_);
    // These comparisons need the alignment values ordered by rows: near, then centre, then far.
    // Near-aligned rows keep the full client rectangle.
    if (v >= AlignHNearVCenter) {
        bool wraps = dynamic_cast<const HeightForWidther*>(this) != nullptr;
        // Wrapping text gets taller as the window gets narrower, so it is measured at the current
        // width.
        int textHeight = textSize(wraps ? r.right - r.left : 0).Height;
        int height = r.bottom - r.top;
        // In a window 40 high, a text 16 high gets top (40 - 16) / 2 = 12 when centred and 40 - 16
        // = 24 at the far end. A text taller than the window gets a negative top: 16 in 10 starts
        // at -3 and spills over both edges.
        r.top = v <= AlignHFarVCenter ? r.top + (height - textHeight) / 2 : r.bottom - textHeight;
        r.bottom = r.top + textHeight;
    }
    return r;
}

// With no inner control there is nothing to move, but a new size still shifts the painted text, so
// the repaint is asked for in both modes.
void Static::updateStaticBounds() {
    if (hwndStatic_) {
        const RECT r = textBounds();
        ::MoveWindow(hwndStatic_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    (void)Invalidate();
}

void Static::paintText() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(Handle(), &ps);
    if (!hdc) return;
    RECT r = textBounds();
    const std::wstring text = win::Wide(Text());
    // DT_VCENTER works only with single-line drawing, so the vertical placement comes from the
    // rectangle instead.
    UINT format = DT_EXPANDTABS | DT_WORDBREAK;
    switch (horizontalPart(textAlignment_)) {
        case AlignCenter:
            format |= DT_CENTER;
            break;
        case AlignFar:
            format |= DT_RIGHT;
            break;
        default:
            break;
    }
    // Restoring the saved state takes the widget's font out of the device context again before
    // EndPaint releases it.
    const int saved = ::SaveDC(hdc);
    ::SelectObject(hdc, FontHandle());
    ::SetBkMode(hdc, TRANSPARENT);
    // Being disabled outranks the widget's own colour, and a colour value of 0 counts as none set,
    // which gives the system's window text colour.
    const bool enabled = ::IsWindowEnabled(Handle());
    ::SetTextColor(hdc, !enabled                ? ::GetSysColor(COLOR_GRAYTEXT)
                        : textColor_.value != 0 ? textColor_.value
                                                : ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
    ::RestoreDC(hdc, saved);
    ::EndPaint(Handle(), &ps);
}

LRESULT Static::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            updateStaticBounds();
            break;
        case WM_PAINT:
            // With an inner control that child draws the text, and the paint message goes on to
            // the base class.
            if (!paintsText_) break;
            paintText();
            return 0;
        // The inner control asks its parent, this window, for colours each time it draws. A brush
        // found by handleWMCTLCOLOR wins over the fallback.
        case WM_CTLCOLORSTATIC: {
            auto hdc = reinterpret_cast<HDC>(wParam);
            if (HBRUSH brush = handleWMCTLCOLOR(hdc, Handle()))
                return reinterpret_cast<LRESULT>(brush);
            // No brush up to the form: the window class's face colour, in the label's text colour.
            ::SetTextColor(
                hdc, textColor_.value != 0 ? textColor_.value : ::GetSysColor(COLOR_WINDOWTEXT));
            ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
            // A system colour brush belongs to the system and must not be deleted, so none has to
            // be kept or freed here.
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
