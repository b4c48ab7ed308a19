#pragma once
// The sink of a web view's browser events (DWebBrowserEvents2): each call updates the web view's
// state and publishes its events. Calls that arrive after the web view has gone change nothing.

#include <windows.h>

#include <oaidl.h>

#include "win/comobject.h"

namespace gui {

class WebViewIOleClientSite;

class WebViewDWebBrowserEvents2 final : public win::ComPart<IDispatch> {
  public:
    explicit WebViewDWebBrowserEvents2(WebViewIOleClientSite& host);

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                            LCID lcid, DISPID* rgDispId) override;
    // Answers DISP_E_MEMBERNOTFOUND for every call, handled or not. A call whose arguments are
    // missing or of other types than the event's signature is ignored.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  private:
    HRESULT handleEvent(DISPID dispIdMember, DISPPARAMS* pDispParams);
    WebViewIOleClientSite& host_;
};

}  // namespace gui
