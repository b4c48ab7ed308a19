// The fill column's width: the columns in view end at the table's edge.

#include "gui/itemviews/core/columnfit.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

TEST(ColumnFit, TheFillColumnTakesWhatTheWholeColumnsInViewLeave) {
    // A file table: Name (the fill column, floor 100), Type 50, Size 80, Date, Label, Description.
    const std::vector<int> files = {200, 50, 80, 100, 100, 100};
    struct Case {
        int available;
        int name;
    };
    const Case cases[] = {
        {1000, 570},  // every column fits: the name column is widened to the edge
        {630, 200},   // exactly the columns' widths
        {529, 199},   // Description no longer fits beside the name's floor: beyond the edge
        {319, 189},   // the default pane beside a vertical scroll bar: Name, Type and Size in view
        {230, 100},   // Type and Size beside the name's floor, exactly
        {229, 179},   // Size no longer fits
        {149, 149},   // only the name column in view
        {60, 100},    // too narrow even for the floor
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillColumnWidth(files, 0, 100, c.available), c.name) << c.available;
}

TEST(ColumnFit, TheFillColumnMovedAmongTheOthersStillEndsTheViewAtTheEdge) {
    // Type and Size dragged before the name: they count as columns in view too.
    const std::vector<int> moved = {50, 80, 200, 100, 100, 100};
    EXPECT_EQ(FillColumnWidth(moved, 2, 100, 319), 189);
    // A column before the name that does not fit leaves the name out of view, as it was.
    const std::vector<int> wideFirst = {300, 80, 200};
    EXPECT_EQ(FillColumnWidth(wideFirst, 2, 100, 319), 200);
    // The last column as the fill column is the common stretched last column.
    const std::vector<int> last = {120, 400};
    EXPECT_EQ(FillColumnWidth(last, 1, 50, 600), 480);
}

TEST(ColumnFit, NothingToFillLeavesTheWidthAsItIs) {
    const std::vector<int> widths = {200, 50};
    EXPECT_EQ(FillColumnWidth(widths, 0, 100, 0), 200);  // not laid out yet
    EXPECT_EQ(FillColumnWidth(widths, 2, 100, 500), 0);
    EXPECT_EQ(FillColumnWidth(widths, -1, 100, 500), 0);
    EXPECT_EQ(FillColumnWidth({}, 0, 100, 500), 0);
}

}  // namespace
}  // namespace gui
