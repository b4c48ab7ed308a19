/*
 * Presents the web view's window as the frame around the in-place browser. Only GetWindow depends
 * on the web view; the other methods return fixed codes, S_OK for notices that need no action and
 * E_NOTIMPL for services this frame lacks.
 */
#include "gui/webview/webview_ioleinplaceframe.h"

#include "gui/core/application.h"
#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"

namespace gui {

WebViewIOleInPlaceFrame::WebViewIOleInPlaceFrame(WebViewIOleClientSite& host)
    : ComPart(host), host_(host) {}

HRESULT WebViewIOleInPlaceFrame::QueryInterface(REFIID, void**) {
    return E_NOTIMPL;
}

// Once the web view has gone, the caller gets a null handle together with E_FAIL.
HRESULT WebViewIOleInPlaceFrame::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    return AtSystemEntry<HRESULT>(E_UNEXPECTED, [&] {
        WebView* view = host_.webView();
        *phwnd = view ? view->Handle() : nullptr;
        return view ? S_OK : E_FAIL;
    });
}

HRESULT WebViewIOleInPlaceFrame::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceFrame::GetBorder(LPRECT) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceFrame::RequestBorderSpace(LPCBORDERWIDTHS) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceFrame::SetBorderSpace(LPCBORDERWIDTHS) {
    return E_NOTIMPL;
}

// Accepted without keeping the pointer, so no reference is taken and none has to be released.
HRESULT WebViewIOleInPlaceFrame::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) {
    return S_OK;
}

HRESULT WebViewIOleInPlaceFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
    return E_NOTIMPL;
}

HRESULT WebViewIOleInPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND) {
    return S_OK;
}

HRESULT WebViewIOleInPlaceFrame::RemoveMenus(HMENU) {
    return E_NOTIMPL;
}

// The text is dropped here; the web view's status text comes from the event sink.
HRESULT WebViewIOleInPlaceFrame::SetStatusText(LPCOLESTR) {
    return S_OK;
}

HRESULT WebViewIOleInPlaceFrame::EnableModeless(BOOL) {
    return S_OK;
}

HRESULT WebViewIOleInPlaceFrame::TranslateAccelerator(LPMSG, WORD) {
    return E_NOTIMPL;
}

}  // namespace gui
