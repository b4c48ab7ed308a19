/*
 * Turns the described placement and spacing of children into grid cells, margins and spacing, with
 * no window involved. PlaceInGrid needs one GridCursor handed from child to child in order, since
 * each automatic cell depends on those before it. It expects at most one of rows and columns above
 * 0, which CheckGridRowsColumns tests. After a nested grid, AdvancePastGridContainer puts the
 * outer grid's cursor back.
 */
#include "gui/layout/placement.h"

#include <algorithm>

namespace gui {

int StretchFactorOf(const CellRequest& request) {
    return request.stretchFactor > 0 ? request.stretchFactor : 1;
}

GridCell PlaceInGrid(const CellRequest& request, GridCursor& cursor) {
    GridCell cell{request.column, request.row, std::max(request.columnSpan, 1),
                  std::max(request.rowSpan, 1)};
    if (cursor.rows > 0 && request.column == 0 && request.row == 0) {
        // The wrap waits for the next child, so the cursor may rest just past the last row: with
        // rows 2, the third child finds 2 + 1 > 2 and starts column 1.
        if (cursor.row + cell.rowSpan > cursor.rows) {
            ++cursor.col;
            cursor.row = 0;
        }
        cell.column = cursor.col;
        cell.row = cursor.row;
        cursor.row += cell.rowSpan;
    }
    if (cursor.columns > 0 && cell.column == 0 && cell.row == 0) {
        if (cursor.col + cell.columnSpan > cursor.columns) {
            ++cursor.row;
            cursor.col = 0;
        }
        cell.column = cursor.col;
        cell.row = cursor.row;
        cursor.col += cell.columnSpan;
    }
    return cell;
}

void AdvancePastGridContainer(GridCursor& cursor, GridCursor saved, int rowSpan, int columnSpan) {
    cursor.rows = saved.rows;
    cursor.columns = saved.columns;
    cursor.row = saved.row + rowSpan;
    cursor.col = saved.col + columnSpan;
}

LayoutSpacing ResolveLayoutSpacing(const LayoutSpacingRequest& request) {
    LayoutSpacing result;
    const Margins& m = request.margins;
    // One side that is not 0 keeps the other three as given: {4, 0, 0, 0} is not filled up with
    // defaults.
    bool anySide = m.HNear != 0 || m.VNear != 0 || m.HFar != 0 || m.VFar != 0;
    if (request.marginsZero || anySide)
        result.margins = m;
    else
        result.margins = {DefaultLayoutMargin, DefaultLayoutMargin, DefaultLayoutMargin,
                          DefaultLayoutMargin};
    result.spacing =
        !request.spacingZero && request.spacing == 0 ? DefaultLayoutSpacing : request.spacing;
    return result;
}

data::Status CheckGridRowsColumns(int rows, int columns) {
    if (rows > 0 && columns > 0) return data::Fail("only one of Rows and Columns may be > 0");
    return {};
}

}  // namespace gui
