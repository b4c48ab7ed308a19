// Grid layout: the table and its placements, section sizes with spans, empty and greedy
// sections, placement in cells, hidden children, flags and minimum sizes.

#include "gui/layout/gridlayout.h"
#include "gui/layout/items_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

using testing::Fixed;
using testing::kNoMargins;

LayoutItem GrowableBothWays(int minWidth, int minHeight = 20) {
    LayoutItem item = Fixed(minWidth, minHeight);
    item.flags = GrowableHorz | GrowableVert;
    return item;
}

// A grid of children identified by their position in `items`.
struct Grid {
    GridCells cells;
    std::vector<GridItem> items;
    int keys[64] = {};

    std::size_t Place(LayoutItem item, int row, int column, int rowSpan = 1, int columnSpan = 1) {
        const std::size_t index = items.size();
        items.push_back({&keys[index], std::move(item)});
        EXPECT_TRUE(cells.SetRange(&keys[index], {column, row, columnSpan, rowSpan}).has_value());
        return index;
    }
    std::vector<int> Columns(int width, const Margins& margins = kNoMargins, int spacing = 0) {
        return GridSectionSizesForSpace(cells, items, Orientation::Horizontal, width, {}, margins,
                                        spacing);
    }
};

TEST(GridLayout, TableGrowsAndKeepsStretchFactors) {
    GridCells cells;
    EXPECT_EQ(cells.RowStretchFactor(-1), -1);
    EXPECT_EQ(cells.RowStretchFactor(7), 1);
    ASSERT_TRUE(cells.SetRowStretchFactor(1, 1).has_value());  // unchanged: nothing happens
    EXPECT_EQ(cells.Rows(), 0);

    int a = 0;
    ASSERT_TRUE(cells.SetRange(&a, {0, 0, 1, 2}).has_value());
    EXPECT_EQ(cells.Rows(), 2);
    auto changed = cells.SetRowStretchFactor(5, 2);
    ASSERT_TRUE(changed.has_value());
    EXPECT_TRUE(*changed);
    EXPECT_EQ(cells.Rows(), 6);
    for (int row : {2, 3, 4})
        EXPECT_EQ(cells.RowStretchFactor(row), 1);
    EXPECT_EQ(cells.RowStretchFactor(5), 2);
    EXPECT_EQ(cells.At(1, 0), &a);  // placements survive the growth

    auto message = [](const auto& result) {
        return result.has_value() ? std::string("no error") : result.error().Message();
    };
    EXPECT_EQ(message(cells.SetRowStretchFactor(-1, 2)), "row must be >= 0");
    EXPECT_EQ(message(cells.SetColumnStretchFactor(-1, 2)), "column must be >= 0");
    EXPECT_EQ(message(cells.SetColumnStretchFactor(0, 0)), "factor must be >= 1");
    EXPECT_EQ(message(cells.SetRange(&a, {-1, 0, 1, 1})), "range.X and range.Y must be >= 0");
    EXPECT_EQ(message(cells.SetRange(&a, {0, 0, 0, 1})),
              "range.Width and range.Height must be >= 1");
    EXPECT_EQ(cells.Range(&a), (Rectangle{0, 0, 1, 2}));  // failed calls changed nothing
}

TEST(GridLayout, OverlappingRangesAndRemoval) {
    GridCells cells;
    int a = 0, b = 0;
    ASSERT_TRUE(cells.SetRange(&a, {0, 0, 2, 1}).has_value());
    ASSERT_TRUE(cells.SetRange(&b, {1, 0, 1, 1}).has_value());
    EXPECT_EQ(cells.At(0, 0), &a);
    EXPECT_EQ(cells.At(0, 1), &b);                        // placed over last
    EXPECT_EQ(cells.Range(&a), (Rectangle{0, 0, 2, 1}));  // the other keeps its record

    // Moving a frees only the cells it still held.
    ASSERT_TRUE(cells.SetRange(&a, {0, 1, 1, 1}).has_value());
    EXPECT_EQ(cells.At(0, 0), nullptr);
    EXPECT_EQ(cells.At(0, 1), &b);
    EXPECT_EQ(cells.At(1, 0), &a);

    cells.Remove(&a);
    EXPECT_EQ(cells.At(1, 0), nullptr);
    EXPECT_FALSE(cells.Range(&a).has_value());
    EXPECT_EQ(cells.Placements().size(), 1u);
    EXPECT_EQ(cells.Rows(), 2);  // the table never shrinks
}

