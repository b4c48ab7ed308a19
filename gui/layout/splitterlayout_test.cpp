// Splitter layout: resets, the pixel hand-out on growing and shrinking, fixed panes, handles,
// placement, minimum size, dragging limits and the saved pane sizes.

#include "gui/layout/splitterlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// Panes with their kept items, as a splitter holds them.
struct Panes {
    std::vector<SplitterItem> items;
    std::vector<SplitterPane> panes;

    explicit Panes(int count, int minExtent = 0) : items(count), panes(count) {
        for (int i = 0; i < count; ++i) {
            panes[i].item = &items[i];
            panes[i].minSize = {minExtent, 10};
        }
    }
    std::vector<int> Sizes() const {
        std::vector<int> sizes;
        for (const SplitterItem& item : items)
            sizes.push_back(item.size);
        return sizes;
    }
    int Distribute(int difference) {
        return SplitterDistribute(panes, Orientation::Horizontal, difference);
    }
};

TEST(SplitterLayout, ResetSharesByStretchFactor) {
    Panes p(2);
    p.items[1].stretchFactor = 3;
    SplitterReset(p.panes, Orientation::Horizontal, 400);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{100, 300}));
}

TEST(SplitterLayout, ResetHonoursExplicitSizesAndMinimums) {
    struct Case {
        const char* name;
        std::vector<int> explicitSizes, mins;
        int space;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        {"explicit size wins", {250, 0}, {0, 0}, 400, {250, 200}},
        {"raised to the minimum when all fit", {0, 0}, {300, 0}, 400, {300, 200}},
        {"left below the minimum when they do not fit", {0, 0}, {300, 300}, 400, {200, 200}},
    };
    for (const Case& c : cases) {
        Panes p(2);
        for (int i = 0; i < 2; ++i) {
            p.items[i].explicitSize = c.explicitSizes[i];
            p.panes[i].minSize.Width = c.mins[i];
            p.items[i].growth = 7;
        }
        SplitterReset(p.panes, Orientation::Horizontal, c.space);
        EXPECT_EQ(p.Sizes(), c.sizes) << c.name;
        EXPECT_EQ(p.items[0].growth, 0) << c.name;
    }
}

TEST(SplitterLayout, PaneThatCannotGrowKeepsItsMinimum) {
    Panes p(2, 50);
    p.panes[0].growable = false;
    SplitterReset(p.panes, Orientation::Horizontal, 400);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{50, 200}));
    EXPECT_TRUE(p.items[0].keepSize);
    EXPECT_EQ(p.Distribute(150), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{50, 350}));
    EXPECT_EQ(p.Distribute(-100), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{50, 250}));
}

TEST(SplitterLayout, GrowthGoesToThePaneThatGrewLeast) {
    Panes p(2);
    SplitterReset(p.panes, Orientation::Horizontal, 200);
    EXPECT_EQ(p.Distribute(1), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{101, 100}));
    EXPECT_EQ(p.Distribute(1), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{101, 101}));
    EXPECT_EQ(p.Distribute(8), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{105, 105}));
    EXPECT_EQ(p.items[0].growth, 5);
    EXPECT_EQ(p.items[1].growth, 5);
    // Shrinking takes back first from the pane that has grown most.
    p.items[1].growth = 6;
    EXPECT_EQ(p.Distribute(-1), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{105, 104}));
}

TEST(SplitterLayout, GrowthFollowsStretchFactors) {
    Panes p(2);
    p.items[1].stretchFactor = 3;
    SplitterReset(p.panes, Orientation::Horizontal, 400);
    EXPECT_EQ(p.Distribute(40), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{110, 330}));
}

TEST(SplitterLayout, DistributionStopsAtALimit) {
    Panes p(2, 95);
    SplitterReset(p.panes, Orientation::Horizontal, 200);
    p.panes[0].maxExtent = 100;
    p.items[0].size = 100;
    // The first pane in line is at its maximum: the rest is left over, though the other could grow.
    EXPECT_EQ(p.Distribute(10), 10);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{100, 100}));
    // Shrinking stops at the minimum.
    EXPECT_EQ(p.Distribute(-20), -10);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{95, 95}));
}

