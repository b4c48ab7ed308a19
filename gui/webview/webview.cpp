/*
 * Hosts an OLE browser object inside a toolkit window and turns the widget's methods into COM
 * calls on it. Create builds up in a fixed order: OLE, the host site, the window, then the browser
 * with its event connection; closeBrowser undoes the browser side and serves failed creation,
 * Dispose and destruction alike. URL, SetURL, Refresh and resizing go through withWebBrowser2, so
 * a missing browser is handled in one place. WndProc keeps the browser at the window's size, runs
 * the delayed re-layouts and paints a text when there is no browser. The event data classes decode
 * the browser's VARIANT arguments only when asked.
 */
#include "gui/webview/webview.h"

#include <chrono>

#include "data/Log.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/core/widgetlayout.h"
#include "gui/webview/webview_ioleclientsite.h"
#include "win/oleaut32.h"
#include "win/win.h"

namespace gui {

namespace {

constexpr const wchar_t* kClassName = L"Gui_WebView_Class";

data::Error Unavailable() {
    return data::Error("web browser not available");
}

// The BSTR text of the variant that a VT_BYREF|VT_VARIANT argument refers to.
std::string ReferencedBSTR(const VARIANT* v) {
    // The type tag is checked before the union is read; a null pointer or another type gives an
    // empty string.
    if (!v || v->vt != VT_BSTR) return {};
    return win::BSTRToString(v->bstrVal);
}

// A missing or differently typed value gives 0, so callers cannot tell it from a real 0.
int32_t ReferencedI4(const VARIANT* v) {
    if (!v || v->vt != VT_I4) return 0;
    return v->lVal;
}

}  // namespace

// Converted anew on each call; the returned string is a copy that outlives the event, unlike the
// pointers held here.
std::string WebViewNavigatingEventData::Url() const {
    return ReferencedBSTR(url_);
}

int32_t WebViewNavigatingEventData::Flags() const {
    return ReferencedI4(flags_);
}

std::string WebViewNavigatingEventData::TargetFrameName() const {
    return ReferencedBSTR(targetFrameName_);
}

std::string WebViewNavigatingEventData::Headers() const {
    return ReferencedBSTR(headers_);
}

std::string WebViewNavigatingEventData::PostData() const {
    const VARIANT* v = postData_;
    // The browser may wrap the array in one more reference.
    if (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    // The type must match exactly: a by-reference array or other element types count as no post
    // data.
    if (!v || v->vt != (VT_ARRAY | VT_UI1) || !v->parray) return {};
    SAFEARRAY* array = v->parray;
    if (::SafeArrayGetDim(array) != 1 || ::SafeArrayGetElemsize(array) != 1) return {};
    LONG lower = 0, upper = -1;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        return {};
    // Both bounds are inclusive: 0 to 4 means 5 elements, of which 4 bytes are returned. Widening
    // before the subtraction keeps extreme LONG bounds from overflowing.
    LONGLONG count = static_cast<LONGLONG>(upper) - lower + 1;
    // A single element would be only the terminator, so it counts as empty. Oversized data is
    // dropped whole, not cut short.
    if (count <= 1 || count > 200'000'000) return {};
    void* bytes = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &bytes))) return {};
    // The bytes are copied while the array is locked, since the pointer may not be used after
    // SafeArrayUnaccessData. The last element is dropped whatever its value.
    std::string text(static_cast<const char*>(bytes), static_cast<std::size_t>(count - 1));
    ::SafeArrayUnaccessData(array);
    return text;
}

std::string WebViewNavigatedErrorEventData::Url() const {
    return ReferencedBSTR(url_);
}

std::string WebViewNavigatedErrorEventData::TargetFrameName() const {
    return ReferencedBSTR(targetFrameName_);
}

int32_t WebViewNavigatedErrorEventData::StatusCode() const {
    return ReferencedI4(statusCode_);
}

std::string WebViewNewWindowEventData::UrlContext() const {
    return win::BSTRToString(bstrUrlContext_);
}

std::string WebViewNewWindowEventData::Url() const {
    return win::BSTRToString(bstrUrl_);
}

WebView::WebView() {
    // A property getter has no way to report failure here, so a URL that cannot be read shows as
    // empty; the setter does pass SetURL's error on.
    MustRegisterProperty(
        "URL", NewTextProperty(
                   [this] {
                       auto url = URL();
                       return url ? *url : std::string();
                   },
                   [this](const std::string& url) { return SetURL(url); }, urlChanged_.Event()));
    MustRegisterProperty("ShortcutsEnabled",
                         std::make_unique<BoolProperty>([this] { return ShortcutsEnabled(); },
                                                        [this](bool value) -> data::Status {
                                                            SetShortcutsEnabled(value);
                                                            return {};
                                                        },
                                                        shortcutsEnabledChanged_.Event()));
    MustRegisterProperty(
        "NativeContextMenuEnabled",
        std::make_unique<BoolProperty>([this] { return NativeContextMenuEnabled(); },
                                       [this](bool value) -> data::Status {
                                           SetNativeContextMenuEnabled(value);
                                           return {};
                                       },
                                       nativeContextMenuEnabledChanged_.Event()));
}

