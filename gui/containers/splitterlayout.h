#pragma once
// The layout every splitter owns: panes and handles along one axis, each handle exactly the handle
// width thick, pane sizes kept from pass to pass (the arithmetic lives in
// gui/layout/splitterlayout.h). Margins are plain pixels, the spacing is the splitter's handle
// width, and passes are never deferred.

#include <map>

#include "gui/core/container.h"
#include "gui/layout/splitterlayout.h"

namespace gui {

class Splitter;

class SplitterLayout : public Layout {
  public:
    explicit SplitterLayout(gui::Orientation orientation) : orientation_(orientation) {}

    ContainerBase* Container() const override;
    void SetContainer(ContainerBase* container) override;
    gui::LayoutFlags LayoutFlags() const override;
    gui::Margins Margins() const override { return margins_; }
    data::Status SetMargins(gui::Margins margins) override;
    int Spacing() const override;
    // Always "not supported": the spacing is the splitter's handle width.
    data::Status SetSpacing(int spacing) override;
    gui::Size MinSize() override;
    gui::Size MinSizeForSize(gui::Size size) override;
    data::Status Update(bool reset) override;

    gui::Orientation Orientation() const { return orientation_; }
    data::Status SetOrientation(gui::Orientation orientation);
    bool Fixed(const WidgetBase& widget) const;
    int StretchFactor(const WidgetBase& widget) const;
    data::Status SetStretchFactor(const WidgetBase& widget, int factor);

    // The kept record of a pane, or null.
    SplitterItem* Item(const WidgetBase& widget);
    SplitterItem& EnsureItem(const WidgetBase& widget);
    void DropItem(const WidgetBase& widget);
    void ForEachItem(const std::function<void(SplitterItem&)>& f);
    // The space the panes share: the client extent along the axis less margins and shown handles.
    int SpaceForPanes() const;
    bool Suspended() const { return suspended_; }
    void SetSuspended(bool suspended) { suspended_ = suspended; }

  private:
    std::vector<SplitterPane> Panes();
    void Reset();

    Splitter* splitter_ = nullptr;
    gui::Orientation orientation_;
    gui::Margins margins_;
    std::map<HWND, SplitterItem> items_;
    bool resetNeeded_ = false;
    bool suspended_ = false;
};

}  // namespace gui