TEST(GridLayout, ColumnWidths) {
    LayoutItem greedyButton = GrowableBothWays(10);
    greedyButton.flags |= GreedyHorz;
    LayoutItem greedySpacer = GrowableBothWays(0);
    greedySpacer.flags |= GreedyHorz;
    greedySpacer.spacer = true;
    LayoutItem capped = GrowableBothWays(10);
    capped.maxSize = {80, 0};

    {  // A column holding a greedy button takes the extra width before a greedy spacer's.
        Grid g;
        g.Place(greedySpacer, 0, 0);
        g.Place(greedyButton, 0, 1);
        EXPECT_EQ(g.Columns(300), (std::vector<int>{0, 300}));
    }
    {  // Stretch factors 1 and 3.
        Grid g;
        g.Place(GrowableBothWays(0), 0, 0);
        g.Place(GrowableBothWays(0), 0, 1);
        ASSERT_TRUE(g.cells.SetColumnStretchFactor(1, 3).has_value());
        EXPECT_EQ(g.Columns(400), (std::vector<int>{100, 300}));
    }
    {  // No pixel lost: margins and spacing taken off, the rest fully shared.
        Grid g;
        for (int c = 0; c < 3; ++c)
            g.Place(GrowableBothWays(0), 0, c);
        EXPECT_EQ(g.Columns(100 + 18 + 12, {9, 9, 9, 9}, 6), (std::vector<int>{33, 33, 34}));
    }
    {  // A maximum caps its column; a non-growable child's hint caps it too.
        Grid g;
        g.Place(capped, 0, 0);
        g.Place(Fixed(40), 0, 1);
        g.Place(GrowableBothWays(0), 0, 2);
        EXPECT_EQ(g.Columns(300), (std::vector<int>{80, 40, 180}));
    }
    {  // An empty column gets no width and no spacing.
        Grid g;
        g.Place(GrowableBothWays(0), 0, 0);
        g.Place(GrowableBothWays(0), 0, 2);
        EXPECT_EQ(g.Columns(106, kNoMargins, 6), (std::vector<int>{50, 0, 50}));
    }
}

TEST(GridLayout, ShareThatASectionCannotTakeGoesToTheOthers) {
    {  // A label column narrower than the edit column after it still lets the edit fill.
        Grid g;
        g.Place(Fixed(50), 0, 0);
        g.Place(GrowableBothWays(100), 0, 1);
        EXPECT_EQ(g.Columns(300), (std::vector<int>{50, 250}));
    }
    {  // An empty column keeps no share of the width.
        Grid g;
        g.Place(GrowableBothWays(50), 0, 1);
        g.cells.EnsureSufficientSize(1, 3);
        EXPECT_EQ(g.Columns(300, kNoMargins, 6), (std::vector<int>{0, 300, 0}));
    }
}

TEST(GridLayout, SpanningChildCountsOnlyItsMaximum) {
    LayoutItem wide = GrowableBothWays(100);
    wide.flags |= GreedyHorz;
    {
        Grid g;
        g.Place(wide, 0, 0, 1, 2);
        g.Place(Fixed(30), 1, 0);
        g.Place(Fixed(40), 1, 1);
        // Neither column gets the wide minimum, but both may grow to its maximum.
        EXPECT_EQ(g.Columns(200), (std::vector<int>{95, 105}));
    }
    {
        Grid g;
        g.Place(wide, 0, 0, 1, 2);
        g.Place(Fixed(30), 1, 0);
        g.Place(Fixed(40), 1, 1);
        LayoutItem greedy = GrowableBothWays(10);
        greedy.flags |= GreedyHorz;
        g.Place(greedy, 1, 2);
        // Only the third column holds a greedy child of its own.
        EXPECT_EQ(g.Columns(200), (std::vector<int>{30, 40, 130}));
    }
}

TEST(GridLayout, PlacesChildrenInTheirCells) {
    Grid g;
    LayoutItem tall = Fixed(50, 20);
    tall.minSize.Height = 60;  // makes the first row 60 high
    const auto topLeft = g.Place(tall, 0, 0);
    LayoutItem centred = Fixed(50, 20);
    centred.alignment = AlignHCenterVCenter;
    const auto middle = g.Place(centred, 0, 1);
    LayoutItem farFar = Fixed(50, 20);
    farFar.alignment = AlignHFarVFar;
    const auto bottomRight = g.Place(farFar, 0, 2);
    const auto spanning = g.Place(GrowableBothWays(0, 0), 1, 0, 1, 3);
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(g.cells.SetColumnStretchFactor(c, 1).has_value());

    // Columns of 101 in 9 + 3 * 101 + 2 * 6 + 9; the first row 60 high, the second the rest.
    const auto result =
        GridLayoutItems(g.cells, g.items, AlignHVDefault, {333, 345}, {9, 9, 9, 9}, 6);
    ASSERT_EQ(result.size(), 4u);
    const int rowHeight = 60;
    EXPECT_EQ(result[topLeft].bounds, (Rectangle{9, 9, 50, 60}));
    EXPECT_EQ(result[middle].bounds,
              (Rectangle{9 + 107 + 25, 9 + (rowHeight - 20) / 2, 50, 20}));  // odd pixel right
    EXPECT_EQ(result[bottomRight].bounds, (Rectangle{9 + 214 + 51, 9 + rowHeight - 20, 50, 20}));
    EXPECT_EQ(result[spanning].bounds.Y, 9 + 60 + 6);
    EXPECT_EQ(result[spanning].bounds.X, 9);
    EXPECT_EQ(result[spanning].bounds.Width, 3 * 101 + 2 * 6);
    EXPECT_EQ(result[spanning].bounds.Y + result[spanning].bounds.Height, 345 - 9);
}

