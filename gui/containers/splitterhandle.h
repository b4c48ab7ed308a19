#pragma once
// The thin draggable bar between two panes of a splitter. At rest it paints nothing, so the
// splitter's background shows; while dragged it is painted with the dragging colour.

#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"

namespace gui {

class Splitter;

class SplitterHandle : public WidgetBase, public LayoutItemShaper {
  public:
    // Creates the handle window inside the splitter; the splitter then inserts it in its children.
    data::Status Create(Splitter* splitter);

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override;
    gui::Size MinSizeHint() const override { return SizeHint(); }
    bool FocusShowsInParent() const override { return false; }
    void ShapeLayoutItem(LayoutItem& item) const override { item.splitterHandle = true; }
    bool Dragging() const { return dragging_; }
    void SetDragging(bool dragging);

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    Splitter* splitter_ = nullptr;
    bool dragging_ = false;
};

}  // namespace gui
