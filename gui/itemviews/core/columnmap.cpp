/*
 * Translates between three ways of numbering a column: its index in the full list, its sub-item
 * index within its own part, and its position among all visible columns. The functions keep no
 * state and count afresh from the list on each call, so their results hold only until a column's
 * visibility, part or place changes. The display order and the sort marks are built on these basic
 * mappings, which keeps their numbering in step with them.
 */
#include "gui/itemviews/core/columnmap.h"

namespace gui {

// A hidden column also gets an answer, namely the sub-item index it would take if it were shown.
// Callers that need to know whether it is shown must check that separately.
int IndexInListView(std::span<const ColumnPlacement> columns, int index) {
    if (index < 0 || index >= static_cast<int>(columns.size())) return -1;
    const bool frozen = columns[index].frozen;
    int n = 0;
    for (int i = 0; i < index; ++i)
        if (columns[i].visible && columns[i].frozen == frozen) ++n;
    return n;
}

// The inverse of IndexInListView for visible columns: passing a column's own part and its sub-item
// index leads back to the same list index.
int FromLVColIdx(std::span<const ColumnPlacement> columns, bool frozen, int n) {
    if (n < 0) return -1;
    int seen = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (!columns[i].visible || columns[i].frozen != frozen) continue;
        // The count goes up only for columns that passed the filter above, so n = 0 is the first
        // visible column of the part.
        if (seen++ == n) return i;
    }
    return -1;
}

// Both parts are counted together here. With two visible frozen columns in front, the first normal
// column has position 2, though its sub-item index is 0.
int ToLVColIdx(std::span<const ColumnPlacement> columns, int index) {
    if (index < 0 || index >= static_cast<int>(columns.size()) || !columns[index].visible)
        return -1;
    int position = 0;
    for (int i = 0; i < index; ++i)
        if (columns[i].visible) ++position;
    return position;
}

int VisibleColumnCount(std::span<const ColumnPlacement> columns) {
    int n = 0;
    for (const ColumnPlacement& c : columns)
        if (c.visible) ++n;
    return n;
}

int VisibleFrozenColumnCount(std::span<const ColumnPlacement> columns) {
    int n = 0;
    for (const ColumnPlacement& c : columns)
        if (c.visible && c.frozen) ++n;
    return n;
}

std::vector<int> VisibleColumns(std::span<const ColumnPlacement> columns) {
    std::vector<int> visible;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[i].visible) visible.push_back(i);
    return visible;
}

int FrozenWidth(std::span<const ColumnPlacement> columns) {
    int width = 0;
    for (const ColumnPlacement& c : columns)
        if (c.frozen) width += c.width;
    return width;
}

// The frozen part is taken first because it lies to the left. An entry repeated in an order array
// is repeated in the result.
std::vector<int> DisplayOrder(std::span<const ColumnPlacement> columns,
                              std::span<const int> frozenOrder, std::span<const int> normalOrder) {
    std::vector<int> order;
    const auto take = [&](std::span<const int> entries, bool frozen) {
        for (int subItem : entries)
            if (int column = FromLVColIdx(columns, frozen, subItem); column >= 0)
                order.push_back(column);
    };
    take(frozenOrder, true);
    take(normalOrder, false);
    return order;
}

// With no normal column visible the count is 0, and the subtraction gives the -1 that stands for
// none.
int StretchedSubItem(std::span<const ColumnPlacement> columns) {
    int normal = 0;
    for (const ColumnPlacement& c : columns)
        if (c.visible && !c.frozen) ++normal;
    return normal - 1;
}

std::vector<HeaderMark> SortMarks(std::span<const ColumnPlacement> columns, int sortColumn,
                                  data::SortOrder order) {
    // For a hidden or invalid sort column this is -1, which the running position below never
    // equals, so no header gets an arrow.
    const int target = ToLVColIdx(columns, sortColumn);
    std::vector<HeaderMark> marks;
    int position = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (!columns[i].visible) continue;
        HeaderMark mark{columns[i].frozen, IndexInListView(columns, i), SortMark::None};
        // The position advances for visible columns only, the same count that ToLVColIdx makes, so
        // the two can be compared.
        if (position++ == target)
            mark.mark = order == data::SortDescending ? SortMark::Down : SortMark::Up;
        marks.push_back(mark);
    }
    return marks;
}

// A click on another column starts ascending, whatever the previous column's order was.
data::SortOrder OrderForHeaderClick(int column, int sortedColumn, data::SortOrder sortOrder) {
    return column == sortedColumn && sortOrder != data::SortDescending ? data::SortDescending
                                                                       : data::SortAscending;
}

}  // namespace gui
