/*
 * Plays a web browser control for tests, with one child window and a list of event sinks. DoVerb
 * activates it in the host's window, Advise adds a sink, and Navigate2 records an address, asks
 * the sinks and queues the rest of the load. CompletePending drains that queue, from a posted
 * message or a direct call, and turns each entry into a fixed run of events through Fire. Without
 * a window nothing is posted, so the queue then waits for a direct call. Handlers may call back
 * into the object during an event, which is why the queue and the sinks are copied or taken out
 * before they are walked.
 */
#include "gui/webview/fakebrowser_test.h"

#include <olectl.h>
#include <shobjidl.h>

#include <utility>

#include "gui/graphics/color.h"

namespace gui::testing {

namespace {

// Messages from WM_APP up are free for an application's own use, so this one cannot collide with a
// system message.
constexpr UINT kCompleteMessage = WM_APP + 17;
constexpr const wchar_t* kClassName = L"Kestrel_FakeBrowser_Class";

// The VARIANT owns the new string, so the code that builds one must call VariantClear after the
// event has been fired.
VARIANT Bstr(const std::wstring& text) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text.c_str());
    return v;
}

VARIANT I4(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Wraps a VARIANT by reference, as the events pass most arguments. It owns nothing, and the target
// must live until Fire returns.
VARIANT Ref(VARIANT* target) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = target;
    return v;
}

// The handler writes its answer through this pointer, which is how a cancel gets back to the
// caller's local variable.
VARIANT RefBool(VARIANT_BOOL* target) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BYREF | VT_BOOL;
    v.pboolVal = target;
    return v;
}

// Takes no reference of its own, so the result must not be passed to VariantClear, which would
// release one that was not added.
VARIANT Dispatch(IDispatch* p) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = p;
    return v;
}

std::wstring TextOf(const VARIANT* v) {
    // Unwraps one level of reference. The next line tests v again because the inner pointer may be
    // null; a VARIANT that is not a string gives an empty text.
    if (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    if (!v || v->vt != VT_BSTR || !v->bstrVal) return {};
    return v->bstrVal;
}

}  // namespace

win::ComPtr<FakeBrowser> FakeBrowser::New() {
    return win::ComPtr<FakeBrowser>::Attach(new FakeBrowser());
}

// Covers a browser that was never closed; Close sets hwnd_ to null, so the window is not destroyed
// twice.
FakeBrowser::~FakeBrowser() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

// Returns a copy, so a handler can advise or unadvise while Fire walks the result without breaking
// that loop.
std::vector<win::ComPtr<IDispatch>> FakeBrowser::Sinks() const {
    std::vector<win::ComPtr<IDispatch>> result;
    for (const auto& [cookie, sink] : sinks_)
        result.push_back(sink);
    return result;
}

HRESULT FakeBrowser::SetClientSite(IOleClientSite* pClientSite) {
    clientSite_ = win::ComPtr<IOleClientSite>::Share(pClientSite);
    return S_OK;
}

// Detach on a temporary copy hands the caller a reference of its own and leaves clientSite_ as it
// was. Before a site is set the answer is null with S_OK.
HRESULT FakeBrowser::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = win::ComPtr<IOleClientSite>(clientSite_).Detach();
    return S_OK;
}

HRESULT FakeBrowser::SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR) {
    containerName_ = szContainerApp ? szContainerApp : L"";
    return S_OK;
}

HRESULT FakeBrowser::Close(DWORD) {
    // Set first, so that CompletePending stops if a handler closes the browser halfway through a
    // batch, even though that batch has already left pending_.
    closed_ = true;
    pending_.clear();
    if (inPlaceSite_) (void)inPlaceSite_->OnInPlaceDeactivate();
    inPlaceSite_.Reset();
    // hwnd_ becomes null before the window goes, so code that runs during the destruction finds no
    // window to use.
    if (hwnd_) ::DestroyWindow(std::exchange(hwnd_, nullptr));
    return S_OK;
}

