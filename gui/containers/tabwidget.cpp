#include "gui/containers/tabwidget.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <charconv>

#include "gui/core/action.h"
#include "gui/core/application.h"
#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "gui/graphics/iconcache.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/uxtheme.h"
#include "win/win.h"

namespace gui {

namespace {

// Page windows change between a parentless popup and a child of the tab widget.
data::Status SetChildStyle(HWND hwnd, bool child) {
    const LONG before = ::GetWindowLongW(hwnd, GWL_STYLE);
    if (before == 0) return data::Fail(win::LastError("GetWindowLong"));
    const LONG style =
        child ? ((before & ~WS_POPUP) | WS_CHILD) : ((before & ~WS_CHILD) | WS_POPUP);
    // A page made for this tab widget is a child already: setting the style costs a round trip.
    if (style == before) return {};
    ::SetLastError(0);
    if (!::SetWindowLongW(hwnd, GWL_STYLE, style) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetWindowLong"));
    return {};
}

// The state of a selected tab item in the "tab" theme class.
constexpr int kTabItemSelected = 3;

// The tab control's own procedure, for messages that arrive after the widget let go of it.
WNDPROC tabClassWndProc = nullptr;

// Transparent text background, and the brush origin at the top left corner of the window that owns
// the brush, so that its pattern continues across the tab control.
void prepareDCForBackground(HDC hdc, HWND hwnd, WindowBase* brushWindow) {
    ::SetBkMode(hdc, TRANSPARENT);
    RECT brushRect{}, rect{};
    ::GetWindowRect(brushWindow->Handle(), &brushRect);
    ::GetWindowRect(hwnd, &rect);
    ::SetBrushOrgEx(hdc, brushRect.left - rect.left, brushRect.top - rect.top, nullptr);
}

}  // namespace

LRESULT CALLBACK tabWidgetTabWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* widget = reinterpret_cast<TabWidget*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!widget) return ::CallWindowProcW(tabClassWndProc, hwnd, msg, wParam, lParam);
    return AtSystemEntry<LRESULT>(0, [&] { return widget->tabWndProc(hwnd, msg, wParam, lParam); });
}

TabWidget::TabWidget() : pages_(this) {
    MustRegisterProperty("HasCurrentPage",
                         std::make_unique<BoolProperty>([this] { return currentIndex_ != -1; },
                                                        nullptr, currentIndexChanged_.Event()));
    MustRegisterProperty("CurrentIndex", std::make_unique<ValueProperty>(
                                             [this]() -> PropertyValue { return currentIndex_; },
                                             [this](const PropertyValue& value) -> data::Status {
                                                 const auto* index = std::any_cast<int>(&value);
                                                 return SetCurrentIndex(index ? *index : -1);
                                             },
                                             currentIndexChanged_.Event()));
}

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
    static const bool common = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)common;
    EnsureWindowClass(L"Gui_TabWidget_Class");
    EnsureWindowClass(L"Gui_TabPage_Class");
    if (auto s = InitWidget(parent, L"Gui_TabWidget_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    hWndTab_ = ::CreateWindowExW(0, WC_TABCONTROLW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 0, 0,
                                 Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!hWndTab_) {
        auto error = win::LastError("CreateWindowEx");
        Dispose();
        return data::Fail(error);
    }
    ::SetWindowLongPtrW(hWndTab_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    tabOrigWndProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        hWndTab_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tabWidgetTabWndProc)));
    if (!tabClassWndProc) tabClassWndProc = tabOrigWndProc_;
    applyFont(Font());
    return {};
}

void TabWidget::Dispose() {
    WidgetBase::Dispose();
    hWndTab_ = nullptr;
    imageList_.reset();
}

