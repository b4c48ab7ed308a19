/*
 * Answers one ambient property for the browser, the download-control flags, and declines
 * everything else. Invoke screens the request by DISPID and access kind, then asks the host record
 * for its web view on each call, so a changed flag value or a departed web view shows at the next
 * query.
 */
#include "gui/webview/webview_ambientproperties.h"

#include <mshtmdid.h>

#include "gui/core/application.h"
#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

WebViewAmbientProperties::WebViewAmbientProperties(WebViewIOleClientSite& host)
    : ComPart(host), host_(host) {}

HRESULT WebViewAmbientProperties::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return E_NOTIMPL;
}

HRESULT WebViewAmbientProperties::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT WebViewAmbientProperties::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT WebViewAmbientProperties::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                                         DISPPARAMS*, VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // wFlags is a bit mask, so the property-get bit is tested rather than compared:
    // DISPATCH_METHOD | DISPATCH_PROPERTYGET (1 | 2 = 3) still passes.
    if (dispIdMember != DISPID_AMBIENT_DLCONTROL || !(wFlags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&]() -> HRESULT {
        WebView* view = host_.webView();
        if (!view || view->DownloadControlFlags() == 0) return DISP_E_MEMBERNOTFOUND;
        // Checked after the flags, so a null result pointer still gets DISP_E_MEMBERNOTFOUND when
        // there is nothing to report.
        if (!pVarResult) return E_POINTER;
        ::VariantInit(pVarResult);
        pVarResult->vt = VT_I4;
        pVarResult->lVal = static_cast<LONG>(view->DownloadControlFlags());
        return S_OK;
    });
}

}  // namespace gui
