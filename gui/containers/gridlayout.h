#pragma once
// The grid layout: children on a table of rows and columns, each over a rectangle of cells, with
// stretch factors per row and column. The table and the arithmetic live in
// gui/layout/gridlayout.h.

#include <memory>

#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"
#include "gui/layout/gridlayout.h"

namespace gui {

class GridLayout : public LayoutBase {
  public:
    // Margins 9 and spacing 6 (1/96 inch), no rows or columns.
    GridLayout();
    static std::unique_ptr<GridLayout> NewGridLayout() { return std::make_unique<GridLayout>(); }

    int RowStretchFactor(int row) const { return cells_.RowStretchFactor(row); }
    int ColumnStretchFactor(int column) const { return cells_.ColumnStretchFactor(column); }
    data::Status SetRowStretchFactor(int row, int factor);
    data::Status SetColumnStretchFactor(int column, int factor);

    // The widget's cells (X = first column, Y = first row, Width and Height the spans), when it is
    // placed and a child of the container.
    std::optional<gui::Rectangle> Range(const WidgetBase& widget) const;
    // Places a child over a range of cells; starts no layout pass.
    data::Status SetRange(WidgetBase* widget, gui::Rectangle range);

    const GridCells& Cells() const { return cells_; }
    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSize() override;

  protected:
    std::vector<LayoutResultItem> Compute(gui::Size clientSize) override;
    gui::Size ComputeMinSize(gui::Size offered) override;

  private:
    std::vector<GridItem> Items() const;

    GridCells cells_;
};

}  // namespace gui