void TabWidget::setImageList(std::unique_ptr<gui::ImageList> list, int dpi) {
    if (hWndTab_)
        win::SendMessage(hWndTab_, TCM_SETIMAGELIST, 0,
                         reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
    imageList_ = std::move(list);
    imageListDPI_ = dpi;
}

int TabWidget::imageIndex(TabPage& page) {
    if (!page.Image()) return -1;
    int dpi = imageList_ ? imageListDPI_ : DPI();
    auto bitmap = iconCache().Bitmap(page.Image(), dpi);
    if (!bitmap || !*bitmap) return -1;
    if (!imageList_) {
        auto list = newImageList({16, 16}, Color{}, dpi);
        if (!list) return -1;
        setImageList(std::move(*list), dpi);
    }
    auto index = imageList_->AddMasked(*bitmap);
    return index ? *index : -1;
}

void TabWidget::ApplyDPI(int dpi) {
    WidgetBase::ApplyDPI(dpi);
    gui::Size size{16, 16};
    Color mask{};
    if (imageList_) {
        size = imageList_->ImageSize();
        mask = imageList_->MaskColor();
    }
    auto list = newImageList(size, mask, dpi);
    if (!list) return;
    setImageList(std::move(*list), dpi);
    for (auto* page : pages_.Items())
        (void)onPageChanged(*page);
}

TabPage* TabWidget::Adopt(std::unique_ptr<TabPage> page) {
    owned_.push_back(std::move(page));
    return owned_.back().get();
}

data::Result<TabPage*> TabWidget::AddPage(std::string title) {
    auto page = TabPage::New(this);
    if (!page) return std::unexpected(page.error());
    TabPage* p = Adopt(std::move(*page));
    (void)p->SetTitle(std::move(title));
    if (auto s = pages_.Add(*p); !s) return std::unexpected(s.error());
    return p;
}

data::Status TabWidget::SetCurrentIndex(int index) {
    if (index == currentIndex_) return {};
    if (index < 0 || index >= pages_.Len()) return data::Fail("invalid index");
    win::SendMessage(hWndTab_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (win::SendMessage(hWndTab_, TCM_GETCURSEL, 0, 0) != index)
        return data::Fail("SendMessage(TCM_SETCURSEL) failed");
    onSelChange();
    return {};
}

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
    if (index < 0) return {};
    std::wstring text = win::Wide(page.Title());
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = imageIndex(page);
    if (!win::SendMessage(hWndTab_, TCM_SETITEMW, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&item)))
        return data::Fail("SendMessage(TCM_SETITEM) failed");
    return {};
}

