/*
 * Shows one inner Composite, which carries the layout and the children, through a window with
 * scroll bars. A size change or a layout request leads to updateCompositeSize, which makes the
 * composite cover both the client area and its content, then to updateScrollBars, which sets the
 * ranges and moves the composite. The scroll position is kept in the window's own scroll bars;
 * scroll() clamps it and returns it negated, as the composite's x or y. Until Create has succeeded
 * there is no composite, so methods that use it check for null first.
 */
#include "gui/containers/scrollview.h"

#include <optional>
#include <utility>

#include "gui/containers/flowlayout.h"
#include "gui/core/widgetlayout.h"
#include "win/user32.h"

namespace gui {

namespace {

// One line of the scroll bar's arrows at 96 DPI; a wheel notch scrolls the system's wheel lines
// (three by default) of these.
constexpr int kLineStep = 20;
// The request of scroll() that moves by the wheel's pixels (no scroll bar request has this value).
constexpr int kWheelRequest = -1;

}  // namespace

// The composite goes first, while the view's window still exists. Messages that arrive during the
// rest of the teardown find composite_ null and go straight to the base class.
ScrollView::~ScrollView() {
    composite_.reset();
    DestroyQuietly();
}

data::Result<ScrollView*> ScrollView::New(ContainerBase& parent) {
    return gui::New<ScrollView>(parent);
}

data::Status ScrollView::Create(ContainerBase& parent) {
    EnsureWindowClass(L"Gui_ScrollView_Class");
    if (auto s = InitWidget(parent, L"Gui_ScrollView_Class",
                            WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, WS_EX_CONTROLPARENT);
        !s)
        return s;
    auto composite = std::make_unique<Composite>();
    if (auto s = composite->Create(*this, 0); !s) {
        Dispose();
        return s;
    }
    // Stored only once it is fully created, so messages during creation do not reach a half-made
    // composite. The size handling they skipped is made up for by the next call.
    composite_ = std::move(composite);
    updateCompositeSize();
    return {};
}

data::Status ScrollView::SetLayout(std::unique_ptr<gui::Layout> layout) {
    if (!composite_) return data::Fail("scroll view has no composite");
    return composite_->SetLayout(std::move(layout));
}

void ScrollView::SetPersistent(bool persistent) {
    if (composite_) composite_->SetPersistent(persistent);
}

data::Status ScrollView::SaveState() {
    return composite_ ? composite_->SaveState() : data::Status{};
}

data::Status ScrollView::RestoreState() {
    return composite_ ? composite_->RestoreState() : data::Status{};
}

// A direction that scrolls may shrink, grow and claim spare room; one that does not gets no flags,
// so the view is held to its content there.
gui::LayoutFlags ScrollView::LayoutFlags() const {
    gui::LayoutFlags flags = 0;
    if (horizontal_) flags |= ShrinkableHorz | GrowableHorz | GreedyHorz;
    if (vertical_) flags |= ShrinkableVert | GrowableVert | GreedyVert;
    return flags;
}

// Starts from the content's minimum size and adds room for a bar when the view scrolls one way
// only and the content does not fit that way. With content of 500x80, a client width of 300 and a
// bar 17 high, horizontal scrolling gives 500x97, or 100x97 when minimal.
gui::Size ScrollView::sizeHint(bool minimal) const {
    if (!composite_) return {};
    gui::Size s = composite_->Layout() ? composite_->Layout()->MinSize() : gui::Size{};
    gui::Size content = s;
    gui::Size client = ClientBoundsPixels().Size();
    if (horizontal_) {
        if (!vertical_ && client.Width < content.Width)
            s.Height += ::GetSystemMetrics(SM_CYHSCROLL);
        if (minimal) s.Width = 100;
    }
    if (vertical_) {
        if (!horizontal_ && client.Height < content.Height)
            s.Width += ::GetSystemMetrics(SM_CXVSCROLL);
        if (minimal) s.Height = 100;
    }
    return s;
}

void ScrollView::ApplyDPI(int dpi) {
    WindowBase::ApplyDPI(dpi);
    if (composite_) composite_->ApplyDPI(dpi);
}

void ScrollView::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (composite_) composite_->applyFont(font);
}

void ScrollView::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    if (composite_) composite_->applyEnabled(enabled);
}

void ScrollView::SetSuspended(bool suspend) {
    if (composite_) composite_->SetSuspended(suspend);
    WindowBase::SetSuspended(suspend);
    (void)Invalidate();
}

