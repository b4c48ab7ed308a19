/*
 * Builds the host record and gives the client site's fixed answers: it neither saves the object,
 * names it by a moniker nor offers a container.
 */
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

// The parts receive *this before webView_ is set, so their constructors may store the reference
// but must not call webView().
WebViewIOleClientSite::WebViewIOleClientSite(WebView& webView)
    : inPlaceSite(*this),
      docHostUIHandler(*this),
      webBrowserEvents2(*this),
      ambientProperties(*this),
      webView_(&webView) {}

WebViewIOleClientSite* WebViewIOleClientSite::New(WebView& webView) {
    return new WebViewIOleClientSite(webView);
}

HRESULT WebViewIOleClientSite::SaveObject() {
    return E_NOTIMPL;
}

HRESULT WebViewIOleClientSite::GetMoniker(DWORD, DWORD, IMoniker**) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleClientSite::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
}

HRESULT WebViewIOleClientSite::ShowObject() {
    return S_OK;
}

HRESULT WebViewIOleClientSite::OnShowWindow(BOOL) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleClientSite::RequestNewObjectLayout() {
    return E_NOTIMPL;
}

}  // namespace gui