// Activates in place, for OLEIVERB_SHOW alone. The site is asked for consent, told of the
// activation, asked for its windows, and told of the UI activation once the child window exists.
// An early return leaves inPlaceSite_ unset.
HRESULT FakeBrowser::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                            LPCRECT lprcPosRect) {
    if (iVerb != OLEIVERB_SHOW || !pActiveSite || !hwndParent || !lprcPosRect) return E_INVALIDARG;
    win::ComPtr<IOleInPlaceSite> site;
    if (HRESULT hr = pActiveSite->QueryInterface(IID_IOleInPlaceSite, site.putVoid()); FAILED(hr))
        return hr;
    // Compared with S_OK because a refusal is S_FALSE, which SUCCEEDED would accept.
    if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
    (void)site->OnInPlaceActivate();
    win::ComPtr<IOleInPlaceFrame> frame;
    win::ComPtr<IOleInPlaceUIWindow> doc;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    // The size field tells the host which layout of the structure it is filling, so it must be set
    // before GetWindowContext.
    info.cb = sizeof info;
    if (HRESULT hr = site->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info); FAILED(hr))
        return hr;
    frameWindow_ = info.hwndFrame;
    // A static initialiser runs once in the process, so later browsers reuse the class and do not
    // fail on registering it again.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &FakeBrowser::WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return E_FAIL;
    // The position comes from the caller's rectangle; the one that GetWindowContext put in pos is
    // not used.
    placement_ = *lprcPosRect;
    hwnd_ = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, placement_.left,
                              placement_.top, placement_.right - placement_.left,
                              placement_.bottom - placement_.top, hwndParent, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return HRESULT_FROM_WIN32(::GetLastError());
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    (void)site->OnUIActivate();
    inPlaceSite_ = std::move(site);
    return S_OK;
}

HRESULT FakeBrowser::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = hwnd_;
    return hwnd_ ? S_OK : E_FAIL;
}

// Does nothing without a window; placement_ keeps the new values all the same, until DoVerb
// overwrites them.
void FakeBrowser::place() {
    if (hwnd_)
        ::MoveWindow(hwnd_, placement_.left, placement_.top, placement_.right - placement_.left,
                     placement_.bottom - placement_.top, TRUE);
}

HRESULT FakeBrowser::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
    if (!lprcPosRect) return E_POINTER;
    placement_ = *lprcPosRect;
    place();
    return S_OK;
}

HRESULT FakeBrowser::TranslateAccelerator(LPMSG lpmsg) {
    // S_OK tells the host that the key was used up, S_FALSE that it should handle the key itself.
    // An acceleratorKey_ of 0 matches nothing.
    if (lpmsg && acceleratorKey_ && lpmsg->message == WM_KEYDOWN &&
        lpmsg->wParam == acceleratorKey_) {
        ++acceleratorsUsed_;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT FakeBrowser::get_Left(LONG* pl) {
    if (!pl) return E_POINTER;
    *pl = placement_.left;
    return S_OK;
}

HRESULT FakeBrowser::put_Left(LONG left) {
    // The width is taken before left changes, so the window moves without resizing: left 10 and
    // right 110 become 30 and 130 for put_Left(30).
    LONG width = placement_.right - placement_.left;
    placement_.left = left;
    placement_.right = left + width;
    place();
    return S_OK;
}

HRESULT FakeBrowser::get_Top(LONG* pl) {
    if (!pl) return E_POINTER;
    *pl = placement_.top;
    return S_OK;
}

HRESULT FakeBrowser::put_Top(LONG top) {
    LONG height = placement_.bottom - placement_.top;
    placement_.top = top;
    placement_.bottom = top + height;
    place();
    return S_OK;
}

HRESULT FakeBrowser::get_Width(LONG* pl) {
    if (!pl) return E_POINTER;
    *pl = placement_.right - placement_.left;
    return S_OK;
}

HRESULT FakeBrowser::put_Width(LONG width) {
    // The left edge stays and the right edge moves: with left at 30, a width of 50 puts right at
    // 80.
    placement_.right = placement_.left + width;
    place();
    return S_OK;
}

HRESULT FakeBrowser::get_Height(LONG* pl) {
    if (!pl) return E_POINTER;
    *pl = placement_.bottom - placement_.top;
    return S_OK;
}

HRESULT FakeBrowser::put_Height(LONG height) {
    placement_.bottom = placement_.top + height;
    place();
    return S_OK;
}

// The caller owns the returned string and must free it with SysFreeString.
HRESULT FakeBrowser::get_LocationURL(BSTR* LocationURL) {
    if (!LocationURL) return E_POINTER;
    *LocationURL = ::SysAllocString(location_.c_str());
    return S_OK;
}

void FakeBrowser::readDownloadControl() {
    // Cleared first, so that a host which gives no flags this time does not seem to have repeated
    // those of an earlier navigation.
    lastDownloadControl_.reset();
    if (!clientSite_) return;
    win::ComPtr<IDispatch> ambient;
    if (FAILED(clientSite_->QueryInterface(IID_IDispatch, ambient.putVoid()))) return;
    DISPPARAMS none{};
    VARIANT result;
    ::VariantInit(&result);
    HRESULT hr = ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, LOCALE_USER_DEFAULT,
                                 DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    // Just a VT_I4 answer counts; another type leaves the value empty, as a failed call does.
    if (SUCCEEDED(hr) && result.vt == VT_I4) lastDownloadControl_ = result.lVal;
    ::VariantClear(&result);
}

void FakeBrowser::Fire(DISPID id, std::vector<VARIANT> argsLastFirst) {
    // Holds a reference for the length of the call, as a handler may release the last outside one.
    win::ComPtr<FakeBrowser> self = win::ComPtr<FakeBrowser>::Share(this);
    DISPPARAMS params{};
    params.rgvarg = argsLastFirst.empty() ? nullptr : argsLastFirst.data();
    params.cArgs = static_cast<UINT>(argsLastFirst.size());
    // The sinks get the same argument array in turn, so a cancel flag set by one is visible to the
    // next. Their results are ignored.
    for (auto& sink : Sinks())
        (void)sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr);
}

HRESULT FakeBrowser::Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                               VARIANT* PostData, VARIANT* Headers) {
    if (!URL) return E_INVALIDARG;
    win::ComPtr<FakeBrowser> self = win::ComPtr<FakeBrowser>::Share(this);
    std::wstring url = TextOf(URL);
    std::wstring target = TextOf(TargetFrameName);
    // Recorded before the handlers are asked, so a cancelled address is in this list as well as in
    // canceled_.
    navigations_.push_back(url);
    readDownloadControl();

    VARIANT vUrl = Bstr(url), vFlags = I4(Flags && Flags->vt == VT_I4 ? Flags->lVal : 0),
            vTarget = Bstr(target), vHeaders = Bstr(TextOf(Headers)), vNoPost;
    ::VariantInit(&vNoPost);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Fire(DISPID_BEFORENAVIGATE2,
         {RefBool(&cancel), Ref(&vHeaders), Ref(PostData ? PostData : &vNoPost), Ref(&vTarget),
          Ref(&vFlags), Ref(&vUrl), Dispatch(static_cast<IWebBrowser2*>(this))});
    ::VariantClear(&vUrl);
    ::VariantClear(&vTarget);
    ::VariantClear(&vHeaders);
    // A cancelled navigation still returns S_OK; nothing is queued, and the host learns of the
    // cancel from its own handler.
    if (cancel) {
        canceled_.push_back(url);
        return S_OK;
    }
    pending_.push_back({url, target});
    if (hwnd_) ::PostMessageW(hwnd_, kCompleteMessage, 0, 0);
    return S_OK;
}

