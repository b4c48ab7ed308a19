/*
 * Drives the splitter through real windows: panes are added to a form, the client area is given an
 * exact size, mouse messages are sent to the handles, and the resulting bounds, items and margins
 * are checked. Most expected numbers follow from one sum, the client width less 5 pixels for each
 * visible handle. The state tests also put a settings store into the application and depend on the
 * form and splitter names, which make up the key of the saved sizes.
 */
#include "gui/containers/splitter.h"

#include "gui/containers/boxlayout.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/inifilesettings.h"
#include "gui/core/widgetlayout_test.h"
#include "gui/graphics/cursor.h"

namespace gui {
namespace {

using testing::Block;
using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

// A form whose client area is filled by one splitter. The box has no margins, so a client width of
// 405 is also the splitter's width. The two names are part of the settings key that the state
// tests use.
struct SplitterForm {
    FormBase form;
    Splitter* splitter = nullptr;
    explicit SplitterForm(Orientation o = Orientation::Horizontal) {
        form.SetName("Main");
        EXPECT_TRUE(form.Create());
        auto box = BoxLayout::NewVBoxLayout();
        (void)box->SetMargins({});
        EXPECT_TRUE(form.SetLayout(std::move(box)));
        splitter = testing::MustNew(Splitter::New(*form.ClientComposite(), o));
        splitter->SetName("split");
    }
    // From the second pane on, each call also makes the splitter insert a handle.
    Block* Pane(Size min = {10, 10}) { return NewBlock(*splitter, min); }
    bool IsHandle(int i) {
        return dynamic_cast<SplitterHandle*>(&splitter->Children()->At(i)) != nullptr;
    }
};

TEST_F(GuiTest, SplitterHandlesShowTheResizeCursorOfTheOrientation) {
    struct {
        Orientation orientation;
        const wchar_t* cursor;
    } cases[] = {
        {Orientation::Horizontal, IDC_SIZEWE},
        {Orientation::Vertical, IDC_SIZENS},
    };
    for (auto& c : cases) {
        SplitterForm t(c.orientation);
        t.Pane();
        t.Pane();
        ASSERT_TRUE(t.IsHandle(1));
        auto& handle = t.splitter->Children()->At(1);
        // The system cursors are shared, so loading the same one again gives the same handle and
        // the two can be compared.
        HCURSOR want = ::LoadCursorW(nullptr, c.cursor);
        ASSERT_NE(handle.Cursor(), nullptr);
        EXPECT_EQ(handle.Cursor()->Handle(), want);
        ::SetCursor(nullptr);
        // Sends what Windows sends when the mouse moves over the client area. TRUE says that the
        // handle set the cursor itself, so the default handling must not replace it.
        EXPECT_EQ(handle.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle.Handle()),
                                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(::GetCursor(), want);
        // The panes keep the class cursor.
        EXPECT_EQ(t.splitter->Children()->At(0).Cursor(), nullptr);
    }
}

TEST_F(GuiTest, SplitterAddsAndRemovesHandlesWithItsPanes) {
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    Block* c = t.Pane();
    // Three panes and the two handles between them.
    ASSERT_EQ(t.splitter->Children()->Len(), 5);
    EXPECT_TRUE(t.IsHandle(1));
    EXPECT_TRUE(t.IsHandle(3));
    // A pane inserted in front gets a handle after it.
    auto d = gui::New<Block>(*t.form.ClientComposite());
    // The block starts as a child of the client composite and moves to the splitter here. Six
    // children are an even number, so a handle follows at position 1 and makes seven.
    ASSERT_TRUE(t.splitter->Children()->Insert(0, **d));
    ASSERT_EQ(t.splitter->Children()->Len(), 7);
    EXPECT_EQ(&t.splitter->Children()->At(0), *d);
    EXPECT_TRUE(t.IsHandle(1));
    EXPECT_EQ(&t.splitter->Children()->At(2), a);
    // Handles are the splitter's own.
    EXPECT_EQ(t.splitter->Children()->RemoveAt(1).error().Text(), "cannot remove splitter handle");
    ASSERT_EQ(t.splitter->Children()->Len(), 7);
    // Removing the first pane removes the handle that followed it.
    ASSERT_TRUE(t.splitter->Children()->Remove(**d));
    ASSERT_EQ(t.splitter->Children()->Len(), 5);
    EXPECT_EQ(&t.splitter->Children()->At(0), a);
    // The pane at position 2 takes the handle before it along, which brings the next pane to
    // position 2 for the following removal.
    ASSERT_TRUE(t.splitter->Children()->Remove(*b));
    ASSERT_TRUE(t.splitter->Children()->Remove(*c));
    ASSERT_EQ(t.splitter->Children()->Len(), 1);
    // The only pane goes without a handle.
    ASSERT_TRUE(t.splitter->Children()->Remove(*a));
    EXPECT_EQ(t.splitter->Children()->Len(), 0);
}

// Clearing the children used to stop the program; it now removes every pane and handle.
TEST_F(GuiTest, SplitterChildrenCanBeCleared) {
    SplitterForm t;
    Block* a = t.Pane();
    t.Pane();
    t.Pane();
    ASSERT_TRUE(t.form.SetClientSizePixels({400, 200}));
    ASSERT_TRUE(t.splitter->Children()->Clear());
    EXPECT_EQ(t.splitter->Children()->Len(), 0);
    // The layout must forget a removed pane. The block itself lives on and is added again below.
    EXPECT_EQ(t.splitter->Layout()->Item(*a), nullptr);
    // Panes can be added again afterwards.
    ASSERT_TRUE(t.splitter->Children()->Add(*a));
    t.Pane();
    EXPECT_EQ(t.splitter->Children()->Len(), 3);
    EXPECT_TRUE(t.IsHandle(1));
}

TEST_F(GuiTest, SplitterSharesSpaceByStretchAndDistributesGrowth) {
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    // The first pane keeps the default factor, so the two share the space 1:3.
    ASSERT_TRUE(t.splitter->Layout()->SetStretchFactor(*b, 3));
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    ASSERT_TRUE(t.splitter->Layout()->Update(true));
    // 405 less one handle of 5: 100 and 300.
    EXPECT_EQ(Placed(*a), (Rectangle{0, 0, 100, 200}));
    EXPECT_EQ(Placed(t.splitter->Children()->At(1)), (Rectangle{100, 0, 5, 200}));
    EXPECT_EQ(Placed(*b), (Rectangle{105, 0, 300, 200}));
    // Extra pixels go one at a time to the pane that has grown least for its stretch, which keeps
    // the panes near 1:3.
    ASSERT_TRUE(t.form.SetClientSizePixels({445, 200}));
    EXPECT_EQ(Placed(*a).Width + Placed(*b).Width, 440);
    // The 40 new pixels are split 1:3 as well: 10 for the first pane, 100 + 10 = 110, and 30 for
    // the second.
    EXPECT_EQ(Placed(*a).Width, 110);
}

TEST_F(GuiTest, SplitterHandleDragMovesSpaceBetweenNeighbours) {
    SplitterForm t;
    Block* a = t.Pane({40, 10});
    Block* b = t.Pane({60, 10});
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    auto& handle = t.splitter->Children()->At(1);
    // Equal stretch: (405 - 5) / 2 = 200 for each pane.
    ASSERT_EQ(Placed(handle).X, 200);
    handle.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    // The position is relative to the handle and negative to its left, hence the cast to a 16-bit
    // word: 200 - 148 - 2 = 50.
    handle.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-148), 50));
    EXPECT_EQ(Placed(handle).X, 50);
    // Not beyond the left pane's minimum.
    handle.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-100), 50));
    // The handle now stands at 50, so the move asked for 50 - 100 - 2 = -52 and was held at the
    // left pane's minimum width of 40.
    EXPECT_EQ(Placed(handle).X, 40);
    handle.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 50));
    EXPECT_EQ(Placed(*a).Width, 40);
    // The panes change only on release. The right one starts after the handle, at 40 + 5 = 45, and
    // keeps its right edge: 405 - 45 = 360.
    EXPECT_EQ(Placed(*b), (Rectangle{45, 0, 360, 200}));
    // The dragged width is also recorded in the item, where layout passes and saving look for it.
    EXPECT_EQ(t.splitter->Layout()->Item(*a)->explicitSize, 40);
    // The right button starts no drag.
    handle.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 50));
    handle.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(100, 50));
    // The release above ended the drag, and a right press does not begin another, so the move is
    // ignored.
    EXPECT_EQ(Placed(handle).X, 40);
}

