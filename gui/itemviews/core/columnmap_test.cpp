// The mappings between a table's column list and its two list views, the display order read back
// from the order arrays, the stretched column and the sort marks.

#include "gui/itemviews/core/columnmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// The four combinations of visibility and part. The widths all differ, so a sum shows which
// columns went into it.
constexpr ColumnPlacement Frozen{true, true, 30}, Normal{true, false, 50},
    HiddenFrozen{false, true, 20}, Hidden{false, false, 70};

// Hidden columns stand in both parts, each between two visible ones, so a mapping that counted
// them would give a wrong index for the column after them.
TEST(ColumnMap, SubItemsCountTheVisibleColumnsOfTheSamePart) {
    const std::vector<ColumnPlacement> columns = {Frozen, HiddenFrozen, Frozen,
                                                  Normal, Hidden,       Normal};
    // The hidden columns at 1 and 4 get index 1, the same as the visible column that follows each,
    // since one visible column of their part precedes them.
    const std::vector<int> indexes = {0, 1, 1, 0, 1, 1};
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        EXPECT_EQ(IndexInListView(columns, i), indexes[i]) << i;

    EXPECT_EQ(FromLVColIdx(columns, true, 0), 0);
    EXPECT_EQ(FromLVColIdx(columns, true, 1), 2);
    EXPECT_EQ(FromLVColIdx(columns, true, 2), -1);
    EXPECT_EQ(FromLVColIdx(columns, false, 0), 3);
    EXPECT_EQ(FromLVColIdx(columns, false, 1), 5);
    EXPECT_EQ(FromLVColIdx(columns, false, 2), -1);  // a sub-item no column has: not answered
    EXPECT_EQ(FromLVColIdx(columns, false, -1), -1);

    // Positions run on across the two parts: the first normal column follows the two visible
    // frozen ones and so has position 2.
    const std::vector<int> positions = {0, -1, 1, 2, -1, 3};
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        EXPECT_EQ(ToLVColIdx(columns, i), positions[i]) << i;
    // Six columns make 5 the last index, so these are the nearest invalid ones on either side.
    EXPECT_EQ(ToLVColIdx(columns, 6), -1);
    EXPECT_EQ(ToLVColIdx(columns, -1), -1);

    EXPECT_EQ(VisibleColumnCount(columns), 4);
    EXPECT_EQ(VisibleFrozenColumnCount(columns), 2);
    EXPECT_EQ(VisibleColumns(columns), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(FrozenWidth(columns), 30 + 20 + 30);  // a hidden frozen column keeps its width
}

// The hidden column at 2 has no sub-item, so the normal part's sub-items 0 and 1 are the list
// indexes 1 and 3. The order 1, 0 therefore reads as 3, 1 after the frozen column 0.
TEST(ColumnMap, DisplayOrderFromTheTwoOrderArrays) {
    const std::vector<ColumnPlacement> columns = {Frozen, Normal, Hidden, Normal};
    const int frozenOrder[] = {0};
    const int normalOrder[] = {1, 0};  // C dragged before B
    EXPECT_EQ(DisplayOrder(columns, frozenOrder, normalOrder), (std::vector<int>{0, 3, 1}));
    // Sub-item 7 doesn't exist and is skipped without disturbing the entry before it. The frozen
    // column is missing from the result because its order array is empty.
    const int broken[] = {0, 7};
    EXPECT_EQ(DisplayOrder(columns, {}, broken), (std::vector<int>{1}));
}

TEST(ColumnMap, StretchingWidensTheNormalPartsLastColumn) {
    // With frozen columns the normal part's last column is its own last sub-item, not the count
    // of all visible columns less one.
    const std::vector<ColumnPlacement> frozen = {Frozen, Frozen, Normal, Normal, Hidden};
    // Four columns are visible, but only two of them are in the normal part, so its last sub-item
    // is 1 and not 3.
    EXPECT_EQ(StretchedSubItem(frozen), 1);
    const std::vector<ColumnPlacement> plain = {Normal, Normal, Normal};
    EXPECT_EQ(StretchedSubItem(plain), 2);
    const std::vector<ColumnPlacement> onlyFrozen = {Frozen};
    EXPECT_EQ(StretchedSubItem(onlyFrozen), -1);
    EXPECT_EQ(StretchedSubItem({}), -1);
}

// The hidden column yields no mark, so four columns give three entries, and marks[2] belongs to
// list index 3.
TEST(ColumnMap, OneHeaderCarriesTheSortMark) {
    const std::vector<ColumnPlacement> columns = {Frozen, Normal, Hidden, Normal};
    const auto marks = SortMarks(columns, 3, data::SortDescending);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_TRUE(marks[0].frozen);
    EXPECT_EQ(marks[0].mark, SortMark::None);
    EXPECT_FALSE(marks[1].frozen);
    EXPECT_EQ(marks[1].item, 0);
    EXPECT_EQ(marks[1].mark, SortMark::None);
    EXPECT_EQ(marks[2].item, 1);
    EXPECT_EQ(marks[2].mark, SortMark::Down);
    // The sort column may also be a frozen one; its mark is found by the same position count.
    EXPECT_EQ(SortMarks(columns, 0, data::SortAscending)[0].mark, SortMark::Up);
    for (const HeaderMark& mark : SortMarks(columns, 2, data::SortAscending))  // hidden
        EXPECT_EQ(mark.mark, SortMark::None);
}

// Each click feeds the order it produced into the next one, as a table would. Three clicks on
// column 1 give ascending, descending, ascending, and column 2 then starts ascending.
TEST(ColumnMap, HeaderClicksFlipTheSortedColumnAndStartOthersAscending) {
    data::SortOrder order = data::SortAscending;
    int sorted = 0;
    std::vector<data::SortOrder> seen;
    for (int column : {1, 1, 1, 2}) {
        order = OrderForHeaderClick(column, sorted, order);
        sorted = column;
        seen.push_back(order);
    }
    EXPECT_EQ(seen, (std::vector<data::SortOrder>{data::SortAscending, data::SortDescending,
                                                  data::SortAscending, data::SortAscending}));
}

}  // namespace
}  // namespace gui
