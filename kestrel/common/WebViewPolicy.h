#pragma once
// The program's web views under its navigation policy (core/NavigationPolicy.h). A policed view's
// navigating and new-window events are decided by the policy: local targets and navigations that
// the program sent pass, every other link is cancelled and, when it is a web address, goes to the
// user's browser as the settings or the user allow. Pages are sent with Web, which counts each as
// one authorisation of its view.

#include <functional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "gui/webview/webview.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// The browser that the program's web views host: the system's control unless a test installs its
// stand-in. Returns the factory it replaces.
gui::WebBrowserFactory SetWebBrowserFactory(gui::WebBrowserFactory factory);
// That browser, for a described web view (gui::decl::WebView's BrowserFactory).
gui::WebBrowserFactory ProgramBrowserFactory();
// A web view of the program, hosting that browser.
data::Result<gui::WebView*> NewProgramWebView(gui::ContainerBase& parent);

// Puts the view under the policy until it is disposed. A link it stops goes outside as the
// settings' Mail.OpenLinks allows (else after the user agrees, asked by the services' asker).
// The services outlive the view.
void PoliceWebView(gui::WebView& view, WindowServices services);
// The mail view shows received text: policed, and its pages run without scripts, Java or ActiveX.
void PoliceMailView(gui::WebView& view, WindowServices services);
// A view that Web serves without policing (a preview): its last URL is forgotten when it goes.
void ForgetWebViewWhenDisposed(gui::WebView& view);

// Shows `url` in the view, from any thread, and returns at once: nothing while no window runs or
// when the view was last sent this very URL (unless `reload`); a URL for the hidden Explorer view
// waits for WebPending. The navigation runs on the GUI thread (at once when called there), counted
// as one authorisation of the view.
void Web(gui::WebView& view, std::string_view url, bool reload, bool isExplorerView = false);
// Shows the URL waiting for the Explorer view, now that it is on screen.
void WebPending(gui::WebView& explorerView);
// The view's location as a file path when it is a local file, else as the browser gives it.
std::string WebViewURL(const gui::WebView& view);

// Follows the Explorer view's completed navigations: each logs "web goto <location>" and hands
// the location (WebViewURL) to `shown`, where the shell moves the folder tree along when
// FollowsShownFolder allows it.
void WatchExplorerLocation(gui::WebView& explorer,
                           std::function<void(const std::string& location)> shown);
// Whether the folder tree moves to the folder that the Explorer view shows: an existing folder
// other than the current one, while the focus is not in the URL box, and not inside the program's
// own resource folder (compared in lower case), so browsing folders moves the tree along except
// inside the program's resources and while the user types an address.
bool FollowsShownFolder(std::string_view folder, bool exists, std::string_view currentFolder,
                        bool urlBoxFocused, std::string_view resourceFolder);

}  // namespace kestrel