TEST(SplitterLayout, FixedPanesKeepTheirSize) {
    Panes p(3);
    SplitterReset(p.panes, Orientation::Horizontal, 300);
    p.items[0].fixed = true;
    EXPECT_EQ(p.Distribute(20), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{100, 110, 110}));
    // With every visible pane fixed they all take part again.
    p.items[1].fixed = p.items[2].fixed = true;
    EXPECT_EQ(p.Distribute(1), 0);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{101, 110, 110}));
    // A hidden pane does not count as not fixed.
    p.items[2].fixed = false;
    p.panes[2].visible = false;
    EXPECT_FALSE(SplitterHasNonFixedPanes(p.panes));
}

TEST(SplitterLayout, SinglePaneIsNotDistributed) {
    Panes p(1);
    SplitterReset(p.panes, Orientation::Horizontal, 300);
    EXPECT_EQ(p.Distribute(50), 50);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{300}));
}

TEST(SplitterLayout, HandlesShowOnlyBetweenVisiblePanes) {
    using Shown = std::vector<bool>;
    struct Case {
        std::vector<bool> visible;
        Shown handles;
    };
    const Case cases[] = {
        {{true, true, true}, Shown{true, true}},
        {{false, true, true}, Shown{false, true}},  // the first pane hides the handle after it
        {{true, false, true}, Shown{false, true}},
        {{true, true, false}, Shown{true, false}},
        {{false, false, false}, Shown{false, false}},
        // No handle is left at an edge or doubled when neighbours come and go.
        {{false, false, true}, Shown{false, false}},
        {{true, false, false}, Shown{false, false}},
        {{true, false, false, true}, Shown{false, false, true}},
    };
    for (const Case& c : cases) {
        Panes p(static_cast<int>(c.visible.size()));
        for (std::size_t i = 0; i < c.visible.size(); ++i)
            p.panes[i].visible = c.visible[i];
        EXPECT_EQ(SplitterHandleVisibility(p.panes), c.handles);
    }
    EXPECT_TRUE(SplitterHandleVisibility({}).empty());
}

TEST(SplitterLayout, ArrangesPanesAndHandles) {
    Panes p(2);
    p.items[1].stretchFactor = 3;
    const Size client{409, 60};
    const Margins margins{2, 3, 2, 3};
    const int space = SplitterSpaceForPanes(Orientation::Horizontal, client, margins, 5, 1);
    EXPECT_EQ(space, 400);
    SplitterReset(p.panes, Orientation::Horizontal, space);
    auto bounds = SplitterArrange(p.panes, Orientation::Horizontal, client, margins, 5);
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0], (Rectangle{2, 3, 100, 54}));
    EXPECT_EQ(bounds[1], (Rectangle{102, 3, 5, 54}));
    EXPECT_EQ(bounds[2], (Rectangle{107, 3, 300, 54}));

    // Growing the window by 10 shares the pixels by the stretch factors, one at a time.
    bounds = SplitterArrange(p.panes, Orientation::Horizontal, {419, 60}, margins, 5);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{103, 307}));
    EXPECT_EQ(bounds[2]->X + bounds[2]->Width, 417);

    // A hidden pane and its handle take no space; an empty client area places nothing.
    p.panes[0].visible = false;
    bounds = SplitterArrange(p.panes, Orientation::Vertical, {60, 400}, {}, 5);
    EXPECT_FALSE(bounds[0].has_value());
    EXPECT_FALSE(bounds[1].has_value());
    EXPECT_EQ(bounds[2], (Rectangle{0, 0, 60, 400}));
    const std::vector<int> before = p.Sizes();
    bounds = SplitterArrange(p.panes, Orientation::Vertical, {0, 0}, {}, 5);
    EXPECT_FALSE(bounds[2].has_value());
    EXPECT_EQ(p.Sizes(), before);
}

// Regression: a pane whose smallest size grew after the sizes were shared (its contents came
// later, or it was hidden then) stayed below it, and its contents lay over each other. It takes
// its smallest size back from the others, which keep theirs.
TEST(SplitterLayout, APaneBelowItsMinimumTakesItBackFromTheOthers) {
    Panes p(3);
    for (SplitterPane& pane : p.panes)
        pane.minSize = {10, 100};
    p.items[0].size = 40;
    p.items[1].size = 300;
    p.items[2].size = 260;
    const auto bounds = SplitterArrange(p.panes, Orientation::Vertical, {80, 610}, {}, 5);
    const std::vector<int> sizes = p.Sizes();
    EXPECT_EQ(sizes[0], 100);
    EXPECT_GE(sizes[1], 100);
    EXPECT_GE(sizes[2], 100);
    EXPECT_EQ(sizes[0] + sizes[1] + sizes[2], 600);
    ASSERT_EQ(bounds.size(), 5u);
    EXPECT_EQ(bounds[4]->Y + bounds[4]->Height, 610);
}

