// Box layout: minimums, the three rounds of sharing, limits, alignment of the space left over,
// hidden children, flags and minimum sizes.

#include "gui/layout/boxlayout.h"
#include "gui/layout/items_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

using testing::Fixed;
using testing::kNoMargins;

LayoutItem Growable(int minWidth, int hintHeight = 20) {
    LayoutItem item;
    item.minSize = {minWidth, hintHeight};
    item.sizeHint = {minWidth, hintHeight};
    item.flags = GrowableHorz;
    return item;
}

std::vector<Rectangle> Bounds(const std::vector<ItemBounds>& items) {
    std::vector<Rectangle> rects;
    for (const ItemBounds& item : items)
        rects.push_back(item.bounds);
    return rects;
}

std::vector<int> Widths(const std::vector<ItemBounds>& items) {
    std::vector<int> widths;
    for (const ItemBounds& item : items)
        widths.push_back(item.bounds.Width);
    return widths;
}

TEST(BoxLayout, SharesExtraSpaceAfterMinimums) {
    // A (minimum 50) before B (minimum 100), both growable: each gets its minimum plus 175.
    const std::vector<LayoutItem> items = {Growable(50), Growable(100)};
    const auto result = BoxLayoutItems(items, Orientation::Horizontal, AlignHVDefault,
                                       {0, 0, 500, 40}, kNoMargins, 0);
    EXPECT_EQ(Bounds(result), (std::vector<Rectangle>{{0, 10, 225, 20}, {225, 10, 275, 20}}));
    EXPECT_EQ(result[0].index, 0u);
    EXPECT_EQ(result[1].index, 1u);
}

TEST(BoxLayout, DistributesByGroupStretchAndLimits) {
    LayoutItem greedy = Growable(10);
    greedy.flags |= GreedyHorz;
    LayoutItem cappedGreedy = Growable(20);
    cappedGreedy.flags |= GreedyHorz;
    cappedGreedy.maxSize = {80, 0};
    LayoutItem greedySpacer = Growable(0);
    greedySpacer.flags |= GreedyHorz;
    greedySpacer.spacer = true;
    LayoutItem stretch3 = Growable(0);
    stretch3.stretch = 3;
    LayoutItem stretch0 = Growable(0);
    stretch0.stretch = 0;  // counts as 1

    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        int space;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        {"one greedy item takes all extra space",
         {Growable(50), greedy, Growable(50)},
         300,
         {50, 200, 50}},
        {"greedy button grows to its maximum before the greedy spacer",
         {greedySpacer, cappedGreedy},
         300,
         {220, 80}},
        {"stretch factors 1 and 3", {Growable(0), stretch3}, 400, {100, 300}},
        {"stretch factor 0 counts as 1", {stretch0, Growable(0)}, 400, {200, 200}},
        {"no pixel lost to rounding", {Growable(0), Growable(0), Growable(0)}, 100, {33, 33, 34}},
        {"non-growable item stops at its size hint", {Fixed(60), Growable(10)}, 300, {60, 240}},
        {"growable item grows up to 32768", {Growable(10)}, 40000, {32768}},
        {"maximum size caps a growable item",
         {[] {
              LayoutItem item = Growable(10);
              item.maxSize = {90, 0};
              return item;
          }(),
          Fixed(10)},
         300,
         {90, 10}},
        {"minimums that do not fit",
         {Growable(100), Growable(100), Growable(100)},
         240,
         {100, 100, 100}},
    };
    for (const Case& c : cases) {
        const auto result = BoxLayoutItems(c.items, Orientation::Horizontal, AlignHVDefault,
                                           {0, 0, c.space, 20}, kNoMargins, 0);
        EXPECT_EQ(Widths(result), c.widths) << c.name;
    }
}

