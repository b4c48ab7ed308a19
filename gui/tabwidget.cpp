/*
 * Joins a native tab control with a list of page windows and keeps one page shown. The page list
 * reports changes through callbacks that add or delete tabs and reparent the page windows. A
 * selection by the user or through SetCurrentIndex ends in onSelChange, which hides the old page,
 * shows the new one and publishes the event. currentIndex_ has to agree with both the page list
 * and the control's selection, and is -1 when there are no pages.
 */
#include "gui/tabwidget.h"

#include <commctrl.h>

#include <charconv>

#include "gui/font.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

namespace {

// Page windows change between a parentless popup and a child of the tab widget.
data::Status SetChildStyle(HWND hwnd, bool child) {
    LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
    if (style == 0) return data::Fail(win::LastError("GetWindowLong"));
    // WS_POPUP and WS_CHILD exclude each other, so one is cleared as the other is set.
    style = child ? ((style & ~WS_POPUP) | WS_CHILD) : ((style & ~WS_CHILD) | WS_POPUP);
    ::SetLastError(0);
    // The call returns the previous style, so 0 alone does not prove a failure; the error code
    // cleared just before decides.
    if (!::SetWindowLongW(hwnd, GWL_STYLE, style) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetWindowLong"));
    return {};
}

}  // namespace

TabWidget::TabWidget() : pages_(this) {}

// Clearing tabWidget_ keeps pages from asking this widget for its font or enabled state while they
// are torn down.
TabWidget::~TabWidget() {
    // The pages' windows go first, while the list still names them.
    for (auto* page : pages_.Items())
        page->tabWidget_ = nullptr;
    owned_.clear();
    DestroyQuietly();
}

data::Result<TabWidget*> TabWidget::New(ContainerBase& parent) {
    return gui::New<TabWidget>(parent);
}

data::Status TabWidget::Create(ContainerBase& parent) {
    // Runs once per process, at the first Create, because the tab control's window class must be
    // registered before a window of it can be made.
    static const bool common = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)common;
    EnsureWindowClass(L"Gui_TabWidget_Class");
    EnsureWindowClass(L"Gui_TabPage_Class");
    if (auto s = InitWidget(parent, L"Gui_TabWidget_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    // The control starts with no size; WM_SIZE later stretches it over the client area.
    hWndTab_ = ::CreateWindowExW(0, WC_TABCONTROLW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 0, 0,
                                 Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!hWndTab_) {
        // The error is taken before Dispose, whose own window calls could overwrite it.
        auto error = win::LastError("CreateWindowEx");
        Dispose();
        return data::Fail(error);
    }
    applyFont(Font());
    return {};
}

// Takes ownership only; the page gets a tab when it is added to pages_. Removing it from the list
// leaves it in owned_, so pointers to a removed page stay valid.
TabPage* TabWidget::Adopt(std::unique_ptr<TabPage> page) {
    owned_.push_back(std::move(page));
    return owned_.back().get();
}

// The title is set while the page has no tab widget yet, so SetTitle touches no tab and the
// insertion then uses the finished text.
data::Result<TabPage*> TabWidget::AddPage(std::string title) {
    auto page = TabPage::New();
    if (!page) return std::unexpected(page.error());
    TabPage* p = Adopt(std::move(*page));
    (void)p->SetTitle(std::move(title));
    if (auto s = pages_.Add(*p); !s) return std::unexpected(s.error());
    return p;
}

// An index equal to the current one succeeds without an event, which includes -1 while there is no
// current page.
data::Status TabWidget::SetCurrentIndex(int index) {
    if (index == currentIndex_) return {};
    if (index < 0 || index >= pages_.Len()) return data::Fail("invalid index");
    win::SendMessage(hWndTab_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (win::SendMessage(hWndTab_, TCM_GETCURSEL, 0, 0) != index)
        return data::Fail("SendMessage(TCM_SETCURSEL) failed");
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the change is handled by a direct call.
    onSelChange();
    return {};
}

// On entry currentIndex_ must still name the page to hide, since the new index is read from the
// control afterwards. The event is published even if the index comes out the same.
void TabWidget::onSelChange() {
    if (currentIndex_ >= 0 && currentIndex_ < pages_.Len())
        win::ShowWindow(pages_.At(currentIndex_).Handle(), SW_HIDE);
    currentIndex_ = static_cast<int>(win::SendMessage(hWndTab_, TCM_GETCURSEL, 0, 0));
    if (currentIndex_ >= 0 && currentIndex_ < pages_.Len()) {
        TabPage& page = pages_.At(currentIndex_);
        win::ShowWindow(page.Handle(), SW_SHOW);
        (void)page.Invalidate();
        page.focusFirstCandidateDescendant();
    }
    (void)Invalidate();
    currentIndexChanged_.Publish();
}

data::Status TabWidget::onPageChanged(TabPage& page) {
    int index = pages_.Index(page);
    // A page outside the list has no tab to rewrite, which counts as success.
    if (index < 0) return {};
    std::wstring text = win::Wide(page.Title());
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = -1;
    if (!win::SendMessage(hWndTab_, TCM_SETITEMW, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&item)))
        return data::Fail("SendMessage(TCM_SETITEM) failed");
    return {};
}

data::Status TabWidget::resizePages() {
    RECT r;
    if (!::GetWindowRect(hWndTab_, &r)) return data::Fail(win::LastError("GetWindowRect"));
    // Pages are children of this widget and not of the tab control, so the control's screen
    // position is converted to this widget's client coordinates.
    POINT p{r.left, r.top};
    if (!::ScreenToClient(Handle(), &p)) return data::Fail("ScreenToClient failed");
    RECT area{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    // With a wParam of 0 the control shrinks its window rectangle to the display area beside the
    // tabs.
    win::SendMessage(hWndTab_, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    for (auto* page : pages_.Items()) {
        // Pages begin 2 pixels further left and are 2 wider, so the right edge stays: an area from
        // 4 to 204 gives x 2 and width 202.
        if (auto s = page->SetBoundsPixels(
                {area.left - 2, area.top, area.right - area.left + 2, area.bottom - area.top});
            !s)
            return s;
    }
    return {};
}

data::Status TabWidget::onInsertingPage(int, TabPage&) {
    return {};
}

// Runs when the page is already in the list, so a length of 1 means it is the first page.
data::Status TabWidget::onInsertedPage(int index, TabPage& page) {
    std::wstring text = win::Wide(page.Title());
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = -1;
    if (win::SendMessage(hWndTab_, TCM_INSERTITEMW, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item)) == -1)
        return data::Fail("SendMessage(TCM_INSERTITEM) failed");
    win::ShowWindow(page.Handle(), SW_HIDE);
    // The child style has to be in place before SetParent gives the window its parent.
    if (auto s = SetChildStyle(page.Handle(), true); !s) return s;
    if (!::SetParent(page.Handle(), Handle())) return data::Fail(win::LastError("SetParent"));
    // The tab control is a sibling covering the same area, so the page must lie above it to be
    // seen.
    win::SetWindowPos(page.Handle(), HWND_TOP, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page.tabWidget_ = this;
    if (pages_.Len() == 1) {
        if (auto s = SetCurrentIndex(0); !s) return s;
    } else if (currentIndex_ >= index) {
        // The current page moved one place on: it stays the current (and only shown) page.
        ++currentIndex_;
        // Inserting at 0 while page 1 is current gives 2. No event follows, because the same page
        // stays shown.
        win::SendMessage(hWndTab_, TCM_SETCURSEL, static_cast<WPARAM>(currentIndex_), 0);
    }
    (void)resizePages();
    // Comes after tabWidget_ is set, so a page without a font of its own receives this widget's
    // font.
    page.applyFont(page.Font());
    (void)Invalidate();
    return {};
}

// Turns the page back into a hidden, parentless popup without destroying it; serves both single
// removal and clearing.
data::Status TabWidget::removePage(TabPage& page) {
    win::ShowWindow(page.Handle(), SW_HIDE);
    if (auto s = SetChildStyle(page.Handle(), false); !s) return s;
    page.tabWidget_ = nullptr;
    if (!::SetParent(page.Handle(), nullptr) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetParent"));
    return {};
}

data::Status TabWidget::onRemovingPage(int, TabPage&) {
    return {};
}

data::Status TabWidget::onRemovedPage(int index, TabPage& page) {
    if (auto s = removePage(page); !s) return s;
    win::SendMessage(hWndTab_, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    // The page has left the list, but currentIndex_ still uses the old numbering. With page 2
    // current and page 0 removed, the shown page is now at 1; it is hidden here because
    // onSelChange will only look at index 0.
    if (currentIndex_ >= 0 && currentIndex_ != index) {
        int now = currentIndex_ > index ? currentIndex_ - 1 : currentIndex_;
        if (now < pages_.Len()) win::ShowWindow(pages_.At(now).Handle(), SW_HIDE);
    }
    // The first remaining page becomes current whichever one was removed, and onSelChange
    // publishes this once. An empty control reports -1.
    if (pages_.Len() > 0) {
        currentIndex_ = 0;
        win::SendMessage(hWndTab_, TCM_SETCURSEL, 0, 0);
    } else {
        currentIndex_ = -1;
    }
    onSelChange();
    return {};
}

data::Status TabWidget::onClearingPages(const std::vector<TabPage*>&) {
    return {};
}

// Unlike a removal this publishes no event, and a page that fails to detach does not stop the
// others.
data::Status TabWidget::onClearedPages(const std::vector<TabPage*>& pages) {
    win::SendMessage(hWndTab_, TCM_DELETEALLITEMS, 0, 0);
    for (auto* page : pages)
        (void)removePage(*page);
    currentIndex_ = -1;
    (void)Invalidate();
    return {};
}

data::Status TabWidget::SaveState() {
    (void)WriteState(std::to_string(currentIndex_));
    for (auto* page : pages_.Items())
        if (auto s = page->SaveState(); !s) return s;
    return {};
}

// The pages must be in the list beforehand. Empty text ends the call before the pages restore
// anything.
data::Status TabWidget::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    if (state->empty()) return {};
    int index = 0;
    auto [end, ec] = std::from_chars(state->data(), state->data() + state->size(), index);
    // The whole text must be a number, so "2x" is refused just as "x" is.
    if (ec != std::errc{} || end != state->data() + state->size())
        return data::Fail("invalid tab index: \"" + *state + "\"");
    // An index beyond the present pages is skipped and the current page stays; the pages still
    // restore their own state.
    if (index >= 0 && index < pages_.Len())
        if (auto s = SetCurrentIndex(index); !s) return s;
    for (auto* page : pages_.Items())
        if (auto s = page->RestoreState(); !s) return s;
    return {};
}

// The flags of all page layouts are joined, so one growable page makes the whole widget growable.
gui::LayoutFlags TabWidget::LayoutFlags() const {
    if (pages_.Len() == 0)
        return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz |
               GreedyVert;
    gui::LayoutFlags flags = 0;
    for (auto* page : pages_.Items())
        if (page->Layout()) flags |= page->Layout()->LayoutFlags();
    return flags;
}

gui::Size TabWidget::MinSizeHint() const {
    if (pages_.Len() == 0) return {100, 100};
    gui::Size min;
    for (auto* page : pages_.Items()) {
        if (!page->Layout()) continue;
        gui::Size s = page->Layout()->MinSize();
        min.Width = std::max(min.Width, s.Width);
        min.Height = std::max(min.Height, s.Height);
    }
    // The space around a page is the widget's size less the first page's, as all pages share the
    // same bounds. A page minimum of 200 with widths 310 and 300 gives 210.
    gui::Size own = SizePixels(), first = pages_.At(0).SizePixels();
    return {min.Width + own.Width - first.Width, min.Height + own.Height - first.Height};
}

int TabWidget::HeightForWidth(int width) {
    if (pages_.Len() == 0) return 0;
    gui::Size own = SizePixels(), first = pages_.At(0).SizePixels();
    // Takes the surrounding space off the offered width: 310 with an own width of 210 and a page
    // width of 200 leaves 300.
    int pageWidth = width + first.Width - own.Width;
    int height = 0;
    for (auto* page : pages_.Items())
        if (page->Layout())
            height = std::max(height, page->Layout()->MinSizeForSize({pageWidth, 0}).Height);
    return height + own.Height - first.Height;
}

void TabWidget::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    ::EnableWindow(hWndTab_, enabled);
    for (auto* page : pages_.Items())
        page->applyEnabled(enabled);
}

void TabWidget::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    // Before Create has made the control there is nothing to set, so Create applies the font again
    // afterwards.
    if (hWndTab_) SetWindowFont(hWndTab_, FontHandle());
}

std::vector<ContainerBase*> TabWidget::innerContainers() {
    return {pages_.Items().begin(), pages_.Items().end()};
}

// The page arranges its own content first; the parent layout is then told about a request from any
// inner widget, page or not.
void TabWidget::innerLayoutRequested(WidgetBase& inner, bool reset) {
    if (auto* page = dynamic_cast<TabPage*>(&inner); page && page->Layout())
        (void)page->Layout()->Update(reset);
    updateParentLayoutWithReset(reset);
}

LRESULT TabWidget::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages sent while the widget's window is being created find no tab control yet and go
    // straight to the base class.
    if (hWndTab_) {
        switch (msg) {
            case WM_SIZE:
                // The control is resized before the pages, because resizePages measures them from
                // its rectangle.
                if (!::MoveWindow(hWndTab_, 0, 0, static_cast<short>(LOWORD(lParam)),
                                  static_cast<short>(HIWORD(lParam)), TRUE))
                    break;
                (void)resizePages();
                break;
            case WM_ERASEBKGND:
                // Reports the background as erased, so it is not painted beneath the control and
                // pages, which would flicker.
                return 1;
            case WM_NOTIFY: {
                auto* header = reinterpret_cast<NMHDR*>(lParam);
                // This notification comes after the control has changed its selection, so
                // onSelChange can read the new index from it.
                if (header->hwndFrom == hWndTab_ && header->code == TCN_SELCHANGE) {
                    onSelChange();
                    return 0;
                }
                break;
            }
            default:
                break;
        }
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
