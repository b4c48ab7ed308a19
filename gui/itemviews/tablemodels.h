#pragma once
// Table models: the rows a table view shows. A view holds no data of its own: it asks the model
// for each cell's value when a cell is shown, and the model tells its views about every change
// through its events, raised on the GUI thread after the change (ranges inclusive at both ends:
// one row appended at i is (i, i)). A view tests for the optional interfaces (Sorter,
// ItemChecker, ImageProvider, CellStyler, Populator) when the model is set.

#include <windows.h>

#include <memory>

#include "data/Error.h"
#include "data/Value.h"
#include "gui/core/event.h"
#include "gui/core/property.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/color.h"
#include "gui/graphics/rectangle.h"

namespace gui {

class Font;

class TableModel {
  public:
    virtual ~TableModel() = default;
    virtual IntEvent& RowChanged() = 0;
    virtual int RowCount() const = 0;
    virtual IntRangeEvent& RowsInserted() = 0;
    // With the old indexes of the removed rows.
    virtual IntRangeEvent& RowsRemoved() = 0;
    virtual gui::Event& RowsReset() = 0;
    // The cell's value; the view turns it into text by its column.
    virtual data::Value Value(int row, int col) const = 0;
};

// A model whose rows can be sorted by a column.
class Sorter {
  public:
    virtual ~Sorter() = default;
    virtual bool ColumnSortable(int col) const = 0;
    // Reorders the rows, records column and order, publishes SortChanged.
    virtual data::Status Sort(int col, data::SortOrder order) = 0;
    virtual gui::Event& SortChanged() = 0;
    virtual data::SortOrder SortOrder() const = 0;
    virtual int SortedColumn() const = 0;
};

// A model whose rows have check boxes.
class ItemChecker {
  public:
    virtual ~ItemChecker() = default;
    virtual bool Checked(int row) const = 0;
    virtual data::Status SetChecked(int row, bool checked) = 0;
};

// A model whose rows show an image in their first column: a resource image name, a file path
// whose shell icon is shown, or an image object; empty for none.
class ImageProvider {
  public:
    virtual ~ImageProvider() = default;
    virtual PropertyValue Image(int row) const = 0;
};

// A model (or any object) that fills row data in only when it is first shown: the reflection
// models call it for a row whose item is still null.
class Populator {
  public:
    virtual ~Populator() = default;
    virtual data::Status Populate(int row) = 0;
};

// The per-cell request a view hands to a CellStyler. Row -1 is a header cell, column -1 the whole
// row before its cells; bounds are in 1/96 inch, zero when the view only asks for an image.
class CellStyle {
  public:
    int Row() const { return row_; }
    int Col() const { return col_; }
    gui::Rectangle Bounds() const { return bounds_; }
    // The canvas of the cell's paint, made on first demand (null when the view offers no device
    // context); a canvas made tells the view that the styler painted the cell itself.
    gui::Canvas* Canvas();

    Color BackgroundColor;
    Color TextColor;
    gui::Font* Font = nullptr;  // null: the view's font
    PropertyValue Image;        // empty: none

    // The view's side.
    void prepare(int row, int col, gui::Rectangle bounds, HDC hdc) {
        row_ = row;
        col_ = col;
        bounds_ = bounds;
        hdc_ = hdc;
    }
    void setDPI(int dpi);
    bool hasCanvas() const { return canvas_ != nullptr; }
    // Drops the canvas and the device context after a paint.
    void disposeCanvas();

  private:
    int row_ = 0, col_ = 0;
    gui::Rectangle bounds_;
    HDC hdc_ = nullptr;
    int dpi_ = 96;
    CanvasPtr canvas_;
};

class CellStyler {
  public:
    virtual ~CellStyler() = default;
    virtual void StyleCell(CellStyle& style) = 0;
};

// The four row events of a table model and their publishers.
class TableModelEvents {
  public:
    IntEvent& RowChanged() { return rowChanged_.Event(); }
    IntRangeEvent& RowsInserted() { return rowsInserted_.Event(); }
    IntRangeEvent& RowsRemoved() { return rowsRemoved_.Event(); }
    gui::Event& RowsReset() { return rowsReset_.Event(); }
    bool HasHandlers() {
        return RowChanged().HasHandlers() || RowsInserted().HasHandlers() ||
               RowsRemoved().HasHandlers() || RowsReset().HasHandlers();
    }

    void PublishRowChanged(int row) { rowChanged_.Publish(row); }
    void PublishRowsInserted(int from, int to) { rowsInserted_.Publish(from, to); }
    void PublishRowsRemoved(int from, int to) { rowsRemoved_.Publish(from, to); }
    void PublishRowsReset() { rowsReset_.Publish(); }

  private:
    IntEventPublisher rowChanged_;
    IntRangeEventPublisher rowsInserted_, rowsRemoved_;
    EventPublisher rowsReset_;
};

// The events of a table model, for models to build on: the model changes its rows first and then
// publishes.
class TableModelBase : public TableModel {
  public:
    IntEvent& RowChanged() override { return events_.RowChanged(); }
    IntRangeEvent& RowsInserted() override { return events_.RowsInserted(); }
    IntRangeEvent& RowsRemoved() override { return events_.RowsRemoved(); }
    gui::Event& RowsReset() override { return events_.RowsReset(); }

    void PublishRowChanged(int row) { events_.PublishRowChanged(row); }
    void PublishRowsInserted(int from, int to) { events_.PublishRowsInserted(from, to); }
    void PublishRowsRemoved(int from, int to) { events_.PublishRowsRemoved(from, to); }
    void PublishRowsReset() { events_.PublishRowsReset(); }

  private:
    TableModelEvents events_;
};

// The sort state of a model: column 0, ascending until sorted. Sort only records and publishes:
// a model that sorts reorders its rows first, then calls it.
class SorterBase : public Sorter {
  public:
    bool ColumnSortable(int col) const override { return true; }
    data::Status Sort(int col, data::SortOrder order) override {
        col_ = col;
        order_ = order;
        changed_.Publish();
        return {};
    }
    gui::Event& SortChanged() override { return changed_.Event(); }
    data::SortOrder SortOrder() const override { return order_; }
    int SortedColumn() const override { return col_; }

  private:
    EventPublisher changed_;
    int col_ = 0;
    data::SortOrder order_ = data::SortAscending;
};

}  // namespace gui
