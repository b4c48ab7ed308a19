#include "gui/webview/webview_ioleclientsite.h"

#include <exdisp.h>

#include "win/shdocvw.h"

namespace gui {

WebViewIOleClientSite::WebViewIOleClientSite(WebView& webView)
    : inPlaceSite(*this),
      docHostUIHandler(*this),
      webBrowserEvents2(*this),
      ambientProperties(*this),
      webView_(&webView) {}

WebViewIOleClientSite* WebViewIOleClientSite::New(WebView& webView) {
    return new WebViewIOleClientSite(webView);
}

HRESULT WebViewIOleClientSite::queryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    IUnknown* found = nullptr;
    if (win::SameIID(riid, IID_IUnknown) || win::SameIID(riid, IID_IOleClientSite))
        found = static_cast<IOleClientSite*>(this);
    else if (win::SameIID(riid, IID_IOleInPlaceSite))
        found = &inPlaceSite;
    else if (win::SameIID(riid, IID_IDocHostUIHandler))
        found = &docHostUIHandler;
    else if (win::SameIID(riid, DIID_DWebBrowserEvents2))
        found = &webBrowserEvents2;
    else if (win::SameIID(riid, IID_IDispatch))
        found = &ambientProperties;
    *ppv = found;
    if (!found) return E_NOINTERFACE;
    addRef();
    return S_OK;
}

ULONG WebViewIOleClientSite::addRef() {
    return ++refs_;
}

ULONG WebViewIOleClientSite::release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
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
