#pragma once
// A widget that hosts a web browser object (by default the system's WebBrowser control) in a
// window of its own: it activates the browser in place, keeps it sized to the widget, lets the
// form's message loop offer key strokes to it and turns the browser's events into toolkit events.
//
// Lifetime: the COM objects through which the browser reaches its host (client site, in-place
// site and frame, document-host UI handler, ambient properties and event sink) are reference
// counted. The web view holds one reference; the browser holds its own for as long as it keeps
// them. When the web view goes, it unadvises its event sink, closes the browser and cuts the host
// objects off from itself: calls that arrive later find no web view and change nothing.
//
// When no browser object can be made (no such control on the system, or no HTML engine behind it),
// the widget stays without a browser and shows a placeholder text instead; operations that need
// the browser then fail with "web browser not available".

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/core/container.h"
#include "gui/core/keypreviewer.h"
#include "win/ole32.h"
#include "win/shdocvw.h"

namespace gui {

class WebViewIOleClientSite;

// Makes the browser object that a web view hosts.
using WebBrowserFactory = std::function<data::Result<win::ComPtr<IOleObject>>()>;

// Download-control flags for HTML from an untrusted source: no scripts, no Java, no ActiveX
// controls run or downloaded; images, videos and background sounds load as usual.
inline constexpr DWORD kUntrustedDownloadControl = DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS |
                                                   DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA |
                                                   DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS;

// The text shown in place of the page when no browser object could be made.
inline constexpr std::string_view kWebBrowserUnavailableText =
    "This page cannot be shown: the system's web engine is missing.";

// The data of BeforeNavigate2, valid while the handlers run: references into the browser's
// argument list.
class WebViewNavigatingEventData {
  public:
    WebViewNavigatingEventData(IDispatch* pDisp, VARIANT* url, VARIANT* flags,
                               VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                               VARIANT_BOOL* cancel)
        : pDisp_(pDisp),
          url_(url),
          flags_(flags),
          targetFrameName_(targetFrameName),
          postData_(postData),
          headers_(headers),
          cancel_(cancel) {}
    IDispatch* PDisp() const { return pDisp_; }
    std::string Url() const;
    int32_t Flags() const;
    std::string TargetFrameName() const;
    // The posted bytes without the array's last element (its terminating NUL); empty without a
    // one-dimensional byte array.
    std::string PostData() const;
    std::string Headers() const;
    bool Canceled() const { return cancel_ && *cancel_ != 0; }
    void SetCanceled(bool cancel) {
        if (cancel_) *cancel_ = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }

  private:
    IDispatch* pDisp_;
    VARIANT *url_, *flags_, *targetFrameName_, *postData_, *headers_;
    VARIANT_BOOL* cancel_;
};

// The data of NavigateError.
class WebViewNavigatedErrorEventData {
  public:
    WebViewNavigatedErrorEventData(IDispatch* pDisp, VARIANT* url, VARIANT* targetFrameName,
                                   VARIANT* statusCode, VARIANT_BOOL* cancel)
        : pDisp_(pDisp),
          url_(url),
          targetFrameName_(targetFrameName),
          statusCode_(statusCode),
          cancel_(cancel) {}
    IDispatch* PDisp() const { return pDisp_; }
    std::string Url() const;
    std::string TargetFrameName() const;
    int32_t StatusCode() const;
    bool Canceled() const { return cancel_ && *cancel_ != 0; }
    void SetCanceled(bool cancel) {
        if (cancel_) *cancel_ = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }

  private:
    IDispatch* pDisp_;
    VARIANT *url_, *targetFrameName_, *statusCode_;
    VARIANT_BOOL* cancel_;
};

// The data of NewWindow3.
class WebViewNewWindowEventData {
  public:
    WebViewNewWindowEventData(IDispatch** ppDisp, VARIANT_BOOL* cancel, uint32_t dwFlags,
                              BSTR bstrUrlContext, BSTR bstrUrl)
        : ppDisp_(ppDisp),
          cancel_(cancel),
          dwFlags_(dwFlags),
          bstrUrlContext_(bstrUrlContext),
          bstrUrl_(bstrUrl) {}
    bool Canceled() const { return cancel_ && *cancel_ != 0; }
    void SetCanceled(bool cancel) {
        if (cancel_) *cancel_ = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }
    uint32_t Flags() const { return dwFlags_; }
    std::string UrlContext() const;
    std::string Url() const;