void ScrollView::SetScrollbars(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    style = horizontal ? (style | WS_HSCROLL) : (style & ~WS_HSCROLL);
    style = vertical ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL);
    ::SetWindowLongW(Handle(), GWL_STYLE, style);
    // Windows caches frame data, so the changed style bits take effect only after a call with
    // SWP_FRAMECHANGED; the other flags keep place, size and order as they are.
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Applies one request to the bar's position, stores the clamped result and returns its negative,
// the coordinate at which the composite must stand.
int ScrollView::scroll(int bar, int request, int pixels) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Handle(), bar, &si);
    int pos = si.nPos;
    switch (request) {
        case SB_LINEUP:
            pos -= IntFrom96DPI(kLineStep);
            break;
        case SB_LINEDOWN:
            pos += IntFrom96DPI(kLineStep);
            break;
        case SB_PAGEUP:
            pos -= static_cast<int>(si.nPage);
            break;
        case SB_PAGEDOWN:
            pos += static_cast<int>(si.nPage);
            break;
        case SB_THUMBTRACK:
            // The track position from SCROLLINFO is a full 32-bit value, while the one packed into
            // the message has only 16 bits.
            pos = si.nTrackPos;
            break;
        case kWheelRequest:
            pos -= pixels;  // a positive delta turns the wheel away: up the page
            break;
        // Other requests leave the position alone but still pass through the clamping below;
        // updateScrollBars relies on this with SB_THUMBPOSITION.
        default:
            break;
    }
    pos = std::max(pos, 0);
    // The last position shows the end of the content: with nMax 999 and a page of 300 it is 700.
    pos = std::min(pos, si.nMax - static_cast<int>(si.nPage) + 1);
    // Needed again because a page larger than the content makes the limit negative: nMax 199 and a
    // page of 300 give -100, which becomes 0.
    pos = std::max(pos, 0);
    si.fMask = SIF_POS;
    si.nPos = pos;
    ::SetScrollInfo(Handle(), bar, &si, TRUE);
    return -pos;
}

// Pixels for one full notch: three lines of 20 make 60 at 96 DPI. The system's page setting gives
// the client height instead, and a setting of zero lines counts as one.
int ScrollView::WheelStepPixels() const {
    UINT lines = 3;
    if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    if (lines == WHEEL_PAGESCROLL) return std::max(ClientBoundsPixels().Height, 1);
    return static_cast<int>(std::max(lines, 1u)) * IntFrom96DPI(kLineStep);
}

int ScrollView::wheel(int delta) {
    // A fine wheel sends parts of a notch: they add up until they make a pixel.
    wheelRest_ += delta * WheelStepPixels();
    // At 60 pixels a notch, a delta of 120 gives 7200 / 120 = 60 pixels. A delta of 1 gives 60 /
    // 120 = 0 and leaves 60, so the second one makes a pixel. Division truncates toward zero, so
    // the rest keeps its sign and both directions behave alike.
    const int pixels = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= pixels * WHEEL_DELTA;
    return scroll(SB_VERT, kWheelRequest, pixels);
}

