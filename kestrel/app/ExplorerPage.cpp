/*
 * Describes the Explorer page and later swaps its empty placeholder for a real browser.
 * Description only records where the build is to store the address box and the placeholder; Built
 * then turns the placeholder's pointer into a weak reference and widens the address column.
 * MakeWebViewWhenShown does nothing until the page is visible and Started has been called, and
 * then makes a single attempt.
 */
#include "kestrel/app/ExplorerPage.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/gridlayout.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/webview/webview.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// A resource icon as a described image; none without the icon.
decl::Property ExplorerIcon(std::string_view name) {
    if (auto image = ResourceIcon(name)) return decl::Property(std::move(image));
    return {};
}

}  // namespace

// The handlers keep `h` and `panes` by reference, and the build writes through the address of
// `place_`, so all three objects must stay where they are. With `editURL` false the box is
// disabled, while the arrows still work.
decl::TabPage ExplorerPage::Description(bool editURL, MainWindowParts& h, SidePanes& panes,
                                        std::function<void(const std::string&)> typed) {
    // What the user types stays as typed: it takes effect on Enter. Any change takes back the
    // red of a path that was not found.
    decl::LineEdit address{.Window = {.Enabled = editURL,
                                      .Name = "URL",
                                      .OnKeyDown =
                                          [&h, typed = std::move(typed)](std::uint16_t key) {
                                              if (key == VK_RETURN && typed)
                                                  typed(h.urlEdit->Text());
                                          }},
                           .Place = {.Column = 1},
                           .AssignTo = &h.urlEdit,
                           .OnTextChanged = [&h] { h.urlEdit->SetTextColor(gui::Color{}); }};
    // Three columns: the arrows in 0 and 2 with the address box between them in 1, and the
    // browser's place across all three in row 1.
    return decl::TabPage{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::vlyellow}},
                   .Name = "Explorer"},
        .Layout = decl::Grid{},
        .Children = {decl::ImageView{.Window = {.Name = "Backward",
                                                .OnMouseDown =
                                                    [&panes](int, int, gui::MouseButton) {
                                                        panes.BackwardDir();
                                                    }},
                                     .Image = ExplorerIcon("backward")},
                     std::move(address),
                     decl::ImageView{.Window = {.Name = "Forward",
                                                .OnMouseDown =
                                                    [&panes](int, int, gui::MouseButton) {
                                                        panes.ForwardDir();
                                                    }},
                                     .Place = {.Column = 2},
                                     .Image = ExplorerIcon("forward")},
                     // The browser's place, until the page shows (MakeWebViewWhenShown).
                     decl::Composite{.Window = {.Name = "WebView"},
                                     .Place = {.ColumnSpan = 3, .Row = 1},
                                     .Layout = decl::VBox{},
                                     .AssignTo = &place_}},
        .Image = ExplorerIcon("folder"),
        .Title = "Explorer"};
}

void ExplorerPage::Built() {
    // Taking the pointer out makes a second call do nothing, as does a call before the page is
    // built.
    gui::Composite* place = std::exchange(place_, nullptr);
    if (!place) return;
    webPlace_ = gui::Weak(*place);
    if (auto* layout = dynamic_cast<gui::GridLayout*>(place->Parent()->Layout()))
        data::Must(layout->SetColumnStretchFactor(1, 100));
}

void ExplorerPage::MakeWebViewWhenShown() {
    gui::Composite* place = webPlace_.Get();
    // IsWindowVisible also looks at the parents, so a page on a hidden tab returns here and keeps
    // its placeholder for the next call.
    if (!started_ || !place || !place->Handle() || !::IsWindowVisible(place->Handle())) {
        return;
    }
    // Cleared before the attempt: if the browser can't be made, later calls return early instead
    // of trying and logging again each time the page shows.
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
    // The placeholder is only hidden, and gives up its name so that the browser alone is called
    // WebView.
    place->SetVisible(false);
    place->SetName("");
    (*view)->SetName("WebView");
    webView_ = gui::Weak(**view);
    // Column 0, row 1, three columns wide and one row high: the same cells the placeholder has in
    // Description.
    data::Must(layout->SetRange(*view, {0, 1, 3, 1}));
    data::Must(layout->Update(true));
    if (focus && ::GetFocus() != focus) {
        ::SetFocus(focus);
    }
}

}  // namespace kestrel