void FakeBrowser::CompletePending() {
    win::ComPtr<FakeBrowser> self = win::ComPtr<FakeBrowser>::Share(this);
    // Takes the whole queue out, so a Navigate2 made by a handler fills a fresh one and does not
    // disturb this loop. After two quick navigations the first message completes both and the
    // second finds nothing.
    auto pending = std::exchange(pending_, {});
    for (const auto& p : pending) {
        if (closed_) return;
        complete(p);
    }
}

void FakeBrowser::complete(const Pending& p) {
    IDispatch* disp = static_cast<IWebBrowser2*>(this);
    VARIANT vUrl = Bstr(p.url);
    // The failure path returns before location_ and title_ are touched, so both keep the values of
    // the last page that loaded.
    if (p.url.find(L"/missing") != std::wstring::npos) {
        VARIANT vTarget = Bstr(p.target), vStatus = I4(404);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        Fire(DISPID_NAVIGATEERROR,
             {RefBool(&cancel), Ref(&vStatus), Ref(&vTarget), Ref(&vUrl), Dispatch(disp)});
        ::VariantClear(&vTarget);
        ::VariantClear(&vUrl);
        return;
    }
    Fire(DISPID_DOWNLOADBEGIN, {});
    VARIANT status = Bstr(L"Opening " + p.url);
    Fire(DISPID_STATUSTEXTCHANGE, {status});
    ::VariantClear(&status);
    // Set before NavigateComplete2, so a handler that reads get_LocationURL gets the new address.
    location_ = p.url;
    Fire(DISPID_NAVIGATECOMPLETE2, {Ref(&vUrl), Dispatch(disp)});
    // The title is the part after the last slash: "docs/page.html" gives "page.html", while
    // "docs/" or a text without a slash is used whole.
    std::size_t slash = p.url.find_last_of(L'/');
    title_ =
        slash == std::wstring::npos || slash + 1 == p.url.size() ? p.url : p.url.substr(slash + 1);
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
    VARIANT title = Bstr(title_);
    Fire(DISPID_TITLECHANGE, {title});
    ::VariantClear(&title);
    VARIANT back;
    ::VariantInit(&back);
    back.vt = VT_BOOL;
    back.boolVal = navigations_.size() > 1 ? VARIANT_TRUE : VARIANT_FALSE;
    // The event's own order is command, then state, so the reversed list starts with the state.
    Fire(DISPID_COMMANDSTATECHANGE, {back, I4(CSC_NAVIGATEBACK)});
    VARIANT done = Bstr(L"Done");
    Fire(DISPID_STATUSTEXTCHANGE, {done});
    ::VariantClear(&done);
    Fire(DISPID_DOWNLOADCOMPLETE, {});
    Fire(DISPID_DOCUMENTCOMPLETE, {Ref(&vUrl), Dispatch(disp)});
    ::VariantClear(&vUrl);
}

