// Sliders.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "gui/controls/slider.h"
#include "gui/core/inifilesettings.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A form with one slider from 0 to 100 and a counter attached to its value-changed event. The
// attached lambda holds this object's address, so the object must stay where it was made.
struct SliderForm {
    FormBase form;
    Slider* slider = nullptr;
    int changes = 0;
    explicit SliderForm(SliderCfg cfg = {}) {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        slider = testing::MustNew(Slider::New(*form.ClientComposite(), cfg));
        slider->ValueChanged().Attach([this] { ++changes; });
        slider->SetRange(0, 100);
        // Tests count from here, whatever the setup published.
        changes = 0;
    }
    // A notification the track bar sends its parent, as the user causes it.
    void Notify(WORD code, WORD position = 0) {
        // The orientation is read from the layout flags. The message goes to the parent with the
        // slider's handle in lParam, so the test also covers the way back to the slider's own
        // WndProc.
        UINT msg = slider->LayoutFlags() & ShrinkableVert ? WM_VSCROLL : WM_HSCROLL;
        form.ClientComposite()->SendMessage(msg, MAKEWPARAM(code, position),
                                            reinterpret_cast<LPARAM>(slider->Handle()));
    }
};

TEST_F(GuiTest, SliderLayoutFlagsFollowTheOrientation) {
    // 5 is ShrinkableHorz | GrowableHorz and 10 is the vertical pair, written as numbers so that a
    // changed flag value shows up here.
    struct Case {
        Orientation orientation;
        LayoutFlags flags;
        bool vertical;
    } cases[] = {
        {Orientation::Horizontal, 5, false},
        {Orientation::Vertical, 10, true},
    };
    for (const auto& c : cases) {
        SliderForm t({c.orientation, false});
        EXPECT_EQ(t.slider->LayoutFlags(), c.flags);
        // The flags come from the orientation alone: a vertical slider made 300 wide and 40 high
        // keeps the vertical ones.
        ASSERT_TRUE(t.slider->SetSizePixels({300, 40}));
        EXPECT_EQ(t.slider->LayoutFlags(), c.flags);
        EXPECT_EQ((::GetWindowLongW(t.slider->Handle(), GWL_STYLE) & TBS_VERT) != 0, c.vertical);
        EXPECT_EQ(t.slider->MinSizeHint(), t.slider->DialogBaseUnitsToPixels({20, 20}));
    }
}

// The tip that shows the position while the thumb is dragged is made at the first press, not with
// the slider: it is a top-level window of its own. A slider with its tips hidden never gets one.
TEST_F(GuiTest, SliderMakesItsPositionTipAtTheFirstPress) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "tips hidden" : "tips shown");
        SliderForm t({Orientation::Horizontal, hidden});
        ASSERT_TRUE(t.slider->SetSizePixels({300, 40}));
        HWND slider = t.slider->Handle();
        // Before a press the widget, the control and the style bit must all agree that there is no
        // tip.
        EXPECT_EQ(t.slider->PositionTipHandle(), nullptr);
        EXPECT_EQ(::SendMessageW(slider, TBM_GETTOOLTIPS, 0, 0), 0);
        EXPECT_FALSE(::GetWindowLongW(slider, GWL_STYLE) & TBS_TOOLTIPS);
        // The second press meets the early return in makePositionTip.
        for (int press = 0; press < 2; ++press) {
            ::SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 20));
            ::SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(150, 20));
        }
        HWND tip = t.slider->PositionTipHandle();
        EXPECT_EQ(tip != nullptr, !hidden);
        // With tips hidden both sides are null, so one comparison serves both cases.
        EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(slider, TBM_GETTOOLTIPS, 0, 0)), tip);
        EXPECT_EQ((::GetWindowLongW(slider, GWL_STYLE) & TBS_TOOLTIPS) != 0, !hidden);
        if (tip) {
            // One tool, the slider's, and one tip however often it is pressed.
            EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
            // The tip must go with Dispose, without waiting for the slider's destructor.
            t.slider->Dispose();
            EXPECT_FALSE(::IsWindow(tip));
        }
    }
}

