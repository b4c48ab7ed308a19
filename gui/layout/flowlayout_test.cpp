// Flow layout: wrapping into rows, rows laid out as boxes, row heights and minimum sizes.

#include "gui/layout/flowlayout.h"
#include "gui/layout/items_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

using testing::Fixed;

constexpr Margins kMargins{9, 9, 9, 9};

std::vector<std::vector<std::size_t>> RowItems(const std::vector<FlowRow>& rows) {
    std::vector<std::vector<std::size_t>> items;
    for (const FlowRow& row : rows)
        items.push_back(row.items);
    return items;
}

TEST(FlowLayout, WrapsRowsAtTheWidth) {
    using Rows = std::vector<std::vector<std::size_t>>;
    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        int width;
        Rows rows;
    };
    const std::vector<Case> cases = {
        // 100 + 6 + 100 = 206 of 300, then 94 left, less than 106.
        {"three of 100 at 318", {Fixed(100), Fixed(100), Fixed(100)}, 318, Rows{{0, 1}, {2}}},
        {"all fit", {Fixed(100), Fixed(100), Fixed(88)}, 318, Rows{{0, 1, 2}}},
        {"a wide child stands alone", {Fixed(50), Fixed(400), Fixed(50)}, 318, Rows{{0}, {1}, {2}}},
        {"a wide first child", {Fixed(400), Fixed(50), Fixed(50)}, 318, Rows{{0}, {1, 2}}},
        {"no children", {}, 318, Rows{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowItems(FlowRowsForWidth(c.items, c.width, kMargins, 6)), c.rows) << c.name;
    }
}

TEST(FlowLayout, RowsKeepTheirSpaceAndHeight) {
    std::vector<LayoutItem> items = {Fixed(100, 20), Fixed(100, 30), Fixed(100, 25)};
    LayoutItem hidden = Fixed(10);
    hidden.visible = false;
    items.insert(items.begin() + 1, hidden);
    const auto rows = FlowRowsForWidth(items, 318, kMargins, 6);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].items, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(rows[0].spaceLeft, 94);
    EXPECT_EQ(rows[0].minHeight, 30 + 9);  // the top margin belongs to the first row
    EXPECT_EQ(rows[1].minHeight, 25 + 9);  // the bottom margin to the last

    const auto single = FlowRowsForWidth(std::vector<LayoutItem>{Fixed(10, 20)}, 318, kMargins, 6);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].minHeight, 20 + 18);
}

TEST(FlowLayout, LaysOutRowsAsBoxes) {
    const std::vector<LayoutItem> items = {Fixed(100), Fixed(100), Fixed(100)};
    const auto result = FlowLayoutItems(items, AlignHNearVNear, {0, 0, 318, 200}, kMargins, 6);
    ASSERT_EQ(result.size(), 3u);
    // First row: 94 pixels over, 47 after each child.
    EXPECT_EQ(result[0].bounds, (Rectangle{9, 9, 100, 20}));
    EXPECT_EQ(result[1].bounds, (Rectangle{9 + 100 + 47 + 6, 9, 100, 20}));
    // The second row starts below the first row's top margin, content and one spacing.
    EXPECT_EQ(result[2].bounds, (Rectangle{9, 9 + 20 + 6, 100, 20}));
}

TEST(FlowLayout, GreedyChildrenShareTheRow) {
    LayoutItem greedy = Fixed(50);
    greedy.flags = GrowableHorz | GreedyHorz;
    const std::vector<LayoutItem> items = {greedy, Fixed(50), greedy};
    const auto result = FlowLayoutItems(items, AlignHVDefault, {0, 0, 318, 100}, kMargins, 6);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].bounds.Width + result[1].bounds.Width + result[2].bounds.Width, 300 - 12);
    EXPECT_EQ(result[1].bounds.Width, 50);
    EXPECT_EQ(result[2].bounds.X + result[2].bounds.Width, 309);

    // Children that cannot grow: half gaps on both sides of each with the default alignment.
    const std::vector<LayoutItem> fixed = {Fixed(100), Fixed(100)};
    const auto centred = FlowLayoutItems(fixed, AlignHVDefault, {0, 0, 318, 100}, kMargins, 6);
    EXPECT_EQ(centred[0].bounds.X, 9 + 23);  // 94 over: half gaps of 23
    EXPECT_EQ(centred[1].bounds.X, 9 + 46 + 100 + 6 + 23);
}

TEST(FlowLayout, RowHeightFollowsHeightForWidth) {
    LayoutItem text = Fixed(50, 10);
    text.flags = GrowableHorz | GrowableVert;
    text.heightForWidth = [](int width) { return 6000 / width; };
    const std::vector<LayoutItem> items = {text};
    const auto result = FlowLayoutItems(items, AlignHVDefault, {0, 0, 318, 500}, kMargins, 6);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].bounds.Width, 300);
    EXPECT_EQ(result[0].bounds.Height, 20);  // 6000 / 300
    EXPECT_EQ(FlowLayoutMinSizeForSize(items, AlignHVDefault, {318, 0}, kMargins, 6),
              (Size{50 + 18, 20 + 18}));
}

TEST(FlowLayout, MinimumSizeForWidth) {
    const std::vector<LayoutItem> items = {Fixed(100, 20), Fixed(100, 30), Fixed(100, 25)};
    // Rows {0, 1} and {2}: widest row 206, heights 30 and 25 with one spacing.
    EXPECT_EQ(FlowLayoutMinSizeForSize(items, AlignHVDefault, {318, 999}, kMargins, 6),
              (Size{206 + 18, 30 + 25 + 6 + 18}));
    EXPECT_EQ(FlowLayoutMinSizeForSize({}, AlignHVDefault, {318, 0}, kMargins, 6), (Size{18, 12}));
    // Never negative, even without margins.
    EXPECT_EQ(FlowLayoutMinSizeForSize({}, AlignHVDefault, {318, 0}, {}, 6), (Size{0, 0}));
}

TEST(FlowLayout, FlagsAreAlwaysEverything) {
    EXPECT_EQ(FlowLayoutFlags, 63);
}

}  // namespace
}  // namespace gui
