/*
 * Creates tab pages and makes their title, enabled state and font depend on the tab widget that
 * holds them, if there is one.
 */
#include "gui/tabpage.h"

#include "gui/font.h"
#include "gui/tabwidget.h"
#include "gui/widgetlayout.h"

namespace gui {

data::Result<std::unique_ptr<TabPage>> TabPage::New() {
    auto page = std::make_unique<TabPage>();
    if (auto s = page->Create(); !s) return std::unexpected(s.error());
    return page;
}

data::Status TabPage::Create() {
    EnsureWindowClass(L"Gui_TabPage_Class");
    return InitWindow(nullptr, L"Gui_TabPage_Class", WS_POPUP, WS_EX_CONTROLPARENT);
}

data::Status TabPage::SetTitle(std::string title) {
    title_ = std::move(title);
    titleChanged_.Publish();
    if (tabWidget_) return tabWidget_->onPageChanged(*this);
    return {};
}

bool TabPage::Enabled() const {
    if (tabWidget_ && !tabWidget_->Enabled()) return false;
    return WindowBase::Enabled();
}

// A font of the page's own wins. The default font counts as none set, so the page then follows its
// tab widget.
gui::Font* TabPage::Font() const {
    if (auto* own = WindowBase::Font(); own != Font::Default()) return own;
    if (tabWidget_) return tabWidget_->Font();
    return Font::Default();
}

}  // namespace gui
