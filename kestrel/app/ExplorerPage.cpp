#include "kestrel/app/ExplorerPage.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/imageview.h"
#include "gui/controls/lineedit.h"
#include "gui/webview/webview.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

void ExplorerPage::Add(gui::TabWidget& viewTabs, bool editURL, MainWindowParts& h, SidePanes& panes,
                       std::function<void(const std::string&)> typed) {
    gui::TabPage* page =
        AddTabPage(viewTabs, "Explorer", "folder", Box::Default, palette::vlyellow);
    auto grid = std::make_unique<gui::GridLayout>();
    gui::GridLayout& layout = *grid;
    data::Must(layout.SetMargins({9, 9, 9, 9}));
    data::Must(layout.SetSpacing(6));
    data::Must(page->SetLayout(std::move(grid)));

    gui::ImageView* back = data::Must(gui::ImageView::New(*page));
    back->SetName("Backward");
    data::Must(back->SetImage(ResourceIcon("backward"), false));
    back->MouseDown().Attach([&panes](int, int, gui::MouseButton) { panes.BackwardDir(); });
    h.urlEdit = data::Must(gui::LineEdit::New(*page));
    h.urlEdit->SetName("URL");
    h.urlEdit->SetEnabled(editURL);
    // What the user types stays as typed: it takes effect on Enter. Any change takes back the
    // red of a path that was not found.
    h.urlEdit->KeyDown().Attach([&h, typed = std::move(typed)](std::uint16_t key) {
        if (key == VK_RETURN && typed) typed(h.urlEdit->Text());
    });
    h.urlEdit->TextChanged().Attach([&h] { h.urlEdit->SetTextColor(gui::Color{}); });
    gui::ImageView* forward = data::Must(gui::ImageView::New(*page));
    forward->SetName("Forward");
    data::Must(forward->SetImage(ResourceIcon("forward"), false));
    forward->MouseDown().Attach([&panes](int, int, gui::MouseButton) { panes.ForwardDir(); });
    data::Must(layout.SetRange(back, {0, 0, 1, 1}));
    data::Must(layout.SetRange(h.urlEdit, {1, 0, 1, 1}));
    data::Must(layout.SetRange(forward, {2, 0, 1, 1}));
    data::Must(layout.SetColumnStretchFactor(1, 100));

    // The browser's place, until the page shows (MakeWebViewWhenShown).
    gui::Composite* place = NewComposite(*page, "WebView", gui::Orientation::Vertical, Box::Tight);
    webPlace_ = gui::Weak(*place);
    data::Must(layout.SetRange(place, {0, 1, 3, 1}));
    data::Must(layout.SetRowStretchFactor(1, 1));
}

void ExplorerPage::MakeWebViewWhenShown() {
    gui::Composite* place = webPlace_.Get();
    if (!started_ || !place || !place->Handle() || !::IsWindowVisible(place->Handle())) {
        return;
    }
    webPlace_ = {};
    gui::ContainerBase* page = place->Parent();
    auto* layout = page ? dynamic_cast<gui::GridLayout*>(page->Layout()) : nullptr;
    if (!layout) {
        return;
    }
    // The browser takes the focus as it comes in: it stays where the start put it.
    HWND focus = ::GetFocus();
    auto view = NewProgramWebView(*page);
    if (!view) {
        data::Log("WebView", "ERROR", view.error().Text());
        return;
    }
    place->SetVisible(false);
    place->SetName("");
    (*view)->SetName("WebView");
    webView_ = gui::Weak(**view);
    data::Must(layout->SetRange(*view, {0, 1, 3, 1}));
    data::Must(layout->Update(true));
    if (focus && ::GetFocus() != focus) {
        ::SetFocus(focus);
    }
}

}  // namespace kestrel
