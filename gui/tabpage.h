#pragma once
// One page of a tab widget: a container with its own layout and children, and the title shown on
// its tab. A page that is in no tab widget is a hidden popup window; inserting it makes it a child
// of the tab widget.

#include <memory>
#include <string>

#include "gui/container.h"

namespace gui {

class TabWidget;

class TabPage : public ContainerBase {
  public:
    static data::Result<std::unique_ptr<TabPage>> New();
    data::Status Create();

    const std::string& Title() const { return title_; }
    // Stores the title, publishes TitleChanged and rewrites the page's tab.
    data::Status SetTitle(std::string title);
    gui::Event& TitleChanged() { return titleChanged_.Event(); }
    TabWidget* Widget() const { return tabWidget_; }

    bool Enabled() const override;
    gui::Font* Font() const override;

  private:
    friend class TabWidget;
    std::string title_;
    TabWidget* tabWidget_ = nullptr;
    EventPublisher titleChanged_;
};

}  // namespace gui
