#pragma once
// The ambient properties of a web view's host (the IDispatch of its client site): the browser
// reads the download-control flags (DISPID_AMBIENT_DLCONTROL) here, which let the web view switch
// off scripts, Java and ActiveX controls for untrusted pages.

#include <windows.h>

#include <oaidl.h>

#include "win/comobject.h"

namespace gui {

class WebViewIOleClientSite;

class WebViewAmbientProperties final : public win::ComPart<IDispatch> {
  public:
    explicit WebViewAmbientProperties(WebViewIOleClientSite& host);

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                            LCID lcid, DISPID* rgDispId) override;
    // A property get of DISPID_AMBIENT_DLCONTROL answers the web view's flags as VT_I4 while they
    // are set; everything else is DISP_E_MEMBERNOTFOUND (the browser keeps its defaults).
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  private:
    WebViewIOleClientSite& host_;
};

}  // namespace gui
