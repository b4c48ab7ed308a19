#pragma once
// One page of a tab widget: a container with its own layout and children, and the title and
// optional image shown on its tab. A page that is in no tab widget is a hidden popup window;
// inserting it makes it a child of the tab widget.

#include <memory>
#include <string>

#include "gui/core/container.h"

namespace gui {

class TabWidget;

class Image;

class TabPage : public ContainerBase {
  public:
    // Registers the "Title" and "Image" properties.
    TabPage();
    // A page made for a known tab widget is made as its (hidden) child: a free page is a window
    // of its own until it is added, and making one of those costs far more.
    static data::Result<std::unique_ptr<TabPage>> New(WindowBase* tabWidget = nullptr);
    data::Status Create(WindowBase* tabWidget = nullptr);

    const std::string& Title() const { return title_; }
    // Stores the title, publishes TitleChanged and rewrites the page's tab.
    data::Status SetTitle(std::string title);
    gui::Event& TitleChanged() { return titleChanged_.Event(); }
    const std::shared_ptr<gui::Image>& Image() const { return image_; }
    // Stores the image (null for none), publishes ImageChanged and rewrites the page's tab.
    data::Status SetImage(std::shared_ptr<gui::Image> image);
    gui::Event& ImageChanged() { return imageChanged_.Event(); }
    TabWidget* Widget() const { return tabWidget_; }

    bool Enabled() const override;
    gui::Font* Font() const override;
    // The page's own brush; else the null brush when the tab widget shows its parent's
    // background; else, with visual styles on, the shared window-colour brush of tab pages.
    gui::Brush* Background() const override;

  private:
    friend class TabWidget;
    std::string title_;
    std::shared_ptr<gui::Image> image_;
    TabWidget* tabWidget_ = nullptr;
    EventPublisher titleChanged_, imageChanged_;
};

// The brush of the system window colour that themed tab pages paint with.
gui::Brush* TabPageBrush();

}  // namespace gui
