/*
 * Lets the browser activate in place inside the web view's window. The browser asks for permission
 * and a window, then gets the frame and its details from GetWindowContext; later position changes
 * are passed back to the browser object. Each method that needs the web view looks it up anew and
 * refuses once it has gone.
 */
#include "gui/webview/webview_ioleinplacesite.h"

#include "gui/core/application.h"
#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

// The frame is given the record, not this site, so references to it count on the shared record.
WebViewIOleInPlaceSite::WebViewIOleInPlaceSite(WebViewIOleClientSite& host)
    : ComPart(host), inPlaceFrame(host), host_(host) {}

HRESULT WebViewIOleInPlaceSite::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&] {
        WebView* view = host_.webView();
        *phwnd = view ? view->Handle() : nullptr;
        return view ? S_OK : E_FAIL;
    });
}

HRESULT WebViewIOleInPlaceSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceSite::CanInPlaceActivate() {
    // S_FALSE is a refusal, not an error: without a web view there is no window to activate in.
    return host_.webView() ? S_OK : S_FALSE;
}

HRESULT WebViewIOleInPlaceSite::OnInPlaceActivate() {
    return S_OK;
}

HRESULT WebViewIOleInPlaceSite::OnUIActivate() {
    return S_OK;
}

HRESULT WebViewIOleInPlaceSite::GetWindowContext(IOleInPlaceFrame** ppFrame,
                                                 IOleInPlaceUIWindow** ppDoc, LPRECT, LPRECT,
                                                 LPOLEINPLACEFRAMEINFO lpFrameInfo) {
    if (!ppFrame || !ppDoc || !lpFrameInfo) return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    // Both out pointers are already null here, so a failure inside leaves the caller nothing to
    // release. On success ppDoc stays null, which tells the browser that document window and frame
    // window are the same.
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&] {
        WebView* view = host_.webView();
        if (!view) return E_FAIL;
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = view->Handle();
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
        // The caller receives its own reference and must release it, as COM requires for out
        // pointers.
        inPlaceFrame.AddRef();
        *ppFrame = &inPlaceFrame;
        return S_OK;
    });
}

HRESULT WebViewIOleInPlaceSite::Scroll(SIZE) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceSite::OnUIDeactivate(BOOL) {
    return S_OK;
}

HRESULT WebViewIOleInPlaceSite::OnInPlaceDeactivate() {
    return S_OK;
}

HRESULT WebViewIOleInPlaceSite::DiscardUndoState() {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceSite::DeactivateAndUndo() {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceSite::OnPosRectChange(LPCRECT lprcPosRect) {
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&] {
        WebView* view = host_.webView();
        if (!view || !view->BrowserObject()) return E_FAIL;
        if (!lprcPosRect) return E_POINTER;
        // Releases the queried interface on every way out, after SetObjectRects has run.
        win::ComPtr<IOleInPlaceObject> inPlace;
        if (HRESULT hr =
                view->BrowserObject()->QueryInterface(IID_IOleInPlaceObject, inPlace.putVoid());
            FAILED(hr))
            return hr;
        // The same rectangle serves as position and clip, so the requested area is granted whole
        // and nothing inside it is cut off.
        return inPlace->SetObjectRects(lprcPosRect, lprcPosRect);
    });
}

}  // namespace gui
