#pragma once
// How wide a table's fill column is drawn so that the columns in view end at the table's edge, as
// a file manager's details view does: the other columns keep their widths, whole ones are shown
// from the left while they fit beside the fill column's floor, and the fill column takes what is
// left. Columns that do not fit lie beyond the edge, reached by scrolling sideways.

#include <span>

namespace gui {

// The fill column's width, given every shown column's width in display order, the fill column's
// position among them, its floor and the width there is to fill (the list's client width, the
// vertical scroll bar already taken off). When a column before the fill column does not fit, the
// fill column is out of view and keeps its width. Widths are pixels; a position outside the list
// or nothing to fill gives the fill column's width unchanged (0 for no column).
int FillColumnWidth(std::span<const int> widths, int fill, int floor, int available);

}  // namespace gui
