#include "gui/flowlayout.h"

#include "gui/widgetlayout_test.h"

namespace gui {
namespace {

using testing::Block;
using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

TEST_F(GuiTest, FlowLayoutWrapsRowsAtTheContainerWidth) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = FlowLayout::NewFlowLayout();  // margins 9, spacing 6
    FlowLayout* flow = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    auto& client = *form.ClientComposite();
    Block* blocks[3];
    for (auto*& b : blocks)
        b = NewBlock(client, {100, 20}, 0);
    ASSERT_TRUE(form.SetClientSizePixels({318, 200}));
    // 100 + 6 + 100 leaves 94 of 300, too little for the third: it starts the next row.
    EXPECT_EQ(Placed(*blocks[0]).Y, 9);
    EXPECT_EQ(Placed(*blocks[1]).Y, 9);
    EXPECT_EQ(Placed(*blocks[2]).Y, 9 + 20 + 6);
    EXPECT_LT(Placed(*blocks[0]).X, Placed(*blocks[1]).X);
    EXPECT_EQ(flow->LayoutFlags(), 63);
    EXPECT_EQ(flow->MinSizeForSize({318, 0}), (Size{9 + 206 + 9, 9 + 20 + 6 + 20 + 9}));
    // Wider: all three in one row.
    ASSERT_TRUE(form.SetClientSizePixels({400, 200}));
    EXPECT_EQ(Placed(*blocks[2]).Y, 9);
}

}  // namespace
}  // namespace gui
