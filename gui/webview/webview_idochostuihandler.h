/*
 * Declares the part of the host record that the browser consults about menus, borders, keys, drops
 * and addresses. It has no state beyond a reference to that record, through which it reaches the
 * web view when a setting matters.
 */
#pragma once
// The document-host UI handler of a web view's browser: no 3-D border, no menus or tool bars of
// the browser's own, and its context menu only when the web view allows it.

#include <windows.h>

#include <mshtmhst.h>

#include "win/comobject.h"

namespace gui {

// A forward declaration is enough for the reference below, and needed: the client site's header
// includes this one to hold the handler by value, so including it here would be circular.
class WebViewIOleClientSite;

class WebViewIDocHostUIHandler final : public win::ComPart<IDocHostUIHandler> {
  public:
    explicit WebViewIDocHostUIHandler(WebViewIOleClientSite& host);

    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                              IDispatch* pdispReserved) override;
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                     IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                                     IOleInPlaceUIWindow* pDoc) override;
    HRESULT STDMETHODCALLTYPE HideUI() override;
    HRESULT STDMETHODCALLTYPE UpdateUI() override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                           BOOL fRameWindow) override;
    // Answers S_FALSE, so the browser goes on to process the key itself.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup,
                                                   DWORD nCmdID) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
    // Answers S_FALSE, so the browser keeps its own drop target.
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* pDropTarget,
                                            IDropTarget** ppDropTarget) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** ppDispatch) override;
    // Answers S_FALSE with a null out pointer: the address is used unchanged.
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn,
                                           LPWSTR* ppchURLOut) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

  private:
    // The record contains this handler as a member, so the reference holds for the handler's whole
    // life; the web view behind it may be null.
    WebViewIOleClientSite& host_;
};

}  // namespace gui