TEST(SplitterLayout, NoPixelLostAfterReset) {
    Panes p(3);
    SplitterReset(p.panes, Orientation::Horizontal, 100);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{33, 33, 33}));
    const auto bounds = SplitterArrange(p.panes, Orientation::Horizontal, {110, 20}, {}, 5);
    EXPECT_EQ(p.Sizes(), (std::vector<int>{34, 33, 33}));
    EXPECT_EQ(bounds[4]->X + bounds[4]->Width, 110);
}

TEST(SplitterLayout, MinimumSize) {
    Panes p(3);
    p.panes[0].minSize = {50, 20};
    p.panes[1].minSize = {60, 40};
    p.panes[2].minSize = {70, 30};
    const Margins margins{1, 2, 3, 4};
    EXPECT_EQ(SplitterMinSize(p.panes, Orientation::Horizontal, margins, 5),
              (Size{4 + 50 + 5 + 60 + 5 + 70, 6 + 40}));
    EXPECT_EQ(SplitterMinSize(p.panes, Orientation::Vertical, margins, 5),
              (Size{4 + 70, 6 + 20 + 5 + 40 + 5 + 30}));
    // A fixed pane counts its current extent while another is not fixed; hidden panes nothing.
    p.items[1].fixed = true;
    p.panes[1].currentExtent = 120;
    p.panes[2].visible = false;
    EXPECT_EQ(SplitterMinSize(p.panes, Orientation::Horizontal, margins, 5),
              (Size{4 + 50 + 5 + 120, 6 + 20}));
}

TEST(SplitterLayout, DraggingStopsAtMinimums) {
    // prev from 0 (minimum 50), next ending at 400 (minimum 80), handle 5 wide.
    EXPECT_EQ(SplitterDragPosition(20, 0, 50, 400, 80, 5), 50);
    EXPECT_EQ(SplitterDragPosition(200, 0, 50, 400, 80, 5), 200);
    EXPECT_EQ(SplitterDragPosition(390, 0, 50, 400, 80, 5), 315);
}

TEST(SplitterLayout, SavedState) {
    const std::vector<int> sizes = {200, 150, 310};
    EXPECT_EQ(FormatSplitterState(sizes), "200 150 310");
    SplitterItem item;
    EXPECT_EQ(SavedPaneSize(item, 123), 123);
    item.explicitSize = 99;
    EXPECT_EQ(SavedPaneSize(item, 123), 99);

    using Sizes = std::optional<std::vector<int>>;
    struct Case {
        const char* text;
        int panes;
        Sizes sizes;
    };
    const std::vector<Case> cases = {
        {"200 0.5", 2, std::vector<int>{200, 200}},  // pixels, then half of the 400 pixels
        {"200 150 310", 3, std::vector<int>{200, 150, 310}},
        {"+12 0.25", 2, std::vector<int>{12, 100}},
        {"", 2, std::vector<int>{}},       // nothing saved: nothing restored
        {"200 150 310", 2, std::nullopt},  // wrong count: ignored
        {"200  150", 2, std::nullopt},     // two blanks make an empty part
        // Sizes stay within what a layout hands out.
        {"-5 40000", 2, std::vector<int>{0, 32768}},
        {"1e9 99999999999999999999", 2, std::vector<int>{32768, 32768}},
    };
    for (const Case& c : cases) {
        auto parsed = ParseSplitterState(c.text, c.panes, 400);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.sizes) << c.text;
    }
    for (const char* text : {"200 abc", "200 nan", "inf 1", "200 0.5x", "200 -"}) {
        auto parsed = ParseSplitterState(text, 2, 400);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_NE(parsed.error().Message().find("invalid pane size"), std::string::npos);
    }
}

}  // namespace
}  // namespace gui
