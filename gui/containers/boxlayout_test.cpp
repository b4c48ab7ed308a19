#include "gui/containers/boxlayout.h"

#include "gui/controls/lineedit.h"
#include "gui/controls/spacer.h"
#include "gui/core/dialog.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::Block;
using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

struct BoxForm {
    FormBase form;
    BoxLayout* layout = nullptr;
    explicit BoxForm(Orientation o) {
        EXPECT_TRUE(form.Create());
        auto owned = std::make_unique<BoxLayout>(o);
        layout = owned.get();
        EXPECT_TRUE(form.SetLayout(std::move(owned)));
    }
    ContainerBase& client() { return *form.ClientComposite(); }
};

// A dialog of fields in box layouts, opened from an event of its owner, shows with its fields
// where they end up and as large as it ends up: its layouts run before it first shows, with the
// fields that show in it though the dialog does not show yet.
TEST_F(GuiTest, BoxLayoutDialogShowsWithItsFieldsPlaced) {
    testing::BoundsAtFirstShow first;
    std::vector<gui::Rectangle> final;
    gui::Rectangle shownDialog, finalDialog;
    testing::FromEventOfAnOwner({100, 100, 600, 500}, [&](FormBase& owner) {
        auto made = newDialogWithStyle(&owner, 0);
        ASSERT_TRUE(made);
        Dialog& dlg = **made;
        ASSERT_TRUE(dlg.SetLayout(BoxLayout::NewVBoxLayout()));
        auto* row = testing::MustNew(Composite::New(*dlg.ClientComposite()));
        ASSERT_TRUE(row->SetLayout(BoxLayout::NewHBoxLayout()));
        first.children.push_back(testing::MustNew(LineEdit::New(*dlg.ClientComposite())));
        first.children.push_back(row);
        first.children.push_back(testing::MustNew(LineEdit::New(*row)));
        first.children.push_back(testing::MustNew(LineEdit::New(*row)));
        ASSERT_TRUE(first.Watch(dlg));
        dlg.Starting().Attach([&] {
            dlg.Synchronize([&] {
                final = first.Now();
                finalDialog = dlg.BoundsPixels();
                dlg.Accept();
            });
        });
        dlg.VisibleChanged().Attach([&] {
            if (dlg.Visible() && shownDialog == gui::Rectangle{}) shownDialog = dlg.BoundsPixels();
        });
        EXPECT_EQ(dlg.Run(), DlgCmdOK);
    });
    ASSERT_EQ(final.size(), 4u);
    EXPECT_EQ(first.seen, final);
    for (const auto& b : final)
        EXPECT_TRUE(b.Width > 0 && b.Height > 0);
    EXPECT_EQ(shownDialog, finalDialog);
}

TEST_F(GuiTest, BoxLayoutSharesExtraSpaceByStretchAndGreed) {
    struct Case {
        const char* name;
        LayoutFlags flagsA, flagsB;
        int stretchB;
        Rectangle a, b;
    };
    const LayoutFlags grow = GrowableHorz | GrowableVert;
    const Case cases[] = {
        // 500 - 150 = 350 extra, shared equally.
        {"equal", grow, grow, 1, {0, 0, 225, 100}, {225, 0, 275, 100}},
        // B (larger minimum) goes first and takes two thirds of 350, truncated; A the rest.
        {"stretch", grow, grow, 2, {0, 0, 167, 100}, {167, 0, 333, 100}},
        // The greedy item takes everything.
        {"greedy", grow, grow | GreedyHorz, 1, {0, 0, 50, 100}, {50, 0, 450, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxForm t(Orientation::Horizontal);
        ASSERT_TRUE(t.layout->SetMargins({}));
        ASSERT_TRUE(t.layout->SetSpacing(0));
        Block* a = NewBlock(t.client(), {50, 10}, c.flagsA);
        Block* b = NewBlock(t.client(), {100, 10}, c.flagsB);
        ASSERT_TRUE(t.layout->SetStretchFactor(*b, c.stretchB));
        ASSERT_TRUE(t.form.SetClientSizePixels({500, 100}));
        EXPECT_EQ(Placed(*a), c.a);
        EXPECT_EQ(Placed(*b), c.b);
    }
}

TEST_F(GuiTest, BoxLayoutInAFormWithNestedBoxesAndSpacers) {
    BoxForm t(Orientation::Vertical);  // margins 9, spacing 6
    auto row = Composite::New(t.client());
    ASSERT_TRUE(row);
    auto hbox = BoxLayout::NewHBoxLayout();
    BoxLayout* h = hbox.get();
    ASSERT_TRUE((*row)->SetLayout(std::move(hbox)));
    ASSERT_TRUE(h->SetMargins({}));
    Block* left = NewBlock(**row, {40, 20}, 0);
    ASSERT_TRUE(Spacer::New(**row, ShrinkableHorz | GrowableHorz | GreedyHorz, {}));
    Block* right = NewBlock(**row, {40, 20}, 0);
    Block* below = NewBlock(t.client(), {10, 30}, GrowableHorz | GrowableVert | GreedyVert);
    ASSERT_TRUE(t.form.SetClientSizePixels({300, 200}));

    // The row is as high as its blocks; the greedy block below takes the rest of the height.
    EXPECT_EQ(Placed(**row), (Rectangle{9, 9, 282, 20}));
    EXPECT_EQ(Placed(*below), (Rectangle{9, 35, 282, 156}));
    // The spacer pushes the right block to the far end.
    EXPECT_EQ(Placed(*left), (Rectangle{0, 0, 40, 20}));
    EXPECT_EQ(Placed(*right), (Rectangle{242, 0, 40, 20}));

    // The form cannot get smaller than its layout's minimum.
    EXPECT_EQ(t.layout->MinSize(), (Size{9 + 40 + 6 + 0 + 6 + 40 + 9, 9 + 20 + 6 + 30 + 9}));
}

TEST_F(GuiTest, BoxLayoutSettersRefuseBadValues) {
    BoxForm t(Orientation::Horizontal);
    Block* a = NewBlock(t.client());
    FormBase other;
    ASSERT_TRUE(other.Create());
    Block* stranger = NewBlock(*other.ClientComposite());
    EXPECT_EQ(t.layout->SetStretchFactor(*a, 0).error().Text(), "factor must be >= 1");
    EXPECT_EQ(t.layout->SetStretchFactor(*stranger, 2).error().Text(), "unknown widget");
    EXPECT_TRUE(t.layout->SetStretchFactor(*a, 1));  // unchanged
    BoxLayout loose(Orientation::Vertical);
    EXPECT_EQ(loose.SetStretchFactor(*a, 3).error().Text(), "container required");
    EXPECT_EQ(loose.SetOrientation(static_cast<Orientation>(2)).error().Text(),
              "invalid Orientation value");
    // A hidden child leaves the layout only the growable flag along its orientation.
    a->SetVisible(false);
    EXPECT_EQ(t.layout->LayoutFlags(), GrowableHorz);
}

}  // namespace
}  // namespace gui
