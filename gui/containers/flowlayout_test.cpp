#include "gui/containers/flowlayout.h"

#include "gui/containers/boxlayout.h"

#include "gui/core/widgetlayout_test.h"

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

// A flow layout inside a composite lays its rows out while the form is suspended; a box layout
// waits for the form to resume.
TEST_F(GuiTest, FlowLayoutRunsWhileTheFormIsSuspended) {
    struct Case {
        const char* name;
        bool flow;
        bool placedWhileSuspended;
    };
    for (const Case& c : {Case{"flow", true, true}, Case{"box", false, false}}) {
        SCOPED_TRACE(c.name);
        FormBase form;
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
        auto inner = Composite::New(*form.ClientComposite());
        ASSERT_TRUE(inner);
        ASSERT_TRUE(form.SetClientSizePixels({318, 200}));
        form.SetSuspended(true);
        ASSERT_TRUE((*inner)->SetBoundsPixels({0, 0, 318, 100}));
        std::unique_ptr<Layout> layout;
        if (c.flow)
            layout = FlowLayout::NewFlowLayout();
        else
            layout = BoxLayout::NewHBoxLayout();
        Layout* raw = layout.get();
        ASSERT_TRUE((*inner)->SetLayout(std::move(layout)));
        Block* block = NewBlock(**inner, {100, 20}, 0);
        ASSERT_TRUE(raw->Update(false));
        EXPECT_EQ(Placed(*block).Width == 100, c.placedWhileSuspended);
        form.SetSuspended(false);
        ASSERT_TRUE(raw->Update(false));
        EXPECT_EQ(Placed(*block).Width, 100);
    }
}

}  // namespace
}  // namespace gui