// The browser is closed while its window still exists. After an earlier Dispose, closeBrowser
// finds its members empty and does nothing.
WebView::~WebView() {
    closeBrowser();
    DestroyQuietly();
}

data::Result<WebView*> WebView::New(ContainerBase& parent, WebBrowserFactory factory) {
    return gui::New<WebView>(parent, std::move(factory));
}

data::Status WebView::Create(ContainerBase& parent, WebBrowserFactory factory) {
    ole_.emplace();
    if (!ole_->ok()) {
        // The result is read first because the reset destroys the initializer that holds it.
        HRESULT hr = ole_->result();
        ole_.reset();
        return data::Fail("OleInitialize Error: " + std::to_string(static_cast<long>(hr)));
    }
    clientSite_ = win::ComPtr<WebViewIOleClientSite>::Attach(WebViewIOleClientSite::New(*this));
    EnsureWindowClass(kClassName);
    // InitWidget has failed, so only the OLE and site set up above are undone; the window's
    // disposal is not run.
    if (auto s = InitWidget(parent, kClassName, WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, 0); !s) {
        closeBrowser();
        return s;
    }
    // From here on the window exists, so each failure goes through Dispose, which closes whatever
    // part of the browser was set up and then disposes the widget.
    auto fail = [this](data::Error error) -> data::Status {
        Dispose();
        return data::Fail(std::move(error));
    };
    if (auto s = setTheme("Explorer"); !s) return fail(s.error());
    for (const auto& effect : {InteractionEffect, FocusEffect})
        if (effect) (void)GraphicsEffects().Add(effect);

    auto browser = factory ? factory() : win::NewWebBrowser();
    // This still counts as success: callers learn of the missing browser from a null
    // BrowserObject(), not from the status.
    if (!browser) {
        // No browser on this system: the widget stays, showing why there is no page.
        data::LogLine("WebView browser ERROR " + browser.error().Text());
        (void)SetText(kWebBrowserUnavailableText);
        return {};
    }
    // Stored before any setup step, so that a failure in one of them lets closeBrowser find and
    // close the object. The raw pointer below is only borrowed from this member.
    browserObject_ = std::move(*browser);
    IOleObject* object = browserObject_.get();
    if (auto s =
            win::CheckHRESULT("IOleObject.SetClientSite", object->SetClientSite(clientSite_.get()));
        !s)
        return fail(s.error());
    if (auto s = win::CheckHRESULT("IOleObject.SetHostNames",
                                   object->SetHostNames(L"Gui.WebView", nullptr));
        !s)
        return fail(s.error());
    if (auto s = win::CheckHRESULT("OleSetContainedObject", ::OleSetContainedObject(object, TRUE));
        !s)
        return fail(s.error());
    RECT rect{};
    ::GetClientRect(Handle(), &rect);
    // The site must already be set, because in-place activation asks it for the window and frame
    // to live in.
    if (auto s = win::CheckHRESULT(
            "IOleObject.DoVerb",
            object->DoVerb(OLEIVERB_SHOW, nullptr, clientSite_.get(), 0, Handle(), &rect));
        !s)
        return fail(s.error());
    win::ComPtr<IConnectionPointContainer> container;
    if (auto s = win::CheckHRESULT(
            "IOleObject.QueryInterface(IID_IConnectionPointContainer)",
            object->QueryInterface(IID_IConnectionPointContainer, container.putVoid()));
        !s)
        return fail(s.error());
    // Events travel through a connection point: the browser is asked for the one that serves
    // DWebBrowserEvents2, and the sink inside the client site is registered there. Events raised
    // before Advise do not reach it.
    win::ComPtr<IConnectionPoint> point;
    if (auto s = win::CheckHRESULT(
            "IConnectionPointContainer.FindConnectionPoint(DIID_DWebBrowserEvents2)",
            container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.put()));
        !s)
        return fail(s.error());
    DWORD cookie = 0;
    if (auto s = win::CheckHRESULT("IConnectionPoint.Advise",
                                   point->Advise(&clientSite_->webBrowserEvents2, &cookie));
        !s)
        return fail(s.error());
    // Kept so that disposal can disconnect the sink before the browser is closed.
    eventsConnection_ = std::move(point);
    // Point and cookie are set together and only after Advise succeeded, so a non-null
    // eventsConnection_ means there is a cookie to hand back.
    eventsCookie_ = cookie;
    // Size messages sent while the window was being created found no browser, so the first sizing
    // is done here.
    resizeBrowser();
    return {};
}

