#pragma once
// The status bar along the bottom of a main window: a row of parts, each with a text, an optional
// icon, a tool tip and a width in 1/96 inch. The bar shows while it has items.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/widget.h"
#include "gui/graphics/icon.h"

namespace gui {

class StatusBar;

class StatusBarItem {
  public:
    const IconPtr& Icon() const { return icon_; }
    const std::string& Text() const { return text_; }
    const std::string& ToolTipText() const { return toolTipText_; }
    int Width() const { return width_; }
    gui::Event& Clicked() { return clicked_.Event(); }

    // Stored, and shown at once while the item is in a bar; a failure keeps the old value.
    data::Status SetIcon(IconPtr icon);
    data::Status SetText(std::string text);
    data::Status SetToolTipText(std::string text);
    data::Status SetWidth(int width);

  private:
    friend class StatusBar;
    friend class StatusBarItemList;
    StatusBar* sb_ = nullptr;
    IconPtr icon_;
    std::string text_, toolTipText_;
    int width_ = 100;
    EventPublisher clicked_;
};

using StatusBarItemPtr = std::shared_ptr<StatusBarItem>;

// An item of width 100 and nothing else.
inline StatusBarItemPtr NewStatusBarItem() {
    return std::make_shared<StatusBarItem>();
}

class StatusBarItemList {
  public:
    explicit StatusBarItemList(StatusBar* sb) : sb_(sb) {}
    // "item already contained in a StatusBar" for an item of any bar.
    data::Status Insert(int index, StatusBarItemPtr item);
    data::Status Add(StatusBarItemPtr item) { return Insert(Len(), std::move(item)); }
    data::Status RemoveAt(int index);
    data::Status Remove(const StatusBarItem& item);
    data::Status Clear();
    const StatusBarItemPtr& At(int index) const;
    int Index(const StatusBarItem& item) const;
    bool Contains(const StatusBarItem& item) const { return Index(item) >= 0; }
    int Len() const { return static_cast<int>(items_.size()); }

  private:
    StatusBar* sb_;
    std::vector<StatusBarItemPtr> items_;
};

class StatusBar : public WidgetBase {
  public:
    StatusBar() : items_(this) {}
    // A hidden status bar inside `parent`; with a main window as parent it is placed by it.
    data::Status Create(WindowBase& parent);

    StatusBarItemList* Items() { return &items_; }
    gui::LayoutFlags LayoutFlags() const override { return gui::LayoutFlags{}; }
    gui::Size SizeHint() const override { return {}; }
    gui::Size MinSizeHint() const override { return {}; }
    // Also makes the parent place its bars again.
    void SetVisible(bool visible) override;
    void ApplyDPI(int dpi) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Sets the part edges, every part, and shows the bar when it has items.
    data::Status update();
    // The right edge of each part in pixels at the bar's DPI; -1 for a single part.
    std::vector<int> partEdges() const;

  private:
    friend class StatusBarItem;
    friend class StatusBarItemList;
    data::Status setParts();
    data::Status updateIcon(int index);
    data::Status updateText(int index);
    data::Status updateToolTipText(int index);

    StatusBarItemList items_;
};

}  // namespace gui