TEST_F(GuiTest, SplitterFirstFixedPaneKeepsItsSizeWhenResized) {
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    // The form first takes its size, so no pass at the screen's default window size decides the
    // fixed width; the mark is consumed by the next pass over a non-empty client area.
    ASSERT_TRUE(t.form.SetClientSizePixels({400, 200}));
    t.splitter->FirstFixed = 1;
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    EXPECT_TRUE(t.splitter->Fixed(*a));
    // The count goes back to 0 once the pane is marked, so later passes do not fix further panes.
    EXPECT_EQ(t.splitter->FirstFixed, 0);
    int before = Placed(*a).Width;
    // The fixed pane must not have taken the whole width, or the check of the second pane's growth
    // would mean nothing.
    EXPECT_LT(before, 405 - 5);
    ASSERT_TRUE(t.form.SetClientSizePixels({505, 200}));
    EXPECT_EQ(Placed(*a).Width, before);
    // All of the 100 added pixels go to the pane that is not fixed.
    EXPECT_EQ(Placed(*b).Width, 505 - 5 - before);
}

TEST_F(GuiTest, SplitterSettersRefuseBadValues) {
    SplitterForm t;
    EXPECT_EQ(t.splitter->SetHandleWidth(0).error().Text(), "invalid handle width");
    EXPECT_EQ(t.splitter->SetLayout(BoxLayout::NewHBoxLayout()).error().Text(), "not supported");
    Block* a = t.Pane();
    EXPECT_EQ(t.splitter->Layout()->SetStretchFactor(*a, 0).error().Text(), "factor must be >= 1");
    // A child of the form beside the splitter has no item in its layout, which is how SetFixed
    // tells it from a pane.
    Block* stranger = NewBlock(*t.form.ClientComposite());
    EXPECT_EQ(t.splitter->SetFixed(*stranger, true).error().Text(), "unknown widget");
}