  private:
    IDispatch** ppDisp_;
    VARIANT_BOOL* cancel_;
    uint32_t dwFlags_;
    BSTR bstrUrlContext_, bstrUrl_;
};

// The data of WindowClosing.
class WebViewWindowClosingEventData {
  public:
    WebViewWindowClosingEventData(VARIANT_BOOL bIsChildWindow, VARIANT_BOOL* cancel)
        : bIsChildWindow_(bIsChildWindow), cancel_(cancel) {}
    bool IsChildWindow() const { return bIsChildWindow_ != 0; }
    bool Canceled() const { return cancel_ && *cancel_ != 0; }
    void SetCanceled(bool cancel) {
        if (cancel_) *cancel_ = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }

  private:
    VARIANT_BOOL bIsChildWindow_;
    VARIANT_BOOL* cancel_;
};

using WebViewNavigatingEvent = EventT<WebViewNavigatingEventData&>;
using WebViewNavigatingEventHandler = WebViewNavigatingEvent::Handler;
using WebViewNavigatingEventPublisher = PublisherT<WebViewNavigatingEventData&>;
using WebViewNavigatedErrorEvent = EventT<WebViewNavigatedErrorEventData&>;
using WebViewNavigatedErrorEventHandler = WebViewNavigatedErrorEvent::Handler;
using WebViewNavigatedErrorEventPublisher = PublisherT<WebViewNavigatedErrorEventData&>;
using WebViewNewWindowEvent = EventT<WebViewNewWindowEventData&>;
using WebViewNewWindowEventHandler = WebViewNewWindowEvent::Handler;
using WebViewNewWindowEventPublisher = PublisherT<WebViewNewWindowEventData&>;
using WebViewWindowClosingEvent = EventT<WebViewWindowClosingEventData&>;
using WebViewWindowClosingEventHandler = WebViewWindowClosingEvent::Handler;
using WebViewWindowClosingEventPublisher = PublisherT<WebViewWindowClosingEventData&>;

class WebView : public WidgetBase, public KeyPreviewer {
  public:
    // With shortcuts enabled the browser takes the keys meant for it or a window inside it.
    bool PreviewKey(const MSG& msg) override;
    WebView();
    ~WebView() override;
    // An empty factory makes the system's web browser control.
    static data::Result<WebView*> New(ContainerBase& parent, WebBrowserFactory factory = {});
    data::Status Create(ContainerBase& parent, WebBrowserFactory factory = {});
    // Unadvises the event sink, closes and releases the browser, then disposes the window.
    void Dispose() override;

    // The hosted browser object; null without one (none could be made, or after Dispose).
    IOleObject* BrowserObject() const { return browserObject_.get(); }

    // The address shown, and navigation to an address (events follow from the browser).
    data::Result<std::string> URL() const;
    data::Status SetURL(std::string_view url);
    data::Status Refresh();
    gui::Event& URLChanged() { return urlChanged_.Event(); }

    // Whether the browser's own shortcuts get key strokes first (false at the start).
    bool ShortcutsEnabled() const { return shortcutsEnabled_; }
    void SetShortcutsEnabled(bool enabled);
    gui::Event& ShortcutsEnabledChanged() { return shortcutsEnabledChanged_.Event(); }
    // Whether the browser shows its own context menu (false at the start).
    bool NativeContextMenuEnabled() const { return nativeContextMenuEnabled_; }
    void SetNativeContextMenuEnabled(bool enabled);
    gui::Event& NativeContextMenuEnabledChanged() {
        return nativeContextMenuEnabledChanged_.Event();
    }
    // The download-control flags (DLCTL_*) that the browser reads from the host's ambient
    // properties; 0 (the start) leaves the browser its own defaults. See
    // kUntrustedDownloadControl.
    DWORD DownloadControlFlags() const { return downloadControlFlags_; }
    void SetDownloadControlFlags(DWORD flags);

    WebViewNavigatingEvent& Navigating() { return navigating_.Event(); }
    StringEvent& Navigated() { return navigated_.Event(); }
    gui::Event& Downloading() { return downloading_.Event(); }
    gui::Event& Downloaded() { return downloaded_.Event(); }
    StringEvent& DocumentCompleted() { return documentCompleted_.Event(); }
    WebViewNavigatedErrorEvent& NavigatedError() { return navigatedError_.Event(); }
    WebViewNewWindowEvent& NewWindow() { return newWindow_.Event(); }
    gui::Event& Quitting() { return quitting_.Event(); }
    WebViewWindowClosingEvent& WindowClosing() { return windowClosing_.Event(); }

