/*
 * Holds what a tab shows for its page and passes changes on to the tab widget the page sits in.
 * Property writes and direct calls end in the same setters. While the page is in no tab widget,
 * tabWidget_ is null and a change is only stored and published. The enabled state, font and
 * background also depend on that pointer, which TabWidget sets and clears.
 */
#include "gui/containers/tabpage.h"

#include <uxtheme.h>

#include "gui/containers/tabwidget.h"
#include "gui/core/error.h"
#include "gui/core/property.h"
#include "gui/core/widgetlayout.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "gui/graphics/resourcemanager.h"

namespace gui {

gui::Brush* TabPageBrush() {
    // Made once, on first use; if that fails, later calls return null too. TabWidget compares a
    // page's brush with this pointer to tell whether the page has a colour of its own, so it must
    // stay a single shared object.
    static const std::unique_ptr<SystemColorBrush> brush = [] {
        auto made = NewSystemColorBrush(SysColorWindow);
        return made ? std::move(*made) : nullptr;
    }();
    return brush.get();
}

TabPage::TabPage() {
    MustRegisterProperty("Title",
                         NewTextProperty([this]() -> std::string { return std::string(title_); },
                                         [this](const std::string& text) { return SetTitle(text); },
                                         titleChanged_.Event()));
    MustRegisterProperty(
        "Image", std::make_unique<ValueProperty>(
                     [this]() -> PropertyValue { return image_; },
                     [this](const PropertyValue& value) -> data::Status {
                         // Names and numbers name a bitmap of the resources.
                         if (const auto* bitmap = std::any_cast<BitmapPtr>(&value))
                             return SetImage(*bitmap);
                         // any_cast matches the exact type only, hence a second test for a pointer
                         // to the base class. An image that is no Bitmap, or a null one, falls
                         // through to the name lookup.
                         if (const auto* image = std::any_cast<std::shared_ptr<gui::Image>>(&value);
                             image && std::dynamic_pointer_cast<Bitmap>(*image))
                             return SetImage(*image);
                         auto name = resourceNameOf(value);
                         if (!name) return data::Fail(ErrInvalidType());
                         auto bitmap = Resources().Bitmap(*name);
                         if (!bitmap) return data::Fail(bitmap.error());
                         return SetImage(*bitmap);
                     },
                     imageChanged_.Event()));
}

data::Result<std::unique_ptr<TabPage>> TabPage::New(WindowBase* tabWidget) {
    auto page = std::make_unique<TabPage>();
    if (auto s = page->Create(tabWidget); !s) return std::unexpected(s.error());
    return page;
}

data::Status TabPage::Create(WindowBase* tabWidget) {
    EnsureWindowClass(L"Gui_TabPage_Class");
    // WS_EX_CONTROLPARENT lets keyboard navigation reach the page's children. WS_VISIBLE is left
    // out, as the tab widget shows the page when it becomes current.
    return InitWindow(tabWidget, L"Gui_TabPage_Class", tabWidget ? WS_CHILD : WS_POPUP,
                      WS_EX_CONTROLPARENT);
}

data::Status TabPage::SetTitle(std::string title) {
    title_ = std::move(title);
    titleChanged_.Publish();
    // An error here means that the tab was not rewritten; the new title stays stored and
    // published.
    if (tabWidget_) return tabWidget_->onPageChanged(*this);
    return {};
}

data::Status TabPage::SetImage(std::shared_ptr<gui::Image> image) {
    image_ = std::move(image);
    imageChanged_.Publish();
    if (tabWidget_) return tabWidget_->onPageChanged(*this);
    return {};
}

bool TabPage::Enabled() const {
    if (tabWidget_ && !tabWidget_->Enabled()) return false;
    return WindowBase::Enabled();
}

gui::Font* TabPage::Font() const {
    // A page whose font is the default one counts as having none of its own and takes the tab
    // widget's.
    if (auto* own = WindowBase::Font(); own != Font::Default()) return own;
    if (tabWidget_) return tabWidget_->Font();
    return Font::Default();
}

gui::Brush* TabPage::Background() const {
    if (auto* own = ContainerBase::Background()) return own;
    // The qualified call bypasses overrides and reads the brush as WindowBase reports it.
    if (tabWidget_ && tabWidget_->WindowBase::Background() == NullBrush()) return NullBrush();
    if (::IsAppThemed()) return TabPageBrush();
    return nullptr;
}

}  // namespace gui
