/*
 * Runs the grid layout on a real form and checks the resulting bounds, the minimum size and the
 * refused arguments. The first test uses a two-by-two table with a child spanning both columns;
 * the second checks that a removed child leaves no entry behind. Neither calls Update itself: the
 * passes come from the setters, the resize and the removal.
 */
#include "gui/containers/gridlayout.h"

#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

TEST_F(GuiTest, GridLayoutPlacesChildrenOverTheirCells) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = GridLayout::NewGridLayout();
    GridLayout* grid = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    ASSERT_TRUE(grid->SetMargins({}));
    ASSERT_TRUE(grid->SetSpacing(10));
    auto& client = *form.ClientComposite();
    auto* label = NewBlock(client, {60, 20}, 0);
    auto* edit = NewBlock(client, {50, 20}, GrowableHorz);
    auto* wide = NewBlock(client, {30, 40}, GrowableHorz | GrowableVert);
    ASSERT_TRUE(grid->SetRange(label, {0, 0, 1, 1}));
    ASSERT_TRUE(grid->SetRange(edit, {1, 0, 1, 1}));
    ASSERT_TRUE(grid->SetRange(wide, {0, 1, 2, 1}));
    ASSERT_TRUE(grid->SetRowStretchFactor(1, 1));
    ASSERT_TRUE(form.SetClientSizePixels({400, 300}));

    // The growable block spanning both columns lets both grow, column 0 (the larger minimum)
    // first taking half the extra space; the label
    // keeps its size at its cell's top-left corner, the edit fills its cell's width.
    EXPECT_EQ(Placed(*label), (Rectangle{0, 0, 60, 20}));
    // Minimums and spacing take 60 + 10 + 50 = 120 of 400; each column gets half of the 280 left,
    // giving 200 and 190, so the second starts at 210.
    EXPECT_EQ(Placed(*edit), (Rectangle{210, 0, 190, 20}));
    // Row 0 keeps its 20, so row 1 starts at 20 + 10 and gets the remaining 270 of 300.
    EXPECT_EQ(Placed(*wide), (Rectangle{0, 30, 400, 270}));
    EXPECT_EQ(grid->Range(*wide), (Rectangle{0, 1, 2, 1}));
    EXPECT_EQ(grid->MinSize(), (Size{60 + 10 + 50, 20 + 10 + 40}));

    EXPECT_EQ(grid->SetRange(nullptr, {}).error().Text(), "widget required");
    EXPECT_EQ(grid->SetRange(label, {0, 0, 0, 1}).error().Text(),
              "range.Width and range.Height must be >= 1");
    EXPECT_EQ(grid->SetRowStretchFactor(-1, 1).error().Text(), "row must be >= 0");
    // 0 differs from the column's present factor, so it gets past the shortcut for unchanged
    // values and the table itself refuses it.
    EXPECT_EQ(grid->SetColumnStretchFactor(0, 0).error().Text(), "factor must be >= 1");
}

TEST_F(GuiTest, GridLayoutForgetsChildrenThatLeft) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = GridLayout::NewGridLayout();
    GridLayout* grid = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    auto* a = NewBlock(*form.ClientComposite());
    ASSERT_TRUE(grid->SetRange(a, {1, 1, 1, 1}));
    ASSERT_TRUE(form.ClientComposite()->Children()->Remove(*a));
    EXPECT_EQ(grid->Range(*a), std::nullopt);
    // Range already answers nothing for a widget that is no child; this shows that the table entry
    // is gone too.
    EXPECT_EQ(grid->Cells().At(1, 1), nullptr);
}

}  // namespace
}  // namespace gui
