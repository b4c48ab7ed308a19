#pragma once
// The host record of a web view: its client site, which holds the in-place site (with the
// in-place frame), the document-host UI handler, the ambient properties and the event sink. The
// six objects are one COM object with one reference count: the web view holds one reference and
// the browser its own. When the web view goes it detaches itself; the record lives on until the
// browser lets go of it, answering without a web view.

#include <windows.h>

#include <oleidl.h>

#include <atomic>

#include "gui/webview/webview_ambientproperties.h"
#include "gui/webview/webview_dwebbrowserevents2.h"
#include "gui/webview/webview_idochostuihandler.h"
#include "gui/webview/webview_ioleinplacesite.h"

namespace gui {

class WebView;

class WebViewIOleClientSite final : public IOleClientSite {
  public:
    // A new record with one reference, for the caller.
    static WebViewIOleClientSite* New(WebView& webView);
    WebViewIOleClientSite(const WebViewIOleClientSite&) = delete;
    WebViewIOleClientSite& operator=(const WebViewIOleClientSite&) = delete;

    // The web view, or null once it has gone.
    WebView* webView() const { return webView_; }
    // The web view goes: later calls find none.
    void detach() { webView_ = nullptr; }

    // Shared by all six objects: the client site for IUnknown and IOleClientSite, the in-place
    // site, the document-host UI handler, the event sink for DWebBrowserEvents2 and the ambient
    // properties for IDispatch; E_NOINTERFACE with a null out reference for anything else. The
    // object handed out carries a new reference.
    HRESULT queryInterface(REFIID riid, void** ppv);
    ULONG addRef();
    ULONG release();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return queryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                         IMoniker** ppmk) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;

    WebViewIOleInPlaceSite inPlaceSite;
    WebViewIDocHostUIHandler docHostUIHandler;
    WebViewDWebBrowserEvents2 webBrowserEvents2;
    WebViewAmbientProperties ambientProperties;

  private:
    explicit WebViewIOleClientSite(WebView& webView);
    ~WebViewIOleClientSite() = default;

    std::atomic<ULONG> refs_{1};
    WebView* webView_;
};

}  // namespace gui