// The program-wide focus effect for one test.
struct ScopedFocusEffect {
    // Initialised before the constructor body replaces the shared effect, so the destructor puts
    // the former one back and later tests do not see the glow.
    WidgetGraphicsEffectPtr old = FocusEffect;
    ScopedFocusEffect() {
        auto glow = NewBorderGlowEffect(Color{0x00ff0000});
        EXPECT_TRUE(glow);
        if (glow) FocusEffect = *glow;
    }
    ~ScopedFocusEffect() { FocusEffect = old; }
};

// The splitter takes 5 pixels for itself when the effect and a plain pane are both present, and
// the parent's margins become 9 less that amount, provided they were at least 9.
TEST_F(GuiTest, SplitterLeavesRoomForTheFocusEffectOfPlainPanes) {
    ScopedFocusEffect effect;
    struct Case {
        const char* name;
        bool withEffect;
        bool plainPane;  // else the pane with the effect is a container
        int parentMargin;
        int wantSplitter, wantParent;
    };
    // In order: 9 - 5 = 4 for the parent; 6 is under 9 and stays, though the splitter still takes
    // its 5; a container needs no room, so 9 - 0 = 9; and without the effect a margin of 12 is
    // also set to 9.
    const Case cases[] = {
        {"plain pane with the effect", true, true, 9, 5, 4},
        {"parent margins too small to share", true, true, 6, 5, 6},
        {"container with the effect", true, false, 9, 0, 9},
        {"no effect", false, true, 12, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormBase form;
        ASSERT_TRUE(form.Create());
        auto box = BoxLayout::NewVBoxLayout();
        ASSERT_TRUE(
            box->SetMargins({c.parentMargin, c.parentMargin, c.parentMargin, c.parentMargin}));
        Layout* parentLayout = box.get();
        ASSERT_TRUE(form.SetLayout(std::move(box)));
        auto splitter = Splitter::NewHSplitter(*form.ClientComposite());
        ASSERT_TRUE(splitter);
        auto composite = Composite::New(*form.ClientComposite());
        ASSERT_TRUE(composite);
        WidgetBase* pane = *composite;
        if (c.plainPane) pane = NewBlock(*form.ClientComposite());
        // The effect has to be on the pane before it joins the splitter, because the margins are
        // worked out when children are inserted or removed.
        if (c.withEffect) {
            ASSERT_TRUE(pane->GraphicsEffects().Add(FocusEffect));
        }
        // The composite goes in for every case, so a case with a plain pane has two panes and a
        // handle. The margins are then worked out several times; once the parent stands at 4, it
        // no longer passes the test for 9 and is left alone.
        ASSERT_TRUE((*splitter)->Children()->Add(**composite));
        if (pane != *composite) {
            ASSERT_TRUE((*splitter)->Children()->Add(*pane));
        }
        int w = c.wantSplitter, p = c.wantParent;
        EXPECT_EQ((*splitter)->Layout()->Margins(), (Margins{w, w, w, w}));
        EXPECT_EQ(parentLayout->Margins(), (Margins{p, p, p, p}));
    }
}

TEST_F(GuiTest, SplitterHidesHandlesOfHiddenPanesAndItselfWhenAllAreHidden) {
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    Block* c = t.Pane();
    ASSERT_TRUE(t.form.SetClientSizePixels({400, 200}));
    a->SetVisible(false);
    // The handle beside the hidden first pane goes with it, and the one between the two visible
    // panes stays, so the second pane moves to the left edge.
    EXPECT_FALSE(OwnVisible(t.splitter->Children()->At(1)));
    EXPECT_TRUE(OwnVisible(t.splitter->Children()->At(3)));
    EXPECT_EQ(Placed(*b).X, 0);
    b->SetVisible(false);
    c->SetVisible(false);
    EXPECT_FALSE(OwnVisible(*t.splitter));
    // The pane's visibility handler still works while the splitter is hidden, and the layout pass
    // it asks for shows the splitter again.
    c->SetVisible(true);
    EXPECT_TRUE(OwnVisible(*t.splitter));
}

// Regression: a pane that was an empty container at the last share-out and was filled after
// kept no space until its own visibility happened to change (in the main window, at the show,
// which laid the whole view area out a second time).
TEST_F(GuiTest, SplitterSharesOutAPaneFilledAfterItsLastLayout) {
    SplitterForm t;
    Composite* a = testing::MustNew(Composite::New(*t.splitter));
    ASSERT_TRUE(a->SetLayout(BoxLayout::NewVBoxLayout()));
    Block* b = t.Pane();
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    // Empty, the container shows nothing: the other pane has the width.
    EXPECT_EQ(Placed(*b), (Rectangle{0, 0, 405, 200}));
    NewBlock(*a, {10, 10});
    // Filling the container does not change its own visibility, so no handler asks for a layout.
    // This plain update has to notice that the pane now shows something and give it half of 405 -
    // 5.
    ASSERT_TRUE(t.splitter->Layout()->Update(false));
    EXPECT_EQ(Placed(*a), (Rectangle{0, 0, 200, 200}));
    EXPECT_EQ(Placed(*b), (Rectangle{205, 0, 200, 200}));
    EXPECT_TRUE(OwnVisible(t.splitter->Children()->At(1)));
}

using SplitterStateTest = testing::SettingsFileTest;

TEST_F(SplitterStateTest, PaneSizesSurviveARestartThroughTheSettingsFile) {
    {
        auto store = Store();
        // The application gets a bare pointer, while the test owns the store.
        App().SetSettings(store.get());
        SplitterForm t;
        t.Pane();
        t.Pane();
        ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
        auto& handle = t.splitter->Children()->At(1);
        handle.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
        // Grabbed at 0 and moved by -80, the handle goes from 200 to 120, which leaves 405 - 120 -
        // 5 = 280 for the second pane.
        handle.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-80), 0));
        handle.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-80), 0));
        ASSERT_TRUE(t.form.ClientComposite()->SaveState());
        // The key is the path of names from the form through its client composite to the splitter.
        EXPECT_EQ(store->Get("Main/clientComposite/split").value_or(""), "120 280");
        ASSERT_TRUE(store->Save());
        // The store is destroyed at the end of this block, so the application must let go of it
        // first.
        App().SetSettings(nullptr);
    }
    // A second store and a second form stand for the restarted program; the sizes can reach them
    // only through the file.
    auto store = Store();
    ASSERT_TRUE(store->Load());
    App().SetSettings(store.get());
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    ASSERT_TRUE(t.form.ClientComposite()->RestoreState());
    EXPECT_EQ(Placed(*a).Width, 120);
    EXPECT_EQ(Placed(*b).Width, 280);
}

