#pragma once
// The flow layout: children placed like words of a text, in rows that wrap at the container's
// width, with stretch factors per child inside a row. The arithmetic lives in
// gui/layout/flowlayout.h.

#include <memory>

#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"

namespace gui {

class FlowLayout : public LayoutBase {
  public:
    // Margins 9 and spacing 6 (1/96 inch).
    FlowLayout();
    static std::unique_ptr<FlowLayout> NewFlowLayout() { return std::make_unique<FlowLayout>(); }

    int StretchFactor(const WidgetBase& widget) const { return stretch_.Of(widget); }
    data::Status SetStretchFactor(const WidgetBase& widget, int factor);

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSize() override;

  protected:
    std::vector<LayoutResultItem> Compute(gui::Size clientSize) override;
    gui::Size ComputeMinSize(gui::Size offered) override;
    // Rows are laid out also while the form is suspended or before the container has one.
    bool waitsForForm() const override { return false; }

  private:
    StretchFactors stretch_;
};

}  // namespace gui
