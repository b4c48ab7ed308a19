/*
 * Gives a browser control the window, frame and rectangles it needs to become active in place
 * inside a web view, and takes its notices about activation, scrolling and undo. It is one part of
 * a larger host: it works through the client site it was made with and carries the frame object
 * itself.
 */
#pragma once
// The in-place site of a web view's browser: where and in which window the browser is active.

#include <windows.h>

#include <oleidl.h>

#include "gui/webview/webview_ioleinplaceframe.h"

#include "win/comobject.h"

namespace gui {

class WebViewIOleClientSite;

class WebViewIOleInPlaceSite final : public win::ComPart<IOleInPlaceSite> {
  public:
    explicit WebViewIOleInPlaceSite(WebViewIOleClientSite& host);

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame,
                                               IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                               LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE scrollExtant) override;
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) override;

    // Held by value, so the frame lives exactly as long as this site.
    WebViewIOleInPlaceFrame inPlaceFrame;

  private:
    // A reference, so the client site has to outlive this part.
    WebViewIOleClientSite& host_;
};

}  // namespace gui
