#pragma once
// The arithmetic between a table's column list and its two list views. Every visible column has
// one list-view column: in the frozen part (left, never scrolled sideways) when it is frozen, else
// in the normal part. Hidden columns have none. The frozen columns lead the list.

#include <span>
#include <vector>

#include "data/Value.h"

namespace gui {

// What the mappings need to know of a column.
struct ColumnPlacement {
    bool visible = true;
    bool frozen = false;
    int width = 50;  // 1/96 inch
};

// The number of visible columns of the column's own part that come before it in the list: its
// sub-item index in that part.
int IndexInListView(std::span<const ColumnPlacement> columns, int index);
// The list index of the visible column of that part whose IndexInListView is n; -1 for none.
int FromLVColIdx(std::span<const ColumnPlacement> columns, bool frozen, int n);
// The position of the column among all visible columns; -1 when it is hidden or no column.
int ToLVColIdx(std::span<const ColumnPlacement> columns, int index);

int VisibleColumnCount(std::span<const ColumnPlacement> columns);
int VisibleFrozenColumnCount(std::span<const ColumnPlacement> columns);
// The list indexes of the visible columns, in list order.
std::vector<int> VisibleColumns(std::span<const ColumnPlacement> columns);

// The frozen part's width in 1/96 inch: the widths of all frozen columns, hidden ones included.
int FrozenWidth(std::span<const ColumnPlacement> columns);

// The list indexes of the visible columns in the order the user sees them, from the order arrays
// of the two parts (each the part's sub-item indexes in display order). Entries that name no
// sub-item of their part are left out.
std::vector<int> DisplayOrder(std::span<const ColumnPlacement> columns,
                              std::span<const int> frozenOrder, std::span<const int> normalOrder);

// The sub-item of the normal part that a stretched table widens: its last one; -1 when the normal
// part shows no column.
int StretchedSubItem(std::span<const ColumnPlacement> columns);

// The sort mark of one header item.
enum class SortMark { None, Up, Down };
struct HeaderMark {
    bool frozen = false;  // the frozen part's header, else the normal part's
    int item = 0;         // the header item (the column's sub-item index)
    SortMark mark = SortMark::None;
};
// The marks of every visible column's header item, in list order: the sort column carries the
// arrow of the order, every other header none; a hidden sort column leaves every header bare.
std::vector<HeaderMark> SortMarks(std::span<const ColumnPlacement> columns, int sortColumn,
                                  data::SortOrder order);

// The order a click on a column header sorts by: descending when the column is the sorted one and
// not already descending, else ascending.
data::SortOrder OrderForHeaderClick(int column, int sortedColumn, data::SortOrder sortOrder);

}  // namespace gui
