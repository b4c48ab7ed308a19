/*
 * Tells the browser how its host wants the user interface to behave. Two methods carry decisions:
 * ShowContextMenu follows the web view's setting and GetHostInfo fixes the border style. The rest
 * are constant answers, in which S_OK accepts a notification or takes over a task and S_FALSE
 * leaves the browser to its default.
 */
#include "gui/webview/webview_idochostuihandler.h"

#include "gui/core/application.h"
#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

WebViewIDocHostUIHandler::WebViewIDocHostUIHandler(WebViewIOleClientSite& host)
    : ComPart(host), host_(host) {}

HRESULT WebViewIDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&] {
        WebView* view = host_.webView();
        // The codes read backwards at first sight: S_OK says the host has dealt with the menu, so
        // none appears, while S_FALSE lets the browser show its own. Without a web view the answer
        // is S_OK, hence no menu.
        return view && view->nativeContextMenuEnabled_ ? S_FALSE : S_OK;
    });
}

HRESULT WebViewIDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (!pInfo) return E_POINTER;
    pInfo->cbSize = sizeof(DOCHOSTUIINFO);
    pInfo->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                         IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
    // S_OK claims that the host shows its own interface, which keeps the browser from adding menus
    // and tool bars; S_FALSE would bring them back.
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::HideUI() {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::UpdateUI() {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::EnableModeless(BOOL) {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::OnDocWindowActivate(BOOL) {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::OnFrameWindowActivate(BOOL) {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

HRESULT WebViewIDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
    return S_FALSE;
}

HRESULT WebViewIDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD) {
    return S_FALSE;
}

HRESULT WebViewIDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**) {
    return S_FALSE;
}

HRESULT WebViewIDocHostUIHandler::GetExternal(IDispatch** ppDispatch) {
    // Page scripts get no host object through window.external.
    if (ppDispatch) *ppDispatch = nullptr;
    return S_FALSE;
}

HRESULT WebViewIDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* ppchURLOut) {
    if (ppchURLOut) *ppchURLOut = nullptr;
    return S_FALSE;
}

HRESULT WebViewIDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject** ppDORet) {
    if (ppDORet) *ppDORet = nullptr;
    return S_FALSE;
}

}  // namespace gui
