// Stacking order, pictures and visual styles of windows, and tab switching with Ctrl+Tab.

#include <array>
#include <vector>

#include "gui/containers/tabwidget.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"

namespace gui {
namespace {

using testing::GuiTest;

// GW_CHILD gives the child at the top of the stacking order, so this is the child drawn above its
// siblings.
HWND TopChild(const WindowBase& parent) {
    return ::GetWindow(parent.Handle(), GW_CHILD);
}

TEST_F(GuiTest, BringToTopRaisesTheWidgetAndItsParents) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* client = form.ClientComposite();
    auto* a = testing::MustNew(Composite::New(*client));
    auto* b = testing::MustNew(Composite::New(*client));
    auto* inA = testing::MustNew(Composite::New(*a));
    // Raising b, then a, then b again makes sure that each call has something to change, whatever
    // order the children were created in.
    ASSERT_TRUE(b->BringToTop());
    EXPECT_EQ(TopChild(*client), b->Handle());
    ASSERT_TRUE(a->BringToTop());
    EXPECT_EQ(TopChild(*client), a->Handle());
    ASSERT_TRUE(b->BringToTop());
    ASSERT_TRUE(inA->BringToTop());  // raises a above b first
    EXPECT_EQ(TopChild(*client), a->Handle());
    // The widget itself must also be on top within its own parent, not just its parent among the
    // siblings.
    EXPECT_EQ(TopChild(*a), inA->Handle());
    form.Dispose();
}

TEST_F(GuiTest, ScreenshotHasTheWindowSize) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetSizePixels({320, 240}));
    auto image = form.Screenshot();
    ASSERT_TRUE(image) << image.error().Message();
    EXPECT_EQ(image->Width, form.WidthPixels());
    EXPECT_EQ(image->Height, form.HeightPixels());
    // Four bytes for each pixel and no padding between rows: 320 by 240 pixels would take 307,200
    // bytes.
    EXPECT_EQ(image->Pix.size(), static_cast<std::size_t>(image->Width * image->Height * 4));
    form.Dispose();
    // Without a window there is nothing to picture, so the call must return an error.
    EXPECT_FALSE(form.Screenshot());
}

TEST_F(GuiTest, SetThemeTakesAnApplicationName) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* c = testing::MustNew(Composite::New(*form.ClientComposite()));
    EXPECT_TRUE(c->setTheme("Explorer"));
    form.Dispose();
}

// Holds the keys down for this thread while it lives.
class HeldKeys {
  public:
    HeldKeys(bool control, bool shift) {
        ::GetKeyboardState(saved_.data());
        // The change is made in a copy, so that saved_ keeps the state the destructor puts back.
        std::array<BYTE, 256> keys = saved_;
        // The high bit, 0x80, marks a key as down. Both keys are written in either case, so a key
        // that was already down does not disturb a test.
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys.data());
    }
    ~HeldKeys() { ::SetKeyboardState(saved_.data()); }

  private:
    std::array<BYTE, 256> saved_{};
};

// A form with two outer tab widgets of three and two pages, a third one nested in the first page,
// and a composite outside them all. The constructor uses EXPECT_TRUE because the ASSERT macros
// return from the function, which a constructor does not allow.
struct TwoTabs {
    FormBase form;
    TabWidget* first = nullptr;
    TabWidget* second = nullptr;
    std::vector<Composite*> inFirst;  // one in each page
    Composite* outside = nullptr;
    TwoTabs() {
        EXPECT_TRUE(form.Create());
        form.SetVisible(true);
        first = testing::MustNew(TabWidget::New(*form.ClientComposite()));
        second = testing::MustNew(TabWidget::New(*form.ClientComposite()));
        for (const char* title : {"Ledger", "Journal", "Accounts"})
            (void)first->AddPage(title);
        for (const char* title : {"Mail", "Diary"})
            (void)second->AddPage(title);
        // A tab widget inside a page is left alone when the form switches its outer ones.
        auto* nested = testing::MustNew(TabWidget::New(*first->Pages()->Items()[0]));
        (void)nested->AddPage("a");
        (void)nested->AddPage("b");
        this->nested = nested;
        // The composites are added in page order, so inFirst[i] stands in page i.
        for (auto* page : first->Pages()->Items())
            inFirst.push_back(testing::MustNew(Composite::New(*page)));
        outside = testing::MustNew(Composite::New(*form.ClientComposite()));
    }
    // Hands a Ctrl+Tab or Tab message made by hand straight to the form, without the message
    // queue, and returns whether the form took the key.
    bool Press(HWND focus, bool control, bool shift) {
        ::SetFocus(focus);
        EXPECT_EQ(::GetFocus(), focus);
        // The keys must stay down while handleKeyDown runs; they are put back when this object
        // goes out of scope on return.
        HeldKeys keys(control, shift);
        MSG msg{focus, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        return form.handleKeyDown(msg);
    }
    TabWidget* nested = nullptr;
};

TEST_F(GuiTest, CtrlTabSwitchesThePagesOfTheTabWidgetAroundTheFocus) {
    TwoTabs t;
    struct Case {
        int start;
        bool shift;
        int expected;
    };
    // With three pages the index wraps at both ends: forward from 2 comes to 0, and backward from
    // 0 comes to 2.
    for (auto [start, shift, expected] : {Case{0, false, 1}, Case{1, false, 2}, Case{2, false, 0},
                                          Case{0, true, 2}, Case{2, true, 1}}) {
        // The starting page is made current before the focus goes to the composite standing in it.
        ASSERT_TRUE(t.first->SetCurrentIndex(start));
        EXPECT_TRUE(t.Press(t.inFirst[start]->Handle(), true, shift));
        EXPECT_EQ(t.first->CurrentIndex(), expected) << start << " " << shift;
    }
    // The focus was inside the first tab widget, so neither its neighbour nor the one nested in it
    // may move.
    EXPECT_EQ(t.second->CurrentIndex(), 0);
    EXPECT_EQ(t.nested->CurrentIndex(), 0);
    t.form.Dispose();
}

TEST_F(GuiTest, CtrlTabOutsideAnyTabWidgetSwitchesEveryOuterOne) {
    TwoTabs t;
    EXPECT_FALSE(t.Press(t.outside->Handle(), false, false));  // Tab alone is not ours
    EXPECT_EQ(t.first->CurrentIndex(), 0);
    EXPECT_TRUE(t.Press(t.outside->Handle(), true, false));
    EXPECT_EQ(t.first->CurrentIndex(), 1);
    EXPECT_EQ(t.second->CurrentIndex(), 1);
    EXPECT_EQ(t.nested->CurrentIndex(), 0);
    // Only the first tab widget proves the direction: forward from 1 would give 2 there, while the
    // second, with two pages, comes to 0 either way.
    EXPECT_TRUE(t.Press(t.outside->Handle(), true, true));
    EXPECT_EQ(t.first->CurrentIndex(), 0);
    EXPECT_EQ(t.second->CurrentIndex(), 0);
    t.form.Dispose();
}

}  // namespace
}  // namespace gui
