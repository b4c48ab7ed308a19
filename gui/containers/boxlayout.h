#pragma once
// The box layout: the children of a container in one row (horizontal) or one column (vertical),
// with stretch factors per child. The arithmetic lives in gui/layout/boxlayout.h; this object
// gathers the children's measurements, runs it and moves the children.

#include <memory>

#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"

namespace gui {

class BoxLayout : public LayoutBase {
  public:
    // Margins 9 and spacing 6 (1/96 inch).
    explicit BoxLayout(gui::Orientation orientation);
    static std::unique_ptr<BoxLayout> NewHBoxLayout();
    static std::unique_ptr<BoxLayout> NewVBoxLayout();

    gui::Orientation Orientation() const { return orientation_; }
    data::Status SetOrientation(gui::Orientation orientation);
    int StretchFactor(const WidgetBase& widget) const { return stretch_.Of(widget); }
    // Fails with "container required", "unknown widget" or "factor must be >= 1".
    data::Status SetStretchFactor(const WidgetBase& widget, int factor);

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSize() override;

  protected:
    std::vector<LayoutResultItem> Compute(gui::Size clientSize) override;
    gui::Size ComputeMinSize(gui::Size offered) override;

  private:
    gui::Orientation orientation_;
    StretchFactors stretch_;
};

}  // namespace gui