void WebView::Dispose() {
    closeBrowser();
    WidgetBase::Dispose();
}

// Every part is tested before use, so this works on a half-built view and may be called again. The
// order matters: events stop first, then the browser closes, then the site is cut off, and OLE
// goes last.
void WebView::closeBrowser() {
    if (eventsConnection_) {
        (void)eventsConnection_->Unadvise(eventsCookie_);
        eventsConnection_.Reset();
        eventsCookie_ = 0;
    }
    // The member is emptied before Close, so calls that come back into the view meanwhile find no
    // browser. The local pointer releases its reference at the end of this block, ahead of the OLE
    // reset.
    if (auto browser = std::exchange(browserObject_, nullptr)) {
        (void)browser->Close(OLECLOSE_NOSAVE);
        (void)browser->SetClientSite(nullptr);
    }
    if (clientSite_) {
        // The browser or others may still hold references to the site, so dropping ours need not
        // destroy it; detach has to come first, while the pointer is still at hand.
        clientSite_->detach();
        clientSite_.Reset();
    }
    // OLE stays initialised until the browser object is gone.
    ole_.reset();
}

// The interface is queried for each call and held only while f runs, so f must not keep the
// reference. The status is that of the missing browser, the failed query or f itself.
data::Status WebView::withWebBrowser2(const std::function<data::Status(IWebBrowser2&)>& f) const {
    if (!browserObject_) return data::Fail(Unavailable());
    win::ComPtr<IWebBrowser2> browser;
    if (auto s =
            win::CheckHRESULT("IOleObject.QueryInterface",
                              browserObject_->QueryInterface(IID_IWebBrowser2, browser.putVoid()));
        !s)
        return s;
    return f(*browser.get());
}

// When the browser or the interface is missing, f is never called, so callers must set their
// default result beforehand.
void WebView::withInPlaceActiveObject(
    const std::function<void(IOleInPlaceActiveObject&)>& f) const {
    if (!browserObject_) return;
    (void)withWebBrowser2([&](IWebBrowser2& browser) -> data::Status {
        win::ComPtr<IOleInPlaceActiveObject> active;
        if (auto s = win::CheckHRESULT(
                "WebBowser2.QueryInterface",
                browser.QueryInterface(IID_IOleInPlaceActiveObject, active.putVoid()));
            !s)
            return s;
        f(*active.get());
        return {};
    });
}

int32_t WebView::inPlaceActiveObjectTranslateAccelerator(const MSG& msg) const {
    // Starts as "not used", which also covers a missing browser or active object.
    int32_t result = 1;
    withInPlaceActiveObject([&](IOleInPlaceActiveObject& active) {
        // TranslateAccelerator takes a non-const pointer, so it gets a copy and the caller's
        // message stays unchanged.
        MSG copy = msg;
        if (active.TranslateAccelerator(&copy) == S_OK) result = 0;
    });
    return result;
}

data::Result<std::string> WebView::URL() const {
    // withWebBrowser2 hands back only a status, so the text leaves the callback through this
    // variable.
    std::string url;
    auto s = withWebBrowser2([&](IWebBrowser2& browser) -> data::Status {
        win::Bstr location;
        if (auto s = win::CheckHRESULT("IWebBrowser2.Get_LocationURL",
                                       browser.get_LocationURL(location.put()));
            !s)
            return s;
        url = location.Text();
        return {};
    });
    if (!s) return std::unexpected(s.error());
    return url;
}

// Success means that the browser accepted the request, not that the page has loaded; URL() may
// still give the old address just afterwards.
data::Status WebView::SetURL(std::string_view url) {
    return withWebBrowser2([&](IWebBrowser2& browser) -> data::Status {
        win::Variant address, flags, target;
        *address.get() = win::StringToVariantBSTR(url);
        *flags.get() = win::IntToVariantI4(0);
        *target.get() = win::StringToVariantBSTR("_self");
        if (auto s = win::CheckHRESULT(
                "IWebBrowser2.Navigate2",
                browser.Navigate2(address.get(), flags.get(), target.get(), nullptr, nullptr));
            !s)
            return s;
        return {};
    });
}

data::Status WebView::Refresh() {
    return withWebBrowser2([](IWebBrowser2& browser) -> data::Status {
        if (auto s = win::CheckHRESULT("IWebBrowser2.Refresh", browser.Refresh()); !s) return s;
        return {};
    });
}

// Publishes on every call, even when the value stays the same; SetNativeContextMenuEnabled does
// likewise.
void WebView::SetShortcutsEnabled(bool enabled) {
    shortcutsEnabled_ = enabled;
    shortcutsEnabledChanged_.Publish();
}

