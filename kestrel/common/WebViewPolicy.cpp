/*
 * Ties web views to the shared navigation policy in both directions. Events raised by a policed
 * view run through Decide, which writes the policy's answer into the event's cancel flag before
 * the handler returns. Pages sent by the program run through Web, which asks the policy first and
 * then, on the GUI thread, grants an authorisation right before the navigation that is to use it.
 * The policy knows a view by its address alone, so a view has to be removed from it on disposal.
 * The browser factory is separate shared state behind its own mutex.
 */
#include "kestrel/common/WebViewPolicy.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "data/Log.h"
#include "data/Strings.h"
#include "gui/core/form.h"
#include "kestrel/common/core/NavigationPolicy.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/WebAddress.h"
#include "win/assert.h"

namespace kestrel {

namespace {

std::mutex factoryLock;
// Hands out a reference to the one shared factory, so callers hold factoryLock for as long as they
// use it.
gui::WebBrowserFactory& Factory() {
    static gui::WebBrowserFactory factory;
    return factory;
}

// The address is a key and is not followed. A later view could get the same address, which is why
// RemoveView has to run first.
NavigationPolicy::ViewID IdOf(const gui::WebView& view) {
    return &view;
}

bool OpenLinksSetting(KestrelSettings& settings) {
    return settings.Exclusive([&settings] { return settings.Mail.OpenLinks; });
}

void Decide(gui::WebView& view, const WindowServices& services, NavigationKind kind,
            const std::string& url, const std::function<void(bool)>& setCanceled) {
    if (IsDebugMode()) data::Log("web link " + url);
    // The setting is read and copied before OnEvent starts, so a question put to the user there is
    // not asked inside Exclusive.
    const NavigationDecision decision = WebPolicy().OnEvent(
        IdOf(view), kind, url, OpenLinksSetting(services.settings), services.asker);
    if (IsDebugMode() &&
        (decision.rememberTarget || (!decision.cancel && !decision.usesAuthorisation)))
        data::Log("web link = local path");
    // The browser reads the flag when the event returns, after any question about the link.
    setCanceled(decision.cancel);
}

}  // namespace

gui::WebBrowserFactory SetWebBrowserFactory(gui::WebBrowserFactory factory) {
    std::lock_guard lock(factoryLock);
    return std::exchange(Factory(), std::move(factory));
}

gui::WebBrowserFactory ProgramBrowserFactory() {
    std::lock_guard lock(factoryLock);
    return Factory();
}

data::Result<gui::WebView*> NewProgramWebView(gui::ContainerBase& parent) {
    return gui::WebView::New(parent, ProgramBrowserFactory());
}

void ForgetWebViewWhenDisposed(gui::WebView& view) {
    const NavigationPolicy::ViewID id = IdOf(view);
    // The handler captures the key by value and so does not touch the view while it is being
    // disposed.
    view.Disposing().Attach([id] { WebPolicy().RemoveView(id); });
}

void PoliceWebView(gui::WebView& view, WindowServices services) {
    // Registered before the handlers are attached, so the first event already finds the view known
    // to the policy.
    WebPolicy().AddView(IdOf(view));
    ForgetWebViewWhenDisposed(view);
    gui::WebView* target = &view;
    view.Navigating().Attach([target, services](gui::WebViewNavigatingEventData& event) {
        Decide(*target, services, NavigationKind::Navigating, event.Url(),
               [&event](bool cancel) { event.SetCanceled(cancel); });
    });
    view.NewWindow().Attach([target, services](gui::WebViewNewWindowEventData& event) {
        Decide(*target, services, NavigationKind::NewWindow, event.Url(),
               [&event](bool cancel) { event.SetCanceled(cancel); });
    });
}

void PoliceMailView(gui::WebView& view, WindowServices services) {
    view.SetDownloadControlFlags(gui::kUntrustedDownloadControl);
    PoliceWebView(view, services);
}

void Web(gui::WebView& view, std::string_view url, bool reload, bool isExplorerView) {
    if (WebPolicy().PrepareWeb(IdOf(view), url, reload, isExplorerView) != WebAction::Send) return;
    // The address is copied because the call may run after Web has returned, when the caller's
    // text may be gone.
    auto navigate = [address = std::string(url)](gui::WebView& target) {
        // The window may have closed meanwhile.
        if (!IsProgramShowing()) return;
        const auto start = std::chrono::steady_clock::now();
        // The grant comes before SetURL, since the navigating event looks for it; in the other
        // order the program's own page would be treated as a followed link.
        WebPolicy().Grant(IdOf(target));
        (void)target.SetURL(address);  // a refused navigation leaves the page as it was
        if (IsDebugMode()) {
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            data::Log("WebView.SetURL()", "took", std::to_string(took.count()) + "ms");
        }
    };
    if (win::IsMessageThread()) {
        navigate(view);
        return;
    }
    gui::Synchronize<gui::WebView>(gui::Weak(view), std::move(navigate));
}

void WebPending(gui::WebView& explorerView) {
    if (!WebPolicy().ExplorerShown()) return;
    if (auto pending = WebPolicy().TakePending()) Web(explorerView, *pending, true, true);
}

std::string WebViewURL(const gui::WebView& view) {
    auto location = view.URL();
    if (!location) return "";
    return LocationToPath(*location, WebPolicy().NextURL());
}

void WatchExplorerLocation(gui::WebView& explorer,
                           std::function<void(const std::string& location)> shown) {
    gui::WebView* view = &explorer;
    explorer.URLChanged().Attach([view, shown = std::move(shown)] {
        const std::string location = WebViewURL(*view);
        data::Log("web goto " + location);
        if (shown) shown(location);
    });
}

bool FollowsShownFolder(std::string_view folder, bool exists, std::string_view currentFolder,
                        bool urlBoxFocused, std::string_view resourceFolder) {
    if (folder.empty() || !exists || urlBoxFocused) return false;
    const std::string shown = data::AsciiLower(folder);
    if (shown == data::AsciiLower(currentFolder)) return false;
    // An empty resource folder has to be handled apart: an empty text is found at position 0 of
    // every path, which would keep the tree from ever moving.
    return resourceFolder.empty() ||
           shown.find(data::AsciiLower(resourceFolder)) == std::string::npos;
}

}  // namespace kestrel