// An empty coordinate keeps the composite's present one, so each bar moves its own axis only.
void ScrollView::moveComposite(std::optional<int> x, std::optional<int> y) {
    if (!composite_) return;
    gui::Rectangle b = composite_->BoundsPixels();
    win::SetWindowPos(composite_->Handle(), nullptr, x.value_or(b.X), y.value_or(b.Y), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScrollView::updateScrollBars() {
    if (!composite_) return;
    gui::Rectangle b = composite_->BoundsPixels();
    // Read before the ranges change, because SetScrollInfo shows or hides a bar by itself when the
    // content stops or starts fitting. The comparison at the end then tells whether the parent
    // must lay out again.
    LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (horizontal_) {
        si.nMin = 0;
        // The range includes its last value, so content 1000 wide runs from 0 to 999.
        si.nMax = b.Width - 1;
        si.nPage = static_cast<UINT>(ClientBoundsPixels().Width);
        ::SetScrollInfo(Handle(), SB_HORZ, &si, FALSE);
        // Keeps the position but clamps it to the new range, so shrunken content is pulled back
        // into view: at position 600 with a page of 300, a width cut to 500 gives 200.
        moveComposite(scroll(SB_HORZ, SB_THUMBPOSITION), std::nullopt);
    }
    if (vertical_) {
        si.nMin = 0;
        si.nMax = b.Height - 1;
        // Measured afresh, since a horizontal bar that has just appeared or gone changes the
        // client height.
        si.nPage = static_cast<UINT>(ClientBoundsPixels().Height);
        ::SetScrollInfo(Handle(), SB_VERT, &si, FALSE);
        moveComposite(std::nullopt, scroll(SB_VERT, SB_THUMBPOSITION));
    }
    LONG now = ::GetWindowLongW(Handle(), GWL_STYLE);
    if ((now ^ style) & (WS_HSCROLL | WS_VSCROLL)) updateParentLayoutWithReset(false);
}

void ScrollView::updateCompositeSize() {
    if (!composite_) return;
    gui::Size client = ClientBoundsPixels().Size();
    gui::Size content = client;
    if (auto* layout = composite_->Layout()) {
        // A flow layout's height depends on the width it may wrap in, so it is measured against
        // the client size.
        content =
            dynamic_cast<FlowLayout*>(layout) ? layout->MinSizeForSize(client) : layout->MinSize();
    }
    // Takes the larger extent each way: a client of 300x200 with content of 250x600 makes a
    // composite of 300x600.
    gui::Size size{std::max(client.Width, content.Width), std::max(client.Height, content.Height)};
    if (composite_->SizePixels() != size)
        win::SetWindowPos(composite_->Handle(), nullptr, 0, 0, size.Width, size.Height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs even when the composite kept its size, because the client area, and with it the page,
    // may have changed.
    updateScrollBars();
}

void ScrollView::innerLayoutRequested(WidgetBase& inner, bool reset) {
    if (!composite_ || &inner != composite_.get()) return;
    // Measuring the content costs all of it: a batch of changes to many children (a new font)
    // measures it once, at its end.
    innerResetPending_ = innerResetPending_ || reset;
    // The deferred call passes false and adds nothing of its own; the resets asked for meanwhile
    // are held in innerResetPending_.
    if (LayoutBatch::Defer(this, [this] { innerLayoutRequested(*composite_, false); })) return;
    // Taken and cleared before the layout runs, so a request made during it is remembered for its
    // own pass.
    const bool resetNow = std::exchange(innerResetPending_, false);
    if (auto* layout = composite_->Layout()) {
        (void)AdjustLayoutForScrollView(*layout);
        // The composite must have its final size before Update places the children in it.
        updateCompositeSize();
        (void)layout->Update(resetNow);
    }
}

LRESULT ScrollView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (composite_) {
        switch (msg) {
            case WM_SIZE:
            case WM_SIZING:
                updateCompositeSize();
                break;
            case WM_NOTIFY:
            case WM_COMMAND:
                return composite_->WndProc(composite_->Handle(), msg, wParam, lParam);
            case WM_HSCROLL:
                // lParam is 0 for the window's own bars; a message from a separate scroll bar
                // control goes on to the base class.
                if (lParam == 0) moveComposite(scroll(SB_HORZ, LOWORD(wParam)), std::nullopt);
                break;
            case WM_VSCROLL:
                if (lParam == 0) moveComposite(std::nullopt, scroll(SB_VERT, LOWORD(wParam)));
                break;
            case WM_MOUSEWHEEL:
                // Tests the live style, not vertical_, because the bar is hidden while the content
                // fits. The wheel message then goes to the base class.
                if (::GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL) {
                    moveComposite(std::nullopt, wheel(GET_WHEEL_DELTA_WPARAM(wParam)));
                    return 0;
                }
                break;
            default:
                break;
        }
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

// Fits the composite of a scroll view to its layout. Returns true only when an ancestor's layout
// was updated instead; false covers both a resize done here and a container that is not a scroll
// view's inner composite.
bool AdjustLayoutForScrollView(Layout& layout) {
    ContainerBase* container = layout.Container();
    if (!container || !container->Handle()) return false;
    auto* view =
        dynamic_cast<ScrollView*>(WindowBase::FromHandle(::GetParent(container->Handle())));
    if (!view || view->InnerComposite() != container) return false;
    gui::Size min = layout.MinSize();
    gui::LayoutFlags flags = layout.LayoutFlags();
    gui::Rectangle b = container->BoundsPixels();
    gui::Size client = view->ClientBoundsPixels().Size();
    // Along a direction the view scrolls in, the content keeps its size only when the layout is
    // greedy that way, else it takes its minimum. Along a direction it does not scroll in, the
    // content cannot be reached beyond the view, so it takes the view's client extent (at least
    // its minimum).
    auto extent = [](int current, int min, int client, bool scrolls, bool greedy) {
        if (!scrolls) return std::max(min, client);
        // With a minimum of 400, a current 300 grows to 400; a current 500 falls to 400, or stays
        // at 500 when the layout is greedy.
        if (current < min || (current > min && !greedy)) return min;
        return current;
    };
    int width = extent(b.Width, min.Width, client.Width, view->ScrollsHorizontally(),
                       (flags & GreedyHorz) != 0);
    int height = extent(b.Height, min.Height, client.Height, view->ScrollsVertically(),
                        (flags & GreedyVert) != 0);
    if (width == b.Width && height == b.Height) {
        // Nothing to resize here: a greedy ancestor may give the view more room instead.
        for (ContainerBase* c = view->Parent(); c; c = c->Parent()) {
            gui::Layout* l = c->Layout();
            if (!l) continue;
            gui::LayoutFlags f = l->LayoutFlags();
            // Only a direction the view does not scroll in counts, and the search ends at the
            // nearest ancestor that is greedy there.
            if (((f & GreedyHorz) && !view->ScrollsHorizontally()) ||
                ((f & GreedyVert) && !view->ScrollsVertically())) {
                (void)l->Update(false);
                return true;
            }
        }
        return false;
    }
    if (width != b.Width || height != b.Height)
        win::SetWindowPos(container->Handle(), nullptr, 0, 0, width, height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Resizing the composite does not touch the view's ranges, so they are brought up to date
    // here.
    view->updateScrollBars();
    return false;
}

}  // namespace gui