TEST(BoxLayout, ShareThatAnItemCannotTakeGoesToTheOthers) {
    // The larger minimum goes first; the items after it that stop at their maximum must not keep
    // a share of the extra space that nobody then takes.
    LayoutItem capped = Growable(0);
    capped.maxSize = {60, 0};
    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        {"capped item after a growable one", {Growable(100), capped}, {240, 60}},
        {"fixed label after a growable edit", {Growable(100), Fixed(50)}, {250, 50}},
        {"two growable items share around a fixed one",
         {Growable(100), Fixed(50), Growable(10)},
         {170, 50, 80}},
    };
    for (const Case& c : cases) {
        const auto result = BoxLayoutItems(c.items, Orientation::Horizontal, AlignHVDefault,
                                           {0, 0, 300, 20}, kNoMargins, 0);
        EXPECT_EQ(Widths(result), c.widths) << c.name;
    }
}

TEST(BoxLayout, SpreadsLeftoverByAlignment) {
    // Three items capped at 50 in 180 pixels leave 30 pixels over.
    struct Case {
        Alignment2D alignment;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {AlignHNearVCenter, {0, 60, 120}},    // gaps after each item
        {AlignHFarVCenter, {10, 70, 130}},    // gaps before each item
        {AlignHCenterVCenter, {5, 65, 125}},  // half gaps on both sides
        {AlignHVDefault, {5, 65, 125}},       // centred by default
    };
    for (const Case& c : cases) {
        const std::vector<LayoutItem> items = {Fixed(50), Fixed(50), Fixed(50)};
        const auto result = BoxLayoutItems(items, Orientation::Horizontal, c.alignment,
                                           {0, 0, 180, 20}, kNoMargins, 0);
        ASSERT_EQ(result.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(result[i].bounds.X, c.xs[i]) << int(c.alignment);
    }
    // An item's own alignment wins over the layout's.
    std::vector<LayoutItem> items = {Fixed(50), Fixed(50), Fixed(50)};
    items[0].alignment = AlignHFarVNear;
    const auto result = BoxLayoutItems(items, Orientation::Horizontal, AlignHNearVNear,
                                       {0, 0, 180, 20}, kNoMargins, 0);
    EXPECT_EQ(result[0].bounds.X, 10);  // far: the gap before
    EXPECT_EQ(result[1].bounds.X, 60);  // near: the gap after
    EXPECT_EQ(result[2].bounds.X, 120);
}

TEST(BoxLayout, OverlapsByEqualSharesWhenMinimumsDoNotFit) {
    const std::vector<LayoutItem> items = {Growable(100), Growable(100), Growable(100)};
    const auto result = BoxLayoutItems(items, Orientation::Horizontal, AlignHNearVNear,
                                       {0, 0, 240, 20}, kNoMargins, 0);
    EXPECT_EQ(result[0].bounds.X, 0);
    EXPECT_EQ(result[1].bounds.X, 80);
    EXPECT_EQ(result[2].bounds.X, 160);
}

TEST(BoxLayout, PlacesOnTheSecondaryAxis) {
    LayoutItem filling = Growable(10);
    filling.flags |= GrowableVert;
    const std::vector<LayoutItem> items = {filling, Fixed(10, 20), Fixed(10, 20), Fixed(10, 20)};
    std::vector<LayoutItem> aligned = items;
    aligned[2].alignment = AlignHNearVNear;
    aligned[3].alignment = AlignHNearVFar;
    const auto result = BoxLayoutItems(aligned, Orientation::Horizontal, AlignHVDefault,
                                       {100, 200, 100, 61}, {9, 9, 9, 9}, 6);
    // Inner height 43: the filling item takes it all, the others keep their hint of 20.
    EXPECT_EQ(result[0].bounds.Y, 209);
    EXPECT_EQ(result[0].bounds.Height, 43);
    EXPECT_EQ(result[1].bounds.Y, 209 + 11);  // centred, odd pixel below
    EXPECT_EQ(result[2].bounds.Y, 209);
    EXPECT_EQ(result[3].bounds.Y, 209 + 23);
    EXPECT_EQ(result[0].bounds.X, 109);  // left margin
}

// A child whose minimum size is larger than its size hint across the layout keeps its minimum
// there: a button asked to be 40 high stands 40 high in a row, not at its hint of 22. A maximum
// holds there as along the layout for a child that keeps its hint: a 16 x 16 image button without
// its picture (a hint of 100) stands 16 high, not 100. One that fills the row takes all of it,
// as the settings' groups do, whose contents would otherwise be cut.
TEST(BoxLayout, KeepsTheMinimumAndMaximumSizeOnTheSecondaryAxis) {
    struct Case {
        const char* name;
        Orientation orientation;
        Size minSize, sizeHint;
        Size want;
        Size maxSize = {};
        LayoutFlags flags = 0;
    };
    const Case cases[] = {
        {"row, taller minimum", Orientation::Horizontal, {75, 40}, {75, 22}, {75, 40}},
        {"row, hint above minimum", Orientation::Horizontal, {75, 10}, {75, 22}, {75, 22}},
        {"column, wider minimum", Orientation::Vertical, {120, 22}, {75, 22}, {120, 22}},
        {"row, hint above maximum",
         Orientation::Horizontal,
         {16, 16},
         {100, 100},
         {16, 16},
         {16, 16}},
        {"row, filling the row past its maximum",
         Orientation::Horizontal,
         {16, 16},
         {100, 100},
         {16, 22},
         {16, 16},
         GrowableVert},
        {"row, no maximum", Orientation::Horizontal, {16, 16}, {100, 100}, {75, 100}},
        {"column, hint above maximum",
         Orientation::Vertical,
         {16, 16},
         {100, 100},
         {16, 16},
         {16, 16}},
        {"column, filling the column past its maximum",
         Orientation::Vertical,
         {16, 16},
         {100, 100},
         {75, 16},
         {16, 16},
         GrowableHorz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutItem button;
        button.minSize = c.minSize;
        button.sizeHint = c.sizeHint;
        button.maxSize = c.maxSize;
        button.flags = c.flags;
        const std::vector<LayoutItem> items = {button};
        const auto result =
            BoxLayoutItems(items, c.orientation, AlignHNearVNear, {0, 0, 75, 22}, kNoMargins, 0);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].bounds.Width, c.want.Width);
        EXPECT_EQ(result[0].bounds.Height, c.want.Height);
    }
}

