// Placement of described children: automatic grid filling, explicit cells, spans, stretch
// factors, and the default margins and spacing of described layouts.

#include "gui/layout/placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// The cursor comes in by value, so each case starts from its own, while PlaceInGrid takes the
// local copy by reference and carries its moves from child to child.
std::vector<GridCell> Place(GridCursor cursor, const std::vector<CellRequest>& children) {
    std::vector<GridCell> cells;
    for (const auto& child : children)
        cells.push_back(PlaceInGrid(child, cursor));
    return cells;
}

struct GridCase {
    const char* name;
    int rows, columns;
    std::vector<CellRequest> children;
    // GridCell lists column before row, unlike CellRequest: {1, 3} is column 1, row 3.
    std::vector<GridCell> want;
};

TEST(Placement, GridCells) {
    const std::vector<GridCase> cases = {
        {"columns 2, five children",
         0,
         2,
         {{}, {}, {}, {}, {}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"columns 3, column spans 2, 2, 1",
         0,
         3,
         {{.columnSpan = 2}, {.columnSpan = 2}, {.columnSpan = 1}},
         {{0, 0, 2, 1}, {0, 1, 2, 1}, {2, 1, 1, 1}}},
        {"rows 2, three children", 2, 0, {{}, {}, {}}, {{0, 0}, {0, 1}, {1, 0}}},
        {"rows 3, row spans 2, 2",
         3,
         0,
         {{.rowSpan = 2}, {.rowSpan = 2}},
         {{0, 0, 1, 2}, {1, 0, 1, 2}}},
        {"explicit cell keeps its place and the cursor",
         0,
         2,
         {{}, {.row = 3, .column = 1}, {}},
         {{0, 0}, {1, 3}, {1, 0}}},
        {"no automatic mode: cells as described, spans at least 1",
         0,
         0,
         {{.row = 1, .column = 2, .rowSpan = -1, .columnSpan = 3}, {}},
         {{2, 1, 3, 1}, {0, 0, 1, 1}}},
    };
    for (const auto& c : cases) {
        // Only the grid mode is set; the cursor itself starts at row 0, column 0 in each case.
        EXPECT_EQ(Place({.rows = c.rows, .columns = c.columns}, c.children), c.want) << c.name;
    }
}

TEST(Placement, ContainerWithGridMovesCursorByItsSpans) {
    GridCursor cursor{.columns = 3};
    GridCell container = PlaceInGrid({}, cursor);
    // Saved after the container took its cell, so col is already 1 and the container's column span
    // is about to be counted a second time.
    GridCursor saved = cursor;
    cursor = {.columns = 2};  // the container's own grid
    (void)PlaceInGrid({}, cursor);
    // Brings back columns 3 and moves the saved cursor on by 1 in both directions, from col 1, row
    // 0 to col 2, row 1; what the inner grid did to the cursor is dropped.
    AdvancePastGridContainer(cursor, saved, container.rowSpan, container.columnSpan);
    EXPECT_EQ(cursor.columns, 3);
    EXPECT_EQ(cursor.col, 2);  // one more column span left free behind the container
    EXPECT_EQ(cursor.row, 1);  // and the row cursor down by its row span
    // The last column still has room, as 2 + 1 is not above 3, so there is no wrap.
    EXPECT_EQ(PlaceInGrid({}, cursor), (GridCell{2, 1, 1, 1}));
}

TEST(Placement, StretchFactorAtLeastOne) {
    EXPECT_EQ(StretchFactorOf({.stretchFactor = 0}), 1);
    EXPECT_EQ(StretchFactorOf({.stretchFactor = -2}), 1);
    EXPECT_EQ(StretchFactorOf({.stretchFactor = 3}), 3);
}

TEST(Placement, LayoutSpacingDefaults) {
    struct Case {
        const char* name;
        LayoutSpacingRequest request;
        LayoutSpacing want;
    };
    // The third case shows that a single side is enough to keep the zeros of the others, the
    // second that a zero flag turns 0 into a real value.
    const std::vector<Case> cases = {
        {"no fields", {}, {{9, 9, 9, 9}, 6}},
        {"both zero flags", {.marginsZero = true, .spacingZero = true}, {{0, 0, 0, 0}, 0}},
        {"only left margin", {.margins = {4, 0, 0, 0}}, {{4, 0, 0, 0}, 6}},
        {"spacing given", {.spacing = 2}, {{9, 9, 9, 9}, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveLayoutSpacing(c.request), c.want) << c.name;
}

TEST(Placement, GridRowsAndColumnsExclusive) {
    EXPECT_TRUE(CheckGridRowsColumns(2, 0));
    EXPECT_TRUE(CheckGridRowsColumns(0, 0));
    // Both counts are above 0, the one combination that is refused; 0 and 0 passes as a grid
    // without automatic placement.
    auto both = CheckGridRowsColumns(2, 3);
    // Ends the test here on an unexpected success, since there would be no error to read the
    // message from.
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error().Message(), "only one of Rows and Columns may be > 0");
}

}  // namespace
}  // namespace gui
