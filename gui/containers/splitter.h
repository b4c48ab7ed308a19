#pragma once
// A container whose panes lie side by side (horizontal) or stacked (vertical), separated by
// handles the user drags to move space from one pane to its neighbour. Children alternate pane,
// handle, pane: the splitter makes and removes the handles itself as panes come and go. The pane
// sizes are saved in the GUI settings file.

#include <memory>

#include "gui/containers/splitterhandle.h"
#include "gui/containers/splitterlayout.h"
#include "gui/core/container.h"
#include "gui/core/event.h"

namespace gui {

class Splitter : public ContainerBase {
  public:
    static data::Result<Splitter*> New(ContainerBase& parent, gui::Orientation orientation);
    static data::Result<Splitter*> NewHSplitter(ContainerBase& parent) {
        return New(parent, Orientation::Horizontal);
    }
    static data::Result<Splitter*> NewVSplitter(ContainerBase& parent) {
        return New(parent, Orientation::Vertical);
    }
    data::Status Create(ContainerBase& parent, gui::Orientation orientation);

    SplitterLayout* Layout() const { return layout_; }
    // Always "not supported": a splitter keeps its own layout.
    data::Status SetLayout(std::unique_ptr<gui::Layout> layout);
    gui::Size SizeHint() const override { return {100, 100}; }
    int HandleWidth() const { return handleWidth_; }
    data::Status SetHandleWidth(int width);
    gui::Orientation Orientation() const { return layout_->Orientation(); }
    bool Fixed(const WidgetBase& widget) const { return layout_->Fixed(widget); }
    data::Status SetFixed(WidgetBase& widget, bool fixed);

    // Leading and trailing children made fixed by the first pass over a non-empty client area.
    int FirstFixed = 0;
    int LastFixed = 0;

    // "200 150 310": every pane's size in pixels.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    data::Status onInsertedWidget(int index, WidgetBase& widget) override;
    data::Status onRemovingWidget(int index, WidgetBase& widget) override;
    data::Status onRemovedWidget(int index, WidgetBase& widget) override;
    data::Status onClearingWidgets() override;
    data::Status onClearedWidgets() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Leaves room around the panes for the focus effect: 5 pixels inside the splitter when a pane
    // that draws the effect is a plain widget, taken from the parent layout's margins.
    void updateFocusEffectMargins();
    void SetHandleCursor(SplitterHandle& handle);
    data::Status InsertHandle(int index);
    data::Status RemoveHandle(int index);
    // The nearest visible children before and after a child position.
    WidgetBase* VisibleNeighbour(int index, int step) const;
    void OnHandleMouseDown(SplitterHandle& handle, int x, int y, MouseButton button);
    void OnHandleMouseMove(SplitterHandle& handle, int x, int y);
    void OnHandleMouseUp(SplitterHandle& handle);

    SplitterLayout* layout_ = nullptr;  // owned by the container base
    int handleWidth_ = 5;
    gui::Point mouseDownPos_;
    SplitterHandle* draggedHandle_ = nullptr;
    bool removing_ = false;
    std::map<HWND, Subscription> visibleHandlers_;
};

}  // namespace gui