    bool StatusBarVisible() const { return statusBarVisible_; }
    bool IsTheaterMode() const { return isTheaterMode_; }
    bool ToolBarVisible() const { return toolBarVisible_; }
    bool BrowserVisible() const { return browserVisible_; }
    bool ToolBarEnabled() const { return toolBarEnabled_; }
    bool CanGoBack() const { return canGoBack_; }
    bool CanGoForward() const { return canGoForward_; }
    int32_t ProgressValue() const { return progressValue_; }
    int32_t ProgressMax() const { return progressMax_; }
    const std::string& StatusText() const { return statusText_; }
    const std::string& DocumentTitle() const { return documentTitle_; }
    gui::Event& StatusBarVisibleChanged() { return statusBarVisibleChanged_.Event(); }
    gui::Event& TheaterModeChanged() { return theaterModeChanged_.Event(); }
    gui::Event& ToolBarVisibleChanged() { return toolBarVisibleChanged_.Event(); }
    gui::Event& BrowserVisibleChanged() { return browserVisibleChanged_.Event(); }
    gui::Event& ToolBarEnabledChanged() { return toolBarEnabledChanged_.Event(); }
    gui::Event& CanGoBackChanged() { return canGoBackChanged_.Event(); }
    gui::Event& CanGoForwardChanged() { return canGoForwardChanged_.Event(); }
    gui::Event& ProgressChanged() { return progressChanged_.Event(); }
    gui::Event& StatusTextChanged() { return statusTextChanged_.Event(); }
    gui::Event& DocumentTitleChanged() { return documentTitleChanged_.Event(); }

    gui::LayoutFlags LayoutFlags() const override { return static_cast<gui::LayoutFlags>(63); }
    gui::Size SizeHint() const override { return {100, 100}; }

    // Calls f with the browser's IWebBrowser2 ("IOleObject.QueryInterface" when it has none).
    data::Status withWebBrowser2(const std::function<data::Status(IWebBrowser2&)>& f) const;
    // Calls f with the browser's in-place active object when there is one; failures are dropped.
    void withInPlaceActiveObject(const std::function<void(IOleInPlaceActiveObject&)>& f) const;
    // 0 when the browser used the key message as an accelerator, else 1.
    int32_t inPlaceActiveObjectTranslateAccelerator(const MSG& msg) const;

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    friend class WebViewDWebBrowserEvents2;
    friend class WebViewIDocHostUIHandler;
    friend class WebViewIOleInPlaceSite;

    // Closes the browser and lets go of the host objects; OLE is uninitialised last.
    void closeBrowser();
    void resizeBrowser();
    // Schedules the one-pixel width nudge that makes the page lay itself out again, 100 ms on.
    // The browser lays the page out again 100 ms after it completed.
    void scheduleRelayout();
    void relayout();
    unsigned nextRelayoutTimer_ = 0;
    void paintPlaceholder(HWND hwnd);

    std::optional<win::OleInitializer> ole_;
    win::ComPtr<WebViewIOleClientSite> clientSite_;  // one reference of the host objects
    win::ComPtr<IOleObject> browserObject_;
    win::ComPtr<IConnectionPoint> eventsConnection_;
    DWORD eventsCookie_ = 0;
    bool shortcutsEnabled_ = false;
    bool nativeContextMenuEnabled_ = false;
    DWORD downloadControlFlags_ = 0;

    EventPublisher urlChanged_, shortcutsEnabledChanged_, nativeContextMenuEnabledChanged_;
    WebViewNavigatingEventPublisher navigating_;
    StringEventPublisher navigated_;
    EventPublisher downloading_, downloaded_;
    StringEventPublisher documentCompleted_;
    WebViewNavigatedErrorEventPublisher navigatedError_;
    WebViewNewWindowEventPublisher newWindow_;
    EventPublisher quitting_;
    WebViewWindowClosingEventPublisher windowClosing_;

    bool statusBarVisible_ = false, isTheaterMode_ = false, toolBarVisible_ = false,
         browserVisible_ = false, toolBarEnabled_ = false, canGoBack_ = false,
         canGoForward_ = false;
    int32_t progressValue_ = 0, progressMax_ = 0;
    std::string statusText_, documentTitle_;
    EventPublisher statusBarVisibleChanged_, theaterModeChanged_, toolBarVisibleChanged_,
        browserVisibleChanged_, toolBarEnabledChanged_, canGoBackChanged_, canGoForwardChanged_,
        progressChanged_, statusTextChanged_, documentTitleChanged_;
};

}  // namespace gui
