#pragma once
// Where a described child goes in its parent's layout, as pure functions: the stretch factor it
// asks for, the cell a grid gives it (explicitly or by filling the grid column by column or row
// by row), and the margins and spacing a described layout gets when the description leaves them
// out. The window builder applies these to real layouts; here they can be tested without one.

#include <string_view>

#include "data/Error.h"
#include "gui/layout/geometry.h"

namespace gui {

// Default margins on every side and default spacing of described layouts, in 1/96 inch.
inline constexpr int DefaultLayoutMargin = 9;
inline constexpr int DefaultLayoutSpacing = 6;

// The placement fields of a child's description.
struct CellRequest {
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    int stretchFactor = 0;
};

// A grid cell with its spans.
struct GridCell {
    int column = 0;
    int row = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    bool operator==(const GridCell&) const = default;
};

// Automatic placement in the grid being filled: at most one of rows and columns is above 0 (rows:
// fill column by column, columns: row by row), and the cursor of the next free cell.
struct GridCursor {
    int rows = 0;
    int columns = 0;
    int row = 0;
    int col = 0;
};

// A stretch factor of 0 or below counts as 1.
int StretchFactorOf(const CellRequest& request);

// The cell of a child of a grid layout; moves the cursor when the child is placed automatically.
// A child at column 0, row 0 is placed automatically when the grid asks for it; any other cell is
// kept and leaves the cursor alone. Spans below 1 count as 1.
GridCell PlaceInGrid(const CellRequest& request, GridCursor& cursor);

// The cursor of a surrounding grid after a child container with a grid of its own has been
// built: the saved grid mode comes back and the saved cursor moves on once more by the
// container's spans (as placed in a grid parent, else as described).
void AdvancePastGridContainer(GridCursor& cursor, GridCursor saved, int rowSpan, int columnSpan);

// The fields of a layout description that set its margins and spacing.
struct LayoutSpacingRequest {
    Margins margins;  // left, top, right, bottom as HNear, VNear, HFar, VFar
    int spacing = 0;
    bool marginsZero = false;
    bool spacingZero = false;
};

struct LayoutSpacing {
    Margins margins;
    int spacing = 0;
    bool operator==(const LayoutSpacing&) const = default;
};

// Margins as given when the zero flag is set or any side is not 0, else 9 on every side; spacing
// as given when its zero flag is set or it is not 0, else 6.
LayoutSpacing ResolveLayoutSpacing(const LayoutSpacingRequest& request);

// "only one of Rows and Columns may be > 0" when a grid asks for both.
data::Status CheckGridRowsColumns(int rows, int columns);

}  // namespace gui
