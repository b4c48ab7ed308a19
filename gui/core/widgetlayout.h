#pragma once
// What the layouts read of a widget: its measurements gathered into a LayoutItem for the layout
// arithmetic of gui/layout, the widgets whose height depends on their width, and the stretch
// factors that box and flow layouts keep per child window.

#include <map>

#include "gui/core/container.h"
#include "gui/layout/layoutitem.h"

namespace gui {

// A widget whose minimum height depends on the width it is given (wrapped text, nested layouts).
class HeightForWidther {
  public:
    virtual ~HeightForWidther() = default;
    virtual int HeightForWidth(int width) = 0;
};

// A widget that layouts treat apart from the others (a spacer, which takes space but shows
// nothing; a splitter handle) marks its layout record here.
class LayoutItemShaper {
  public:
    virtual ~LayoutItemShaper() = default;
    virtual void ShapeLayoutItem(LayoutItem& item) const = 0;
};

// The height a widget needs at a width, when it answers that: a HeightForWidther, or a container
// with a layout (the layout's minimum height at that width), never less than the minimum height
// the widget was given. Null otherwise.
std::function<int(int)> HeightForWidthOf(WidgetBase& widget);

// The widget's own visible flag (its window style), whatever its ancestors show.
bool OwnVisible(const WindowBase& window);

// Whether the widget or, for a container, some descendant is visible; a spacer never counts.
bool AnyVisibleWidgetInHierarchy(WidgetBase& widget);

// The record of one child for a layout computation, with the given stretch factor.
LayoutItem WidgetLayoutItem(WidgetBase& widget, int stretch = 1);

// The records of all children of a container, in order.
std::vector<LayoutItem> ChildLayoutItems(const WidgetList& children,
                                         const std::map<HWND, int>* stretchFactors = nullptr);

// Stretch factors by child window, as box and flow layouts keep them; a child without an entry has
// the factor 1.
class StretchFactors {
  public:
    int Of(const WidgetBase& widget) const;
    // Fails with "container required", "unknown widget" or "factor must be >= 1"; gives whether the
    // factor changed.
    data::Result<bool> Set(ContainerBase* container, const WidgetBase& widget, int factor);
    // Drops the entries of windows that are no longer children of the container.
    void Cleanup(const ContainerBase& container);
    const std::map<HWND, int>& Map() const { return map_; }

  private:
    std::map<HWND, int> map_;
};

// Registers a window class of the toolkit unless it is registered already.
void EnsureWindowClass(const wchar_t* className);

}  // namespace gui