void WebView::SetNativeContextMenuEnabled(bool enabled) {
    nativeContextMenuEnabled_ = enabled;
    nativeContextMenuEnabledChanged_.Publish();
}

void WebView::SetDownloadControlFlags(DWORD flags) {
    if (flags == downloadControlFlags_) return;
    // Stored before the browser is notified, so that a read during the notification gets the new
    // value. Without a browser the flags simply wait here.
    downloadControlFlags_ = flags;
    // A browser that has a page already reads the flags again.
    if (!browserObject_) return;
    win::ComPtr<IOleControl> control;
    if (SUCCEEDED(browserObject_->QueryInterface(IID_IOleControl, control.putVoid())))
        (void)control->OnAmbientPropertyChange(DISPID_AMBIENT_DLCONTROL);
}

void WebView::resizeBrowser() {
    // Size messages can arrive before the browser is stored or after it is closed.
    if (!browserObject_ || !Handle()) return;
    RECT rect{};
    ::GetClientRect(Handle(), &rect);
    (void)withWebBrowser2([&](IWebBrowser2& browser) -> data::Status {
        (void)browser.put_Left(0);
        (void)browser.put_Top(0);
        (void)browser.put_Width(rect.right - rect.left);
        (void)browser.put_Height(rect.bottom - rect.top);
        return {};
    });
}

namespace {
// The timers of the re-layouts after completed pages: one each, so every page gets its own.
constexpr UINT_PTR kFirstRelayoutTimer = 0x4B00;
// The timer ids run from 0x4B00 to 0x4BFF; WndProc tests the same range.
constexpr UINT_PTR kRelayoutTimers = 0x100;
}  // namespace

// A timer of the window, so the re-layout runs on the GUI thread and goes with the window.
void WebView::scheduleRelayout() {
    if (!Handle()) return;
    // The counter wraps within the range: 0 gives 0x4B00, 255 gives 0x4BFF and 256 gives 0x4B00
    // again. Reusing an id that is still pending restarts that timer.
    UINT_PTR id = kFirstRelayoutTimer + (nextRelayoutTimer_++ % kRelayoutTimers);
    ::SetTimer(Handle(), id, 100, nullptr);
}

// Setting unchanged bounds would cause no size change, so a view 400 pixels wide goes to 401 and
// back to 400. Each step sends a size message that reaches resizeBrowser, and the final bounds
// equal the first.
void WebView::relayout() {
    gui::Rectangle bounds = BoundsPixels();
    gui::Rectangle wider = bounds;
    ++wider.Width;
    (void)SetBoundsPixels(wider);
    (void)SetBoundsPixels(bounds);
}

void WebView::paintPlaceholder(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
    HDC hdc = ::BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT rect{};
    ::GetClientRect(hwnd, &rect);
    ::FillRect(hdc, &rect, ::GetSysColorBrush(COLOR_WINDOW));
    // Without a font handle the context keeps its default font, and the null here skips the
    // restore below.
    HGDIOBJ oldFont = FontHandle() ? ::SelectObject(hdc, FontHandle()) : nullptr;
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_GRAYTEXT));
    ::InflateRect(&rect, -IntFrom96DPI(8), -IntFrom96DPI(8));
    // Create put the explanation into the widget's text, so a later SetText changes what is
    // painted.
    std::wstring text = win::Wide(Text());
    ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rect,
                DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // The widget's font must not stay selected in the context when painting ends.
    if (oldFont) ::SelectObject(hdc, oldFont);
    ::EndPaint(hwnd, &ps);
}

LRESULT WebView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_SIZING:
            resizeBrowser();
            // The placeholder wraps its words to the width, so a new size needs a full repaint.
            if (!browserObject_) ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case WM_MOUSEACTIVATE:
            invalidateBorderInParent();
            break;
        // Ids outside the range belong to others and go to the base class. A window timer repeats
        // until killed, so without KillTimer the page would be laid out again every 100 ms.
        case WM_TIMER:
            if (wParam < kFirstRelayoutTimer || wParam >= kFirstRelayoutTimer + kRelayoutTimers)
                break;
            ::KillTimer(hwnd, wParam);
            relayout();
            return 0;
        case WM_PAINT:
            // With a browser, painting is left to the base class and the browser's own window.
            if (!browserObject_) {
                paintPlaceholder(hwnd);
                return 0;
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

// True means that the browser has used the key. The tests run from left to right, so keys for
// other windows are never offered to it; IsChild is false for the window itself, hence the
// separate comparison.
bool WebView::PreviewKey(const MSG& msg) {
    return ShortcutsEnabled() && Handle() &&
           (msg.hwnd == Handle() || ::IsChild(Handle(), msg.hwnd)) &&
           inPlaceActiveObjectTranslateAccelerator(msg) == 0;
}

}  // namespace gui