TEST(BoxLayout, VerticalLayoutUsesHeightForTheInnerWidth) {
    LayoutItem label;
    label.minSize = {10, 5};
    label.sizeHint = {10, 5};
    label.flags = GrowableHorz;
    int askedWidth = -1;
    label.heightForWidth = [&](int width) {
        askedWidth = width;
        return 1000 / width;
    };
    const std::vector<LayoutItem> items = {label, Fixed(30, 40)};
    const auto result = BoxLayoutItems(items, Orientation::Vertical, AlignHNearVNear,
                                       {0, 0, 118, 200}, {9, 9, 9, 9}, 6);
    EXPECT_EQ(askedWidth, 100);
    EXPECT_EQ(result[0].bounds, (Rectangle{9, 9, 100, 10}));
    // Near alignment: the 126 pixels left over show as a 63-pixel gap after each item.
    EXPECT_EQ(result[1].bounds, (Rectangle{9, 9 + 10 + 63 + 6, 30, 40}));
}

TEST(BoxLayout, SelectsItemsThatTakePart) {
    LayoutItem hidden = Fixed(50);
    hidden.visible = false;
    LayoutItem keepsSpace = Fixed(50);
    keepsSpace.visible = false;
    keepsSpace.alwaysConsumeSpace = true;
    LayoutItem empty;  // no size hint, no flags
    LayoutItem hiddenSpacer = Growable(0);
    hiddenSpacer.visible = false;
    hiddenSpacer.spacer = true;
    const std::vector<LayoutItem> items = {hidden, keepsSpace, empty, hiddenSpacer, Fixed(50)};
    const auto result = BoxLayoutItems(items, Orientation::Horizontal, AlignHNearVNear,
                                       {0, 0, 200, 20}, kNoMargins, 0);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].index, 1u);
    EXPECT_EQ(result[1].index, 3u);
    EXPECT_EQ(result[2].index, 4u);
    EXPECT_EQ(Widths(result), (std::vector<int>{50, 100, 50}));
    EXPECT_TRUE(
        BoxLayoutItems({}, Orientation::Vertical, AlignHVDefault, {0, 0, 10, 10}, kNoMargins, 6)
            .empty());
}