// A child whose minimum size is larger than its size hint keeps its minimum in its cell: a button
// asked to be 40 high stands 40 high, not at its hint of 22, as in a box or flow layout.
TEST(GridLayout, KeepsTheMinimumSizeInItsCell) {
    struct Case {
        const char* name;
        Size minSize, sizeHint, maxSize;
        LayoutFlags flags;
        Size want;
    };
    const Case cases[] = {
        {"taller minimum", {75, 40}, {75, 22}, {}, 0, {75, 40}},
        {"wider minimum", {120, 22}, {75, 22}, {}, 0, {120, 22}},
        {"hint above minimum", {60, 10}, {75, 22}, {}, 0, {75, 22}},
        {"maximum below the minimum", {75, 40}, {75, 22}, {0, 30}, 0, {75, 30}},
        {"growable across, taller minimum", {75, 40}, {75, 22}, {}, GrowableHorz, {200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        LayoutItem button;
        button.minSize = c.minSize;
        button.sizeHint = c.sizeHint;
        button.maxSize = c.maxSize;
        button.flags = c.flags;
        g.Place(button, 0, 0);
        const auto result =
            GridLayoutItems(g.cells, g.items, AlignHVDefault, {200, 100}, kNoMargins, 0);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].bounds, (Rectangle{0, 0, c.want.Width, c.want.Height}));
    }
}

TEST(GridLayout, EmptyFirstColumn) {
    Grid g;
    g.Place(Fixed(50), 0, 1);
    g.Place(Fixed(50), 1, 1);
    g.cells.EnsureSufficientSize(2, 2);
    const auto result =
        GridLayoutItems(g.cells, g.items, AlignHVDefault, {200, 200}, {9, 9, 9, 9}, 6);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].bounds.X, 9);  // the empty column takes no space
    EXPECT_EQ(result[1].bounds.X, 9);
    // Yet the minimum width counts a spacing before the second column.
    EXPECT_EQ(GridLayoutMinSizeForSize(g.cells, g.items, {200, 200}, {9, 9, 9, 9}, 6),
              (Size{18 + 6 + 50, 18 + 20 + 6 + 20}));
}

TEST(GridLayout, HiddenChildren) {
    Grid g;
    LayoutItem hidden = GrowableBothWays(50);
    hidden.visible = false;
    g.Place(hidden, 0, 0);
    g.Place(GrowableBothWays(50), 0, 1);
    auto result = GridLayoutItems(g.cells, g.items, AlignHVDefault, {200, 100}, kNoMargins, 6);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].index, 1u);
    EXPECT_EQ(result[0].bounds, (Rectangle{0, 0, 200, 100}));

    g.items[0].item.alwaysConsumeSpace = true;  // hidden but keeping its place
    result = GridLayoutItems(g.cells, g.items, AlignHVDefault, {206, 100}, kNoMargins, 6);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].bounds.X, 106);

    // A placed child without a record is not laid out.
    g.items.pop_back();
    result = GridLayoutItems(g.cells, g.items, AlignHVDefault, {206, 100}, kNoMargins, 6);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].bounds.Width, 206);
}

TEST(GridLayout, MinimumSize) {
    GridCells empty;
    EXPECT_EQ(GridLayoutMinSizeForSize(empty, {}, {300, 300}, {9, 9, 9, 9}, 6), (Size{0, 0}));

    Grid g;
    g.Place(Fixed(40, 30), 0, 0);
    g.Place(GrowableBothWays(100, 10), 0, 1, 2, 1);  // spans two rows: no row height of its own
    LayoutItem text = GrowableBothWays(20, 5);
    text.heightForWidth = [](int width) { return 2000 / width; };
    g.Place(text, 1, 0);
    // Column 0 is 40 wide at the minimum, but the text is asked at the width it gets in 318:
    // the second column takes 100 + 154 / 2, the first the other 117.
    EXPECT_EQ(GridLayoutMinSizeForSize(g.cells, g.items, {318, 0}, {9, 9, 9, 9}, 6),
              (Size{18 + 40 + 6 + 100, 18 + 30 + 6 + 2000 / 117}));
}

TEST(GridLayout, ReportsFlags) {
    LayoutItem greedyCapped;
    greedyCapped.flags = GreedyHorz | GreedyVert | GrowableHorz;
    greedyCapped.maxSize = {100, 0};
    LayoutItem localSpacer;
    localSpacer.spacer = true;
    localSpacer.greedyLocallyOnly = true;
    localSpacer.flags = GreedyHorz;
    LayoutItem hidden;
    hidden.visible = false;
    hidden.flags = ShrinkableHorz;
    EXPECT_EQ(GridLayoutFlags({}), 15);
    EXPECT_EQ(GridLayoutFlags(std::vector<LayoutItem>{greedyCapped, localSpacer, hidden}),
              GrowableHorz | GreedyVert);
}

}  // namespace
}  // namespace gui
