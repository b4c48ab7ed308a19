#pragma once
// The View tab's Explorer page: the address box between the back and forward arrows, above the
// browser that shows the current folder or file. The page is described with gui::decl; the
// browser comes in later (MakeWebViewWhenShown).

#include <functional>
#include <string>

#include "gui/core/window.h"
#include "gui/declarative/containers.h"

namespace gui {
class Composite;
class WebView;
}  // namespace gui

namespace kestrel {

struct MainWindowParts;
class SidePanes;

// The page's browser is made the first time the page shows once the window has started: loading
// the browser's libraries does not hold up the window's start. Until then an empty place holds
// its cell, and stays there when the browser is missing (it is under Wine). GUI thread.
class ExplorerPage {
  public:
    // The page among the View tab's pages; the address box goes into `window` as it is built.
    // What the user types stays as typed: `typed` takes it on Enter.
    gui::decl::TabPage Description(bool editURL, MainWindowParts& window, SidePanes& panes,
                                   std::function<void(const std::string&)> typed);
    // Once the page is built: the address box takes the row's width.
    void Built();
    // From now on the browser is made when the page shows.
    void Started() { started_ = true; }
    // Makes the browser when the page shows and the window has started.
    void MakeWebViewWhenShown();
    // The browser, once made: an address kept while the page was hidden goes there when the page
    // shows.
    gui::WebView* WebView() const { return webView_.Get(); }

  private:
    gui::Composite* place_ = nullptr;  // filled by the build, until Built
    gui::WeakRef<gui::Composite> webPlace_;
    gui::WeakRef<gui::WebView> webView_;
    bool started_ = false;
};

}  // namespace kestrel
