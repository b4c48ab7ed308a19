#pragma once
// The arithmetic of a grid layout: children on a table of rows and columns, each child covering a
// rectangle of cells given by its top-left cell and its row and column spans.
//
// GridCells keeps the table between passes: the stretch factor of every row and column (1 unless
// set), which child covers each cell, and each child's placement. The table only grows. When two
// children's ranges overlap, a cell belongs to the child placed over it last; the other keeps its
// placement and is still laid out over its whole range.
//
// Column widths and row heights are computed as sections, with the three rounds of a box layout
// applied to whole columns and rows: every section gets at least the largest minimum of the
// children that lie in it alone, sections holding a greedy child take the extra space first, then
// sections holding a greedy spacer, then the rest, each by its stretch factor. A section without
// any child gets no width and no spacing. A child then fills its cell rectangle in each direction
// it can grow, else keeps its size hint (never above its maximum) and sits in its cells by its
// alignment, top-left by default.

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "data/Error.h"
#include "gui/layout/geometry.h"
#include "gui/layout/layoutitem.h"

namespace gui {

class GridCells {
  public:
    // The identity of a placed child (its widget); the table never looks through it.
    using Key = const void*;

    struct Placement {
        Key key = nullptr;
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    int Rows() const { return static_cast<int>(rowStretch_.size()); }
    int Columns() const { return static_cast<int>(columnStretch_.size()); }

    // -1 for a negative index, the stored factor inside the table, 1 beyond it.
    int RowStretchFactor(int row) const;
    int ColumnStretchFactor(int column) const;

    // Stores a factor, growing the table to hold the row or column. Gives whether the factor
    // changed (false when it already was the factor); fails with "row must be >= 0" (or "column
    // must be >= 0") and, for a changed factor, "factor must be >= 1".
    data::Result<bool> SetRowStretchFactor(int row, int factor);
    data::Result<bool> SetColumnStretchFactor(int column, int factor);

    // Grows the table to at least this many rows and columns; it never shrinks.
    void EnsureSufficientSize(int rows, int columns);

    // Places a child over `range` (x = first column, y = first row, width = column span, height =
    // row span), after taking it off the cells it held before. Fails with "range.X and range.Y must
    // be >= 0" or "range.Width and range.Height must be >= 1" and leaves the table unchanged then.
    data::Status SetRange(Key key, const Rectangle& range);

    // The child's range, when it is placed.
    std::optional<Rectangle> Range(Key key) const;

    // Forgets a child's placement; the cells it held become empty.
    void Remove(Key key);

    // The child that covers a cell, or null.
    Key At(int row, int column) const;

    // Every placement, in the order the children were first placed.
    std::span<const Placement> Placements() const { return placements_; }
    const Placement* PlacementOf(Key key) const;

  private:
    void ClearCellsOf(const Placement& placement);

    std::vector<int> rowStretch_;
    std::vector<int> columnStretch_;
    std::vector<Key> cells_;  // row by row, Columns() cells each
    std::vector<Placement> placements_;
    std::unordered_map<Key, std::size_t> placementIndex_;
};

// One child of the container for a computation: its identity in the table and its measurements.
// Placed children that have no record here are not laid out.
struct GridItem {
    GridCells::Key key = nullptr;
    LayoutItem item;
};

// The flags of a grid layout with these children (all of the container's children). No children:
// shrinkable and growable both ways. Otherwise the flags of the children that are to be laid out
// (spacers greedy only in their own layout left out) ORed together, a child's greed in a direction
// left out when it has a maximum in that direction.
LayoutFlags GridLayoutFlags(std::span<const LayoutItem> children);

// The sizes of the columns (Horizontal, over `space` = the container's width) or of the rows
// (Vertical, over its height, with `columnWidths` computed first), in section order.
std::vector<int> GridSectionSizesForSpace(const GridCells& cells, std::span<const GridItem> items,
                                          Orientation orientation, int space,
                                          std::span<const int> columnWidths, const Margins& margins,
                                          int spacing);

// The bounds of the placed children that take part in the layout, for a client area of `client`
// pixels; indices refer to `items`, in their order.
std::vector<ItemBounds> GridLayoutItems(const GridCells& cells, std::span<const GridItem> items,
                                        Alignment2D alignment, const Size& client,
                                        const Margins& margins, int spacing);

// The smallest size the layout needs when given `size`: the margins, the minimums of the columns
// and the heights of the rows at their column widths, with one spacing before every column and
// row that has a size, but the table's first.
Size GridLayoutMinSizeForSize(const GridCells& cells, std::span<const GridItem> items,
                              const Size& size, const Margins& margins, int spacing);

}  // namespace gui
