#include "gui/webview/webview_ioleinplacesite.h"

#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

HRESULT WebViewIOleInPlaceSite::QueryInterface(REFIID riid, void** ppv) {
    return host_.queryInterface(riid, ppv);
}

ULONG WebViewIOleInPlaceSite::AddRef() {
    return host_.addRef();
}

ULONG WebViewIOleInPlaceSite::Release() {
    return host_.release();
}

HRESULT WebViewIOleInPlaceSite::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    WebView* view = host_.webView();
    *phwnd = view ? view->Handle() : nullptr;
    return view ? S_OK : E_FAIL;
}

HRESULT WebViewIOleInPlaceSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceSite::CanInPlaceActivate() {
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
    WebView* view = host_.webView();
    if (!view) {
        *ppFrame = nullptr;
        *ppDoc = nullptr;
        return E_FAIL;
    }
    inPlaceFrame.AddRef();
    *ppFrame = &inPlaceFrame;
    *ppDoc = nullptr;
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = view->Handle();
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
    return S_OK;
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
    WebView* view = host_.webView();
    if (!view || !view->BrowserObject()) return E_FAIL;
    if (!lprcPosRect) return E_POINTER;
    win::ComPtr<IOleInPlaceObject> inPlace;
    HRESULT hr = view->BrowserObject()->QueryInterface(IID_IOleInPlaceObject, inPlace.putVoid());
    if (FAILED(hr)) return hr;
    return inPlace->SetObjectRects(lprcPosRect, lprcPosRect);
}

}  // namespace gui
