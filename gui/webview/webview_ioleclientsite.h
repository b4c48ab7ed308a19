#pragma once
// The host record of a web view: its client site, which holds the in-place site (with the
// in-place frame), the document-host UI handler, the ambient properties and the event sink. The
// six objects are one COM object with one reference count: the web view holds one reference and
// the browser its own. When the web view goes it detaches itself; the record lives on until the
// browser lets go of it, answering without a web view.

#include <windows.h>

#include <oleidl.h>

#include <exdisp.h>

#include <array>

#include "gui/webview/webview_ambientproperties.h"
#include "gui/webview/webview_dwebbrowserevents2.h"
#include "gui/webview/webview_idochostuihandler.h"
#include "gui/webview/webview_ioleinplacesite.h"
#include "win/comobject.h"

namespace gui {

class WebView;

class WebViewIOleClientSite final : public win::ComObject<WebViewIOleClientSite, IOleClientSite> {
  public:
    // A new record with one reference, for the caller.
    static WebViewIOleClientSite* New(WebView& webView);

    // The web view, or null once it has gone.
    WebView* webView() const { return webView_; }
    // The web view goes: later calls find none.
    void detach() { webView_ = nullptr; }

    // Shared by all six objects: the client site for IUnknown and IOleClientSite, the in-place
    // site, the document-host UI handler, the event sink for DWebBrowserEvents2 and the ambient
    // properties for IDispatch; E_NOINTERFACE with a null out reference for anything else.
    std::array<win::ComInterface, 6> Interfaces() {
        return {{{&IID_IUnknown, static_cast<IOleClientSite*>(this)},
                 {&IID_IOleClientSite, static_cast<IOleClientSite*>(this)},
                 {&IID_IOleInPlaceSite, &inPlaceSite},
                 {&IID_IDocHostUIHandler, &docHostUIHandler},
                 {&DIID_DWebBrowserEvents2, &webBrowserEvents2},
                 {&IID_IDispatch, &ambientProperties}}};
    }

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
    friend class win::ComObject<WebViewIOleClientSite, IOleClientSite>;
    explicit WebViewIOleClientSite(WebView& webView);
    ~WebViewIOleClientSite() = default;

    WebView* webView_;
};

}  // namespace gui