TEST(BoxLayout, ReportsFlags) {
    LayoutItem both;
    both.flags = ShrinkableHorz | ShrinkableVert;
    LayoutItem horzOnly;
    horzOnly.flags = ShrinkableHorz | GreedyVert;
    LayoutItem hidden = both;
    hidden.visible = false;
    LayoutItem handle;
    handle.splitterHandle = true;
    handle.flags = GreedyHorz;
    LayoutItem localSpacer;
    localSpacer.spacer = true;
    localSpacer.greedyLocallyOnly = true;
    localSpacer.flags = GreedyHorz | GrowableHorz;

    EXPECT_EQ(BoxLayoutFlags(Orientation::Horizontal, {}), 15);
    EXPECT_EQ(BoxLayoutFlags(Orientation::Horizontal, std::vector<LayoutItem>{hidden}),
              GrowableHorz);
    EXPECT_EQ(BoxLayoutFlags(Orientation::Vertical, std::vector<LayoutItem>{hidden, handle}),
              GrowableVert);
    EXPECT_EQ(BoxLayoutFlags(Orientation::Horizontal,
                             std::vector<LayoutItem>{both, horzOnly, localSpacer}),
              ShrinkableHorz | GrowableHorz | GreedyVert);
    EXPECT_EQ(BoxLayoutFlags(Orientation::Vertical, std::vector<LayoutItem>{both, horzOnly}),
              ShrinkableHorz | ShrinkableVert | GrowableVert | GreedyVert);
}

TEST(BoxLayout, MinimumSizeForSize) {
    const std::vector<LayoutItem> row = {Fixed(50, 20), Fixed(100, 30)};
    EXPECT_EQ(BoxLayoutMinSizeForSize(row, Orientation::Horizontal, AlignHVDefault, {500, 100},
                                      {9, 9, 9, 9}, 6),
              (Size{18 + 150 + 6, 18 + 30}));
    EXPECT_EQ(BoxLayoutMinSizeForSize(row, Orientation::Vertical, AlignHVDefault, {500, 100},
                                      {9, 9, 9, 9}, 6),
              (Size{18 + 100, 18 + 50 + 6}));

    // A wrapping label is asked for its height at the width it would get.
    LayoutItem label;
    label.minSize = {10, 5};
    label.sizeHint = {10, 5};
    label.flags = GrowableHorz;
    label.heightForWidth = [](int width) { return 3000 / width; };
    EXPECT_EQ(BoxLayoutMinSizeForSize(std::vector<LayoutItem>{label}, Orientation::Vertical,
                                      AlignHVDefault, {318, 0}, {9, 9, 9, 9}, 6),
              (Size{18 + 10, 18 + 10}));

    // No items: the two margins less one spacing along the orientation.
    EXPECT_EQ(BoxLayoutMinSizeForSize({}, Orientation::Horizontal, AlignHVDefault, {100, 100},
                                      {9, 9, 9, 9}, 6),
              (Size{12, 18}));
}

TEST(BoxLayout, MinimumSizeIsNeverNegative) {
    // An empty row without margins used to report minus one spacing, shrinking its parent.
    EXPECT_EQ(BoxLayoutMinSizeForSize({}, Orientation::Horizontal, AlignHVDefault, {100, 100},
                                      kNoMargins, 6),
              (Size{0, 0}));
    LayoutItem hidden = Fixed(40);
    hidden.visible = false;
    EXPECT_EQ(BoxLayoutMinSizeForSize(std::vector<LayoutItem>{hidden}, Orientation::Vertical,
                                      AlignHVDefault, {100, 100}, kNoMargins, 6),
              (Size{0, 0}));
}

}  // namespace
}  // namespace gui