TEST_F(GuiTest, SliderRangeStepsAndValue) {
    SliderForm t;
    // The negative minimum checks that the sign survives the trip through the message parameters.
    t.slider->SetRange(-10, 250);
    EXPECT_EQ(t.slider->MinValue(), -10);
    EXPECT_EQ(t.slider->MaxValue(), 250);
    t.slider->SetLineSize(3);
    t.slider->SetPageSize(25);
    EXPECT_EQ(t.slider->LineSize(), 3);
    EXPECT_EQ(t.slider->PageSize(), 25);
    t.slider->SetValue(40);
    EXPECT_EQ(t.slider->Value(), 40);
    // SetRange and the two step setters publish nothing, so SetValue accounts for the single
    // change.
    EXPECT_EQ(t.changes, 1);
    t.slider->SetValue(40);
    EXPECT_EQ(t.changes, 2);  // also when the position stays
    ASSERT_TRUE(t.slider->Property("Value")->Set(70));
    EXPECT_EQ(t.slider->Value(), 70);
    // Text is not parsed, even when it looks like a number: the property falls back to 0 and still
    // reports success. 0 lies inside -10 to 250, so no clamping hides the result.
    ASSERT_TRUE(t.slider->Property("Value")->Set(std::string("12")));
    EXPECT_EQ(t.slider->Value(), 0);
}

TEST_F(GuiTest, SliderTellsChangesWhenTheUserLetsGo) {
    // Untracked, a drag counts once, at TB_THUMBPOSITION. Tracked, each of the two TB_THUMBTRACK
    // codes adds one, so 2 + 1 = 3. Steps have no TB_THUMBPOSITION and count at TB_ENDTRACK, so
    // two line steps under one end still count 1.
    struct Case {
        const char* name;
        bool tracking;
        std::vector<WORD> codes;
        int want;
    } cases[] = {
        {"drag", false, {TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}, 1},
        {"drag tracked", true, {TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}, 3},
        {"page step", false, {TB_PAGEDOWN, TB_ENDTRACK}, 1},
        {"line steps", false, {TB_LINEDOWN, TB_LINEDOWN, TB_ENDTRACK}, 1},
    };
    for (const auto& c : cases) {
        SliderForm t;
        t.slider->SetTracking(c.tracking);
        EXPECT_EQ(t.slider->Tracking(), c.tracking);
        // Stays true for the step cases, which send no TB_THUMBTRACK; for them only the final
        // check on Holding says something.
        bool heldWhileDragging = true;
        for (WORD code : c.codes) {
            t.Notify(code);
            if (code == TB_THUMBTRACK) heldWhileDragging &= t.slider->Holding();
        }
        EXPECT_TRUE(heldWhileDragging) << c.name;
        EXPECT_FALSE(t.slider->Holding()) << c.name;
        EXPECT_EQ(t.changes, c.want) << c.name;
    }
}

TEST_F(GuiTest, SliderArrowKeyMovesOneLineAndTellsItOnce) {
    SliderForm t;
    t.slider->SetLineSize(5);
    t.slider->SetValue(10);
    // SetValue has just published, and only the key's change is to be counted.
    t.changes = 0;
    // The key goes to the real control, which moves by its line size, 10 + 5 = 15. The end of the
    // action comes with the key's release, so both messages are needed for the one change.
    t.slider->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    t.slider->SendMessage(WM_KEYUP, VK_RIGHT, 0xC0000001);
    EXPECT_EQ(t.slider->Value(), 15);
    EXPECT_EQ(t.changes, 1);
}

// Gives the application a settings file in the temporary folder. The application gets a bare
// pointer, so the fixture owns the store and keeps it while the test body runs.
class SliderStateTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        store_ = std::make_unique<IniFileSettings>(testing::TempFolder() + "\\slider.ini");
        store_->SetPortable(true);
        App().SetSettings(store_.get());
    }
    std::unique_ptr<IniFileSettings> store_;
};

TEST_F(SliderStateTest, PositionIsSavedAsADecimalNumber) {
    SliderForm t;
    // The names of the form and the slider become parts of the settings key checked below.
    t.form.SetName("Player");
    t.slider->SetName("volume");
    t.slider->SetPersistent(true);
    t.slider->SetValue(37);
    ASSERT_TRUE(t.form.ClientComposite()->SaveState());
    EXPECT_EQ(store_->Get("Player/clientComposite/volume").value_or(""), "37");
    // Moves the slider away from the saved 37, so that restoring has a visible effect.
    t.slider->SetValue(5);
    ASSERT_TRUE(t.form.ClientComposite()->RestoreState());
    EXPECT_EQ(t.slider->Value(), 37);
    // No digits, nothing at all, and digits followed by a rest: each fails before SetValue is
    // reached, so the position stays at 37.
    for (const char* text : {"loud", "", "12.5"}) {
        ASSERT_TRUE(store_->PutExpiring("Player/clientComposite/volume", text));
        EXPECT_FALSE(t.slider->RestoreState()) << text;
        EXPECT_EQ(t.slider->Value(), 37) << text;
    }
}

}  // namespace
}  // namespace gui