// Fires NewWindow3 with an empty slot for the new browser; the address of the current page goes
// along as the context.
bool FakeBrowser::OpenNewWindow(const std::wstring& url) {
    IDispatch* newWindow = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT ppDisp;
    ::VariantInit(&ppDisp);
    ppDisp.vt = VT_BYREF | VT_DISPATCH;
    ppDisp.ppdispVal = &newWindow;
    VARIANT flags;
    ::VariantInit(&flags);
    flags.vt = VT_UI4;
    flags.ulVal = NWMF_USERINITED;
    VARIANT context = Bstr(location_), target = Bstr(url);
    Fire(DISPID_NEWWINDOW3, {target, context, flags, RefBool(&cancel), ppDisp});
    ::VariantClear(&context);
    ::VariantClear(&target);
    // A handler that fills the slot hands over a reference. It is released here, as the fake does
    // not load anything into the new window.
    if (newWindow) newWindow->Release();
    return cancel != VARIANT_FALSE;
}

HRESULT FakeBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    if (!win::SameIID(riid, DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    // The connection point counts on the browser, so this reference keeps the whole browser alive
    // until the caller releases the point.
    events_.AddRef();
    *ppCP = &events_;
    return S_OK;
}

HRESULT FakeBrowser::Events::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Answers for the connection point alone; the browser's own interfaces are reached through
    // GetConnectionPointContainer.
    if (!win::SameIID(riid, IID_IUnknown) && !win::SameIID(riid, IID_IConnectionPoint))
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IConnectionPoint*>(this);
    return S_OK;
}

HRESULT FakeBrowser::Events::GetConnectionInterface(IID* pIID) {
    if (!pIID) return E_POINTER;
    *pIID = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT FakeBrowser::Events::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC) return E_POINTER;
    owner_.AddRef();
    *ppCPC = &owner_;
    return S_OK;
}

HRESULT FakeBrowser::Events::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (!pUnkSink || !pdwCookie) return E_POINTER;
    // As the system's control does: the events interface, else plain IDispatch.
    win::ComPtr<IDispatch> sink;
    if (FAILED(pUnkSink->QueryInterface(DIID_DWebBrowserEvents2, sink.putVoid())) &&
        FAILED(pUnkSink->QueryInterface(IID_IDispatch, sink.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *pdwCookie = owner_.nextCookie_++;
    // Cookies count up from 1 and are not given out again after Unadvise, so an old cookie does
    // not remove a newer sink.
    owner_.sinks_.emplace_back(*pdwCookie, std::move(sink));
    return S_OK;
}

HRESULT FakeBrowser::Events::Unadvise(DWORD dwCookie) {
    auto& sinks = owner_.sinks_;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == dwCookie) {
            sinks.erase(it);
            // Returns at once, since erase has made the iterator invalid.
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

LRESULT CALLBACK FakeBrowser::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent during CreateWindowExW, because the pointer is stored after that
    // call; the uses below test for it.
    auto* self = reinterpret_cast<FakeBrowser*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case kCompleteMessage:
            if (self) self->CompletePending();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hwnd, &ps);
            RECT rect;
            ::GetClientRect(hwnd, &rect);
            ::FillRect(hdc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            RECT banner = rect;
            // The banner is 40 pixels high and the body text starts 10 below it, at y = 50.
            banner.bottom = banner.top + 40;
            // A created brush must be deleted after use; the white stock brush above belongs to
            // the system and is not.
            HBRUSH blue = ::CreateSolidBrush(RGB(0x20, 0x60, 0xC0).value);
            ::FillRect(hdc, &banner, blue);
            ::DeleteObject(blue);
            ::SetBkMode(hdc, TRANSPARENT);
            ::SetTextColor(hdc, RGB(255, 255, 255).value);
            std::wstring heading = L"Fake browser";
            ::DrawTextW(hdc, heading.c_str(), -1, &banner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            RECT body = rect;
            body.top = banner.bottom + 10;
            ::SetTextColor(hdc, RGB(0, 0, 0).value);
            std::wstring text =
                self && !self->title_.empty() ? L"Page: " + self->title_ : L"No page yet";
            ::DrawTextW(hdc, text.c_str(), -1, &body, DT_CENTER | DT_TOP | DT_SINGLELINE);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace gui::testing