TEST_F(SplitterStateTest, RestoreTakesFractionsAndIgnoresAWrongPaneCount) {
    auto store = Store();
    App().SetSettings(store.get());
    SplitterForm t;
    Block* a = t.Pane();
    Block* b = t.Pane();
    ASSERT_TRUE(t.form.SetClientSizePixels({405, 200}));
    ASSERT_TRUE(store->Put("Main/clientComposite/split", "200 0.5"));
    ASSERT_TRUE(t.splitter->RestoreState());
    EXPECT_EQ(t.splitter->Layout()->Item(*a)->size, 200);
    // Half of the 400 pixels that the handle leaves to the panes.
    EXPECT_EQ(t.splitter->Layout()->Item(*b)->size, 200);
    ASSERT_TRUE(store->Put("Main/clientComposite/split", "100 100 100"));
    // Three sizes for two panes are not an error; the state is ignored and the items keep their
    // values.
    EXPECT_TRUE(t.splitter->RestoreState());
    EXPECT_EQ(t.splitter->Layout()->Item(*a)->size, 200);
    ASSERT_TRUE(store->Put("Main/clientComposite/split", "100 abc"));
    EXPECT_FALSE(t.splitter->RestoreState());
    // The first size was read before the second one failed, so the error comes while the splitter
    // is suspended, and the suspension has to be lifted all the same.
    EXPECT_FALSE(t.splitter->Suspended());
}

}  // namespace
}  // namespace gui