data::Status TabWidget::resizePages() {
    RECT r;
    if (!::GetWindowRect(hWndTab_, &r)) return data::Fail(win::LastError("GetWindowRect"));
    POINT p{r.left, r.top};
    if (!::ScreenToClient(Handle(), &p)) return data::Fail("ScreenToClient failed");
    RECT area{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    win::SendMessage(hWndTab_, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    const gui::Rectangle bounds{area.left - 2, area.top, area.right - area.left + 2,
                                area.bottom - area.top};
    // Each page added places them all again: those already in place stay where they are, which
    // spares a window move and its repaint for every page before it.
    for (auto* page : pages_.Items()) {
        if (page->BoundsPixels() == bounds) continue;
        if (auto s = page->SetBoundsPixels(bounds); !s) return s;
    }
    return {};
}

data::Status TabWidget::onInsertingPage(int, TabPage&) {
    return {};
}

data::Status TabWidget::onInsertedPage(int index, TabPage& page) {
    std::wstring text = win::Wide(page.Title());
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = imageIndex(page);
    if (win::SendMessage(hWndTab_, TCM_INSERTITEMW, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item)) == -1)
        return data::Fail("SendMessage(TCM_INSERTITEM) failed");
    win::ShowWindow(page.Handle(), SW_HIDE);
    if (auto s = SetChildStyle(page.Handle(), true); !s) return s;
    if (::GetParent(page.Handle()) != Handle() && !::SetParent(page.Handle(), Handle()))
        return data::Fail(win::LastError("SetParent"));
    win::SetWindowPos(page.Handle(), HWND_TOP, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page.tabWidget_ = this;
    if (pages_.Len() == 1) {
        if (auto s = SetCurrentIndex(0); !s) return s;
    } else if (currentIndex_ >= index) {
        // The current page moved one place on: it stays the current (and only shown) page.
        ++currentIndex_;
        win::SendMessage(hWndTab_, TCM_SETCURSEL, static_cast<WPARAM>(currentIndex_), 0);
    }
    (void)resizePages();
    page.applyFont(page.Font());
    (void)Invalidate();
    return {};
}

data::Status TabWidget::removePage(TabPage& page) {
    win::ShowWindow(page.Handle(), SW_HIDE);
    if (auto s = SetChildStyle(page.Handle(), false); !s) return s;
    page.tabWidget_ = nullptr;
    // It waits among the message-only windows, not on the desktop: each top-level window costs
    // Wine a window of the X server, some 6 ms.
    if (!::SetParent(page.Handle(), HWND_MESSAGE) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetParent"));
    return {};
}

data::Status TabWidget::onRemovingPage(int, TabPage&) {
    return {};
}

data::Status TabWidget::onRemovedPage(int index, TabPage& page) {
    if (auto s = removePage(page); !s) return s;
    win::SendMessage(hWndTab_, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (currentIndex_ >= 0 && currentIndex_ != index) {
        int now = currentIndex_ > index ? currentIndex_ - 1 : currentIndex_;
        if (now < pages_.Len()) win::ShowWindow(pages_.At(now).Handle(), SW_HIDE);
    }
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

data::Status TabWidget::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    if (state->empty()) return {};
    int index = 0;
    auto [end, ec] = std::from_chars(state->data(), state->data() + state->size(), index);
    if (ec != std::errc{} || end != state->data() + state->size())
        return data::Fail("invalid tab index: \"" + *state + "\"");
    if (index >= 0 && index < pages_.Len())
        if (auto s = SetCurrentIndex(index); !s) return s;
    for (auto* page : pages_.Items())
        if (auto s = page->RestoreState(); !s) return s;
    return {};
}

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
    const gui::Size chrome = pageChrome();
    return {min.Width + chrome.Width, min.Height + chrome.Height};
}

int TabWidget::HeightForWidth(int width) {
    if (pages_.Len() == 0) return 0;
    const gui::Size chrome = pageChrome();
    int pageWidth = width - chrome.Width;
    int height = 0;
    for (auto* page : pages_.Items())
        if (page->Layout())
            height = std::max(height, page->Layout()->MinSizeForSize({pageWidth, 0}).Height);
    return height + chrome.Height;
}

gui::Size TabWidget::pageChrome() const {
    // The own size less the first page's was wrong until the pages had been placed (a page of 0
    // by 0 made the whole window the chrome, and a layout then kept the widget at that size).
    // A generous rectangle keeps the tabs in one row when the widget is still small.
    const gui::Size own = SizePixels();
    RECT area{0, 0, std::max(own.Width, 1000), std::max(own.Height, 1000)};
    const RECT window = area;
    if (hWndTab_) win::SendMessage(hWndTab_, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    // resizePages widens each page by 2 pixels to the left.
    const int width = (window.right - window.left) - (area.right - area.left + 2);
    const int height = (window.bottom - window.top) - (area.bottom - area.top);
    return {std::max(0, width), std::max(0, height)};
}

void TabWidget::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    ::EnableWindow(hWndTab_, enabled);
    for (auto* page : pages_.Items())
        page->applyEnabled(enabled);
}

void TabWidget::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (hWndTab_) SetWindowFont(hWndTab_, FontHandle());
}

std::vector<ContainerBase*> TabWidget::innerContainers() {
    return {pages_.Items().begin(), pages_.Items().end()};
}

void TabWidget::innerLayoutRequested(WidgetBase& inner, bool reset) {
    if (auto* page = dynamic_cast<TabPage*>(&inner); page && page->Layout())
        (void)page->Layout()->Update(reset);
    updateParentLayoutWithReset(reset);
}

LRESULT TabWidget::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hWndTab_) {
        switch (msg) {
            case WM_SIZE:
                if (!::MoveWindow(hWndTab_, 0, 0, static_cast<short>(LOWORD(lParam)),
                                  static_cast<short>(HIWORD(lParam)), TRUE))
                    break;
                (void)resizePages();
                break;
            case WM_ERASEBKGND:
                return 1;
            case WM_NOTIFY: {
                auto* header = reinterpret_cast<NMHDR*>(lParam);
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

LRESULT TabWidget::tabWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC orig = tabOrigWndProc_;
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE:
            // Hot tracking changes a tab's look: the whole strip is painted anew.
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case WM_HSCROLL: {
            // The scroll arrows move the tabs by copying what is drawn: the current tab, drawn
            // over by this widget, would stay behind where it was. The strip is painted anew.
            const LRESULT result = ::CallWindowProcW(orig, hwnd, msg, wParam, lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return result;
        }
        case WM_PAINT: {
            win::PaintDC dc(hwnd);
            if (!dc.get()) break;
            if (paintTabs(hwnd, dc.get())) return 0;
            // The control paints itself into the device context already begun.
            return ::CallWindowProcW(orig, hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc.get()), 0);
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // The strip is the control's own window, which hands no key on: the form's shortcuts
            // (Ctrl+S after a tab's click) are run here, once per press, before the strip's keys.
            if (((lParam >> 30) & 1) == 0 &&
                handleShortcutKey(*this, static_cast<std::uint16_t>(wParam & 0xFFFF)))
                return 0;
            break;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(orig));
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return ::CallWindowProcW(orig, hwnd, msg, wParam, lParam);
}

bool TabWidget::paintTabs(HWND hwnd, HDC hdc) {
    RECT client{};
    if (!::GetClientRect(Handle(), &client)) return false;
    int width = client.right, height = client.bottom;
    win::Bitmap bitmap(::CreateCompatibleBitmap(hdc, width, height));
    if (!bitmap) return false;
    win::MemoryDC mem(::CreateCompatibleDC(hdc));
    if (!mem) return false;
    const win::SelectedObject selectBitmap(mem.get(), bitmap.get());
    HDC dc = mem.get();
    bool themed = ::IsAppThemed();
    // Themed tabs leave their background to the parent: without a brush there it would stay
    // undrawn, so the face colour goes first in both modes.
    RECT all{0, 0, width, height};
    if (!::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE))) return false;
    // The scroll arrows of a strip too narrow for its tabs are a child window: what is drawn
    // here never covers them, and tabs are drawn only left of them.
    int arrowsLeft = width;
    if (HWND arrows = ::FindWindowExW(hwnd, nullptr, UPDOWN_CLASSW, nullptr);
        arrows && ::IsWindowVisible(arrows)) {
        RECT placed{};
        ::GetWindowRect(arrows, &placed);
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&placed), 2);
        arrowsLeft = std::max<LONG>(0, placed.left);
        ::ExcludeClipRect(hdc, placed.left, placed.top, placed.right, placed.bottom);
    }
    ::CallWindowProcW(tabOrigWndProc_, hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                      PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);

    // Beside and above the tabs the parent's background shows instead of the face colour.
    if (ContainerBase* parent = Parent()) {
        auto [brush, owner] = parent->backgroundEffective();
        if (brush && brush->Handle()) {
            prepareDCForBackground(dc, hwnd, owner);
            int count = static_cast<int>(win::SendMessage(hwnd, TCM_GETITEMCOUNT, 0, 0));
            int current = static_cast<int>(win::SendMessage(hwnd, TCM_GETCURSEL, 0, 0));
            win::Region tabs(::CreateRectRgn(0, 0, 0, 0));
            if (!tabs) return false;
            bool any = false;
            RECT last{};
            for (int i = 0; i < count; ++i) {
                RECT r{};
                if (!win::SendMessage(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                                      reinterpret_cast<LPARAM>(&r)))
                    break;
                last = r;
                any = true;
                if (i == current) {
                    r.left -= 2;
                    r.top -= 2;
                    r.right += 2;
                }
                if (themed && i == count - 1) r.right -= 2;
                win::Region one(::CreateRectRgnIndirect(&r));
                if (!one) return false;
                ::CombineRgn(tabs.get(), tabs.get(), one.get(), RGN_OR);
            }
            if (any && last.bottom > 0) {
                win::Region band(::CreateRectRgn(0, 0, width, last.bottom));
                if (!band) return false;
                ::CombineRgn(band.get(), band.get(), tabs.get(), RGN_DIFF);
                if (!::FillRgn(dc, band.get(), brush->Handle())) return false;
            }
        }
    }

    // A current page with a colour of its own shows its tab in that colour.
    if (currentIndex_ >= 0 && currentIndex_ < pages_.Len()) {
        TabPage& page = pages_.At(currentIndex_);
        auto [brush, owner] = page.backgroundEffective();
        gui::Layout* layout = page.Layout();
        if (brush && brush->Handle() && brush != TabPageBrush() &&
            (!layout || layout->Margins() != gui::Margins{})) {
            prepareDCForBackground(dc, hwnd, owner);
            RECT r{};
            if (!win::SendMessage(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(currentIndex_),
                                  reinterpret_cast<LPARAM>(&r)))
                return false;
            RECT fill = r;
            fill.bottom += 2;
            // A tab scrolled out of the strip is not drawn: the part of it under the scroll
            // arrows or beyond the edges would stay there as a stale copy.
            RECT strip{0, 0, arrowsLeft, height};
            if (!::IntersectRect(&fill, &fill, &strip) || fill.left > r.left ||
                fill.right < r.right)
                return ::BitBlt(hdc, 0, 0, width, height, dc, 0, 0, SRCCOPY) != FALSE;
            if (!::FillRect(dc, &fill, brush->Handle())) return false;
            // Picture and caption as one group centred in the tab, as the control sized the tab
            // for them, the picture at the size the other tabs show it, with its alpha.
            std::wstring title = win::Wide(page.Title());
            const win::SelectedObject selectFont(dc, FontHandle());
            SIZE caption{};
            if (!title.empty() && !::GetTextExtentPoint32W(
                                      dc, title.c_str(), static_cast<int>(title.size()), &caption))
                return false;
            const int gap = IntFrom96DPI(6);
            Bitmap* picture = nullptr;
            if (page.Image()) {
                if (auto image =
                        iconCache().Bitmap(page.Image(), imageList_ ? imageListDPI_ : DPI());
                    image && *image)
                    picture = image->get();
            }
            const int pictureWidth = picture ? picture->Size().Width + gap : 0;
            RECT text = r;
            text.left += std::max<LONG>((r.right - r.left - pictureWidth - caption.cx) / 2, 0);
            if (picture) {
                const gui::Size size = picture->Size();
                const gui::Rectangle at{text.left, r.top + (r.bottom - r.top - size.Height) / 2,
                                        size.Width, size.Height};
                if (!picture->alphaBlendPart(dc, at, {0, 0, size.Width, size.Height}, 255))
                    return false;
                text.left += pictureWidth;
            }
            text.top += 1;
            if (themed) {
                HTHEME theme = ::OpenThemeData(hwnd, L"tab");
                if (!theme) return false;
                DTTOPTS options{};
                options.dwSize = sizeof options;
                options.dwFlags = DTT_GLOWSIZE;
                options.iGlowSize = 3;
                HRESULT hr =
                    win::DrawThemeTextEx(theme, dc, 0, kTabItemSelected, title.c_str(),
                                         static_cast<int>(title.size()), 0, &text, &options);
                ::CloseThemeData(theme);
                if (FAILED(hr)) return false;
            } else if (!title.empty() &&
                       !::DrawTextExW(dc, title.data(), static_cast<int>(title.size()), &text, 0,
                                      nullptr)) {
                return false;
            }
        }
    }
    return ::BitBlt(hdc, 0, 0, width, height, dc, 0, 0, SRCCOPY) != FALSE;
}

bool TabWidget::PreviewPageSwitch(bool back) {
    int count = PageCount();
    if (count == 0) return true;
    int index = CurrentIndex();
    index = back ? (index <= 0 ? count - 1 : index - 1) : (index + 1 >= count ? 0 : index + 1);
    (void)SetCurrentIndex(index);
    return true;
}

}  // namespace gui
