// Push buttons, check boxes and radio buttons.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "gui/controls/checkbox.h"
#include "gui/controls/label.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/radiobutton.h"
#include "gui/core/action.h"
#include "gui/core/dialog.h"
#include "gui/core/error.h"
#include "gui/core/inifilesettings.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/font.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// The form most tests here start from. Its layout counts its passes, so a test can tell whether a
// change asked for a new layout.
struct ButtonForm {
    FormBase form;
    StackLayout* layout = nullptr;
    ButtonForm() {
        EXPECT_TRUE(form.Create());
        auto owned = std::make_unique<StackLayout>();
        // The form takes ownership below, which leaves `owned` null; the plain pointer is kept for
        // reading the counter and is good as long as the form keeps this layout.
        layout = owned.get();
        EXPECT_TRUE(form.SetLayout(std::move(owned)));
    }
    ContainerBase& client() { return *form.ClientComposite(); }
};

// Clicks a button the way the user does: the control changes its state and tells its parent.
void Click(Button& button) {
    button.SendMessage(BM_CLICK, 0, 0);
}

TEST_F(GuiTest, ButtonCaptionChangesPublishAndLayOutOnlyWhenNew) {
    ButtonForm t;
    auto* button = testing::MustNew(PushButton::New(t.client()));
    int published = 0;
    button->TextChanged().Attach([&] { ++published; });
    ASSERT_TRUE(button->SetText("Save"));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(button->Text(), "Save");
    // Clears the passes of the first caption, so that the next check counts those of the repeated
    // one alone.
    t.layout->passes = 0;
    ASSERT_TRUE(button->SetText("Save"));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(t.layout->passes, 0);
    ASSERT_TRUE(button->SetText("Save all"));
    EXPECT_EQ(published, 2);
    // At least one pass is asked for, not an exact number, because how often a change lays out is
    // no part of the promise.
    EXPECT_GE(t.layout->passes, 1);
    // The "Text" property: a value that is no text empties the caption.
    ASSERT_TRUE(button->Property("Text")->Set(std::string("Open")));
    EXPECT_EQ(button->Text(), "Open");
    ASSERT_TRUE(button->Property("Text")->Set(42));
    EXPECT_EQ(button->Text(), "");
}

TEST_F(GuiTest, PushButtonSizesToItsCaptionAndImage) {
    ButtonForm t;
    auto* button = testing::MustNew(PushButton::New(t.client()));
    EXPECT_EQ(button->LayoutFlags(), GrowableHorz);
    // The floor is worked out by the button itself, since dialog units depend on its font and the
    // expected pixels cannot be written down as fixed numbers.
    gui::Size dlu = button->DialogBaseUnitsToPixels({50, 14});
    ASSERT_TRUE(button->SetText("OK"));
    // "OK" needs less than the floor on both axes, so the hint is exactly the floor.
    EXPECT_EQ(button->MinSizeHint(), dlu);
    EXPECT_EQ(button->SizeHint(), button->MinSizeHint());
    ASSERT_TRUE(button->SetText("A caption far wider than fifty dialog units"));
    EXPECT_GT(button->MinSizeHint().Width, dlu.Width);
    // The two axes are taken apart: the long caption sets the width, while its single line still
    // stays under the height of the floor.
    EXPECT_EQ(button->MinSizeHint().Height, dlu.Height);

    // An image taller than the button makes it taller; above the text it adds to the height.
    std::shared_ptr<Image> image = *NewBitmap({48, 48});
    int changes = 0;
    button->ImageChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(button->SetImage(image));
    EXPECT_EQ(changes, 1);
    // Asks the control rather than the button object, which shows that the bitmap really arrived
    // there.
    EXPECT_NE(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_GE(button->MinSizeHint().Height, 48);
    // Kept for comparison: here the widths of image and caption add up.
    int besideWidth = button->MinSizeHint().Width;
    ASSERT_TRUE(button->SetImageAboveText(true));
    EXPECT_TRUE(button->ImageAboveText());
    // The caption now adds its height to that of the image, so at least 56 pixels are asked for.
    EXPECT_GE(button->MinSizeHint().Height, 48 + 8);
    // With the image above the text the two share the width, so the button gets narrower than with
    // them side by side.
    EXPECT_LT(button->MinSizeHint().Width, besideWidth);
    ASSERT_TRUE(button->SetImageAboveText(false));
    EXPECT_FALSE(button->ImageAboveText());
    ASSERT_TRUE(button->SetImage(nullptr));
    EXPECT_EQ(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

// Regression: at 144 DPI a stray vertical bar stood after the captions of check boxes, the drop
// shadow at the right edge of a box stretched along its row. A check box or radio button has its
// effects drawn around its mark and caption; one with its mark on the right, and a push button,
// around their whole bounds.
TEST_F(GuiTest, MarkedButtonsDrawTheirEffectsAroundWhatTheyShow) {
    struct Case {
        const char* name;
        int kind;  // 0 check box, 1 check box with its mark on the right, 2 radio, 3 push button
        bool narrower;
    };
    const Case cases[] = {{"check box", 0, true},
                          {"check box, mark on the right", 1, false},
                          {"radio button", 2, true},
                          {"push button", 3, false}};
    for (const Case& c : cases) {
        // Names the case in each failure message inside the loop, as the checks below are the same
        // for all of them.
        SCOPED_TRACE(c.name);
        ButtonForm t;
        Button* button = nullptr;
        // Kinds 0 and 1 are both check boxes; kind 1 differs just by its mark on the right, which
        // sets BS_RIGHTBUTTON or a like style and so keeps the whole width.
        if (c.kind <= 1) {
            auto* box = testing::MustNew(CheckBox::New(t.client()));
            if (c.kind == 1) {
                ASSERT_TRUE(box->SetTextOnLeftSide(true));
            }
            button = box;
        } else if (c.kind == 2) {
            button = testing::MustNew(RadioButton::New(t.client()));
        } else {
            button = testing::MustNew(PushButton::New(t.client()));
        }
        ASSERT_TRUE(button->SetText("Show totals"));
        // Far wider than the caption, so that the layout stretches the button along its row.
        ASSERT_TRUE(t.form.SetClientSizePixels({500, 200}));
        const Rectangle bounds = button->BoundsPixels();
        const Rectangle effect = button->EffectBoundsPixels();
        // A precondition of the test: if the button were no wider than its content, the narrowed
        // and the whole width would be equal and the last check would prove nothing.
        ASSERT_GT(bounds.Width, button->ContentMinSize().Width) << "stretched along the row";
        EXPECT_EQ(effect.X, bounds.X);
        EXPECT_EQ(effect.Y, bounds.Y);
        EXPECT_EQ(effect.Height, bounds.Height);
        // Only the width may differ from the bounds; position and height were checked above for
        // every kind.
        EXPECT_EQ(effect.Width, c.narrower ? button->ContentMinSize().Width : bounds.Width);
    }
}

// The control's own width of a button: caption, image and margins, without the dialog-unit floor.
int IdealWidth(PushButton& button) {
    // Asks the control directly, past the remembered size and the floor of MinSizeHint, so that
    // single pixels of margin show in the result.
    SIZE ideal{};
    button.SendMessage(BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    return ideal.cx;
}

RECT CaptionMargin(PushButton& button) {
    // Margins are in pixels of the window, so callers compare them with a gap scaled to its DPI.
    RECT margin{};
    button.SendMessage(BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    return margin;
}

TEST_F(GuiTest, PushButtonKeepsItsCaptionClearOfItsImage) {
    ButtonForm t;
    auto* button = testing::MustNew(PushButton::New(t.client()));
    ASSERT_TRUE(button->SetText("Picture"));
    // The margin and width before any image are the base line for all later checks, including the
    // return to them at the end.
    RECT own = CaptionMargin(*button);
    int captionOnly = IdealWidth(*button);
    // The constant is given for 96 DPI and must be scaled: at 144 DPI the gap is one and a half
    // times as many pixels.
    int gap = button->IntFrom96DPI(PushButton::ImageTextGap);
    ASSERT_GT(gap, 0);

    // Beside the caption the image keeps the gap on its side, and the button makes room for it.
    ASSERT_TRUE(button->SetImage(*NewBitmap({16, 16})));
    EXPECT_EQ(CaptionMargin(*button).left, own.left + gap);
    EXPECT_EQ(CaptionMargin(*button).top, own.top);
    // A lower bound, because the control may add room of its own beside the 16 pixels of the
    // image.
    EXPECT_GE(IdealWidth(*button), captionOnly + 16);
    int withGap = IdealWidth(*button);
    // Putting the first margin back by hand, with the image still shown, leaves the gap as the one
    // difference. The two widths must then differ by exactly that gap.
    RECT none = own;
    button->SendMessage(BCM_SETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_EQ(withGap - IdealWidth(*button), gap);

    // Above the caption the gap is below the image.
    ASSERT_TRUE(button->SetImageAboveText(true));
    // Setting the image's place works the margin out anew from the control's own one: the left
    // side is back to normal and the gap has moved to the top.
    EXPECT_EQ(CaptionMargin(*button).left, own.left);
    EXPECT_EQ(CaptionMargin(*button).top, own.top + gap);

    // Without its image the caption takes no extra room again.
    ASSERT_TRUE(button->SetImageAboveText(false));
    ASSERT_TRUE(button->SetImage(nullptr));
    EXPECT_EQ(CaptionMargin(*button).left, own.left);
    // Exactly equal, so no part of the gap may be left behind after the image is gone.
    EXPECT_EQ(IdealWidth(*button), captionOnly);
}

TEST_F(GuiTest, ButtonImagePropertyTakesImagesAndNamesOnly) {
    ButtonForm t;
    auto* button = testing::MustNew(PushButton::New(t.client()));
    // A valid image is set first, so that the failing values below have something they could
    // wrongly replace.
    std::shared_ptr<Image> image = *NewBitmap({16, 16});
    ASSERT_TRUE(button->Property("Image")->Set(image));
    EXPECT_EQ(button->Image(), image);
    struct Case {
        const char* name;
        PropertyValue value;
        bool invalidType;
    } cases[] = {
        {"null", PropertyValue(), true},
        {"a number with a fraction", 1.5, true},
        {"a name that finds nothing", std::string("no such picture.png"), false},
        {"a number that finds nothing", 31999, false},
    };
    for (const auto& c : cases) {
        auto s = button->Property("Image")->Set(c.value);
        ASSERT_FALSE(s) << c.name;
        // Just the type error has a fixed message to compare with; for a name or number that finds
        // nothing it is enough that setting fails.
        if (c.invalidType) {
            EXPECT_EQ(s.error().Message(), ErrInvalidType().Message()) << c.name;
        }
        // The error is returned before SetImage is called, so the earlier image must still be
        // there after each case.
        EXPECT_EQ(button->Image(), image) << c.name;
    }
}

// Regression: a check box took the push button's smallest size (50 by 14 dialog units), so a box
// without text stood in a wide empty rectangle, around which the drop shadow was drawn.
TEST_F(GuiTest, ACheckBoxIsAsWideAsItsBoxAndText) {
    ButtonForm t;
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    const gui::Size dlu = box->DialogBaseUnitsToPixels({50, 14});
    // Measured without a caption, so this is the mark with its margins and nothing else.
    const gui::Size bare = box->MinSizeHint();
    EXPECT_LT(bare.Width, dlu.Width);
    // A loose lower bound taken from a system size, so that an empty or nearly empty measure does
    // not pass as "narrower".
    EXPECT_GE(bare.Width, ::GetSystemMetrics(SM_CXMENUCHECK) / 2);
    EXPECT_GT(bare.Height, 0);
    EXPECT_EQ(box->SizeHint(), bare);
    ASSERT_TRUE(box->SetText("A caption far wider than fifty dialog units"));
    EXPECT_GT(box->MinSizeHint().Width, dlu.Width);
}

// The size is kept between layout passes: a caption set past the toolkit or a new font still has
// it measured again.
TEST_F(GuiTest, ACheckBoxIsMeasuredAgainWhenItsCaptionOrFontChanges) {
    ButtonForm t;
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    ASSERT_TRUE(box->SetText("Short"));
    // This call fills the remembered size that the next steps must make stale.
    const gui::Size shortHint = box->MinSizeHint();
    // Set by the system call instead of SetText. It still sends WM_SETTEXT, on which WndProc drops
    // the remembered size.
    ASSERT_TRUE(::SetWindowTextW(box->Handle(), L"A caption far wider than the short one"));
    const gui::Size longHint = box->MinSizeHint();
    EXPECT_GT(longHint.Width, shortHint.Width);
    auto big = Font::New("Segoe UI", 24, 0);
    ASSERT_TRUE(big);
    // The caption stays the same here: the new font alone must lead to a new measure.
    box->SetFont(*big);
    EXPECT_GT(box->MinSizeHint().Height, longHint.Height);
    EXPECT_GT(box->MinSizeHint().Width, longHint.Width);
}

TEST_F(GuiTest, TristateCheckBoxIndeterminateIsNotChecked) {
    ButtonForm t;
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    EXPECT_FALSE(box->Tristate());
    ASSERT_TRUE(box->SetTristate(true));
    EXPECT_TRUE(box->Tristate());
    std::vector<std::string> log;
    box->CheckedChanged().Attach([&] { log.push_back("checked"); });
    box->CheckStateChanged().Attach([&] { log.push_back("state"); });
    box->SetCheckState(CheckIndeterminate);
    // Both events are published although Checked() is false before and after: the box went from
    // unchecked to indeterminate.
    EXPECT_EQ(log, (std::vector<std::string>{"checked", "state"}));
    EXPECT_EQ(box->CheckState(), CheckIndeterminate);
    EXPECT_FALSE(box->Checked());
    log.clear();
    box->SetCheckState(CheckIndeterminate);
    // Checked() is already false for an indeterminate box, so this call changes nothing and the
    // log stays empty.
    box->SetChecked(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->CheckState(), CheckIndeterminate);
    // From indeterminate to checked is a change for both events, and they come in the same order
    // as before.
    box->SetChecked(true);
    EXPECT_EQ(box->CheckState(), CheckChecked);
    EXPECT_EQ(log, (std::vector<std::string>{"checked", "state"}));
    // The "CheckState" property takes integers; anything else unchecks.
    ASSERT_TRUE(box->Property("CheckState")->Set(2));
    // 2 is the value of CheckIndeterminate, which the box can take because it still has three
    // states.
    EXPECT_EQ(box->CheckState(), CheckIndeterminate);
    ASSERT_TRUE(box->Property("CheckState")->Set(std::string("1")));
    EXPECT_EQ(box->CheckState(), CheckUnchecked);
    // Back to two states: a click cycles between unchecked and checked only.
    ASSERT_TRUE(box->SetTristate(false));
    // Setting the box back to two states must be visible in the getter, just as setting three was
    // above.
    EXPECT_FALSE(box->Tristate());
    ASSERT_TRUE(box->SetTextOnLeftSide(true));
    EXPECT_TRUE(box->TextOnLeftSide());
}

TEST_F(GuiTest, TwoStateCheckBoxTakesIndeterminateAsChecked) {
    // The control keeps a state it can show; a change is told once, and no change is told not at
    // all.
    ButtonForm t;
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    int changes = 0;
    box->CheckStateChanged().Attach([&] { ++changes; });
    box->SetCheckState(CheckIndeterminate);
    // A box of two states has no third one to show, so the control's answer is checked.
    EXPECT_EQ(box->CheckState(), CheckChecked);
    EXPECT_EQ(changes, 1);
    // The box holds checked while indeterminate is asked for again. The request must not count as
    // a change just because the two values differ.
    box->SetCheckState(CheckIndeterminate);
    EXPECT_EQ(changes, 1);
}

TEST_F(GuiTest, ClicksPublishInOrder) {
    ButtonForm t;
    auto* push = testing::MustNew(PushButton::New(t.client()));
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    // One log for both buttons and all events, since the order between events is what this test is
    // about.
    std::vector<std::string> log;
    push->Clicked().Attach([&] { log.push_back("push clicked"); });
    box->CheckedChanged().Attach([&] { log.push_back("checked"); });
    box->CheckStateChanged().Attach([&] { log.push_back("state"); });
    box->Clicked().Attach([&] { log.push_back("box clicked"); });
    Click(*push);
    EXPECT_EQ(log, std::vector<std::string>{"push clicked"});
    log.clear();
    Click(*box);
    EXPECT_TRUE(box->Checked());
    // The state events come before the click, so whoever handles Clicked already reads the new
    // state.
    EXPECT_EQ(log, (std::vector<std::string>{"checked", "state", "box clicked"}));
}

TEST_F(GuiTest, MenuCommandThatReachesAButtonTriggersItsAction) {
    ButtonForm t;
    auto* push = testing::MustNew(PushButton::New(t.client()));
    auto action = NewAction();
    int triggered = 0, clicked = 0;
    action->Triggered().Attach([&] { ++triggered; });
    push->Clicked().Attach([&] { ++clicked; });
    // Sent by hand in the form of a menu command: the low word is the action's ID, the high word
    // and lParam are zero. WndProc must take it as a command and not as a click on the button.
    push->SendMessage(WM_COMMAND, MAKEWPARAM(action->ID(), 0), 0);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(clicked, 0);
}

TEST_F(GuiTest, RadioButtonsMadeInARowShareAGroup) {
    ButtonForm t;
    auto* a = testing::MustNew(RadioButton::New(t.client()));
    auto* b = testing::MustNew(RadioButton::New(t.client()));
    (void)testing::MustNew(Label::New(t.client()));
    // The label made in between ends the first run, so this button starts a new group.
    auto* c = testing::MustNew(RadioButton::New(t.client()));
    auto* d = testing::MustNew(RadioButton::New(t.client()));
    EXPECT_EQ(a->Group(), b->Group());
    EXPECT_NE(b->Group(), c->Group());
    EXPECT_EQ(c->Group(), d->Group());
    // The group lists its buttons in the order they were made.
    EXPECT_EQ(a->Group()->Buttons(), (std::vector<RadioButton*>{a, b}));
    EXPECT_EQ(c->Group()->Buttons(), (std::vector<RadioButton*>{c, d}));
    // WS_GROUP marks the first control of a group; Windows takes the controls from there up to the
    // next mark as belonging together.
    auto group = [](Button* button) {
        return (::GetWindowLongW(button->Handle(), GWL_STYLE) & WS_GROUP) != 0;
    };
    EXPECT_TRUE(group(a));
    // A second mark inside a run would split the group for Windows, so the later buttons must not
    // carry one.
    EXPECT_FALSE(group(b));
    EXPECT_TRUE(group(c));
    EXPECT_FALSE(group(d));
    EXPECT_FALSE(::GetWindowLongW(a->Handle(), GWL_STYLE) & WS_TABSTOP);
    // No flags: a radio button does not ask the layout to grow it.
    EXPECT_EQ(a->LayoutFlags(), 0);
}

TEST_F(GuiTest, RadioButtonClicksMoveTheCheckWithinTheGroup) {
    ButtonForm t;
    RadioButton* buttons[3];
    for (auto*& b : buttons)
        b = testing::MustNew(RadioButton::New(t.client()));
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop variable is gone when the handler runs;
        // the array outlives the clicks. Each entry reads the state at the moment of the event.
        buttons[i]->CheckedChanged().Attach([&, i] {
            log.push_back(std::to_string(i) + (buttons[i]->Checked() ? " on" : " off"));
        });
        buttons[i]->Clicked().Attach([&, i] { log.push_back(std::to_string(i) + " clicked"); });
    }
    Click(*buttons[0]);
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 clicked"}));
    log.clear();
    Click(*buttons[2]);
    // The old button is told off before the new one is told on, and the click comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"0 off", "2 on", "2 clicked"}));
    EXPECT_EQ(buttons[0]->Group()->CheckedButton(), buttons[2]);
    EXPECT_FALSE(buttons[0]->Checked());
    log.clear();
    Click(*buttons[2]);
    // Clicking the checked button again changes no state, so just the click is told.
    EXPECT_EQ(log, std::vector<std::string>{"2 clicked"});
    // SetChecked tells only that button's change and leaves the group's checked button.
    log.clear();
    buttons[1]->SetChecked(true);
    EXPECT_EQ(log, std::vector<std::string>{"1 on"});
    // The group still names button 2, which was clicked, although button 1 has been checked by
    // code since.
    EXPECT_EQ(buttons[0]->Group()->CheckedButton(), buttons[2]);
}

TEST_F(GuiTest, CheckedValueChecksTheButtonWithAnEqualValue) {
    ButtonForm t;
    auto* one = testing::MustNew(RadioButton::New(t.client()));
    auto* two = testing::MustNew(RadioButton::New(t.client()));
    auto* text = testing::MustNew(RadioButton::New(t.client()));
    one->SetValue(1);
    two->SetValue(2);
    // The same digit as the number 2, but as text: values are equal only if their types agree too.
    text->SetValue(std::string("2"));
    struct Case {
        PropertyValue value;
        RadioButton* want;
    } cases[] = {
        {2, two},
        {std::string("2"), text},
        {1, one},
        {3, nullptr},
    };
    for (const auto& c : cases) {
        // The same value goes to each button in turn, and each settles its own check by comparing.
        // The results are read after all three have had it.
        for (auto* b : {one, two, text})
            ASSERT_TRUE(b->Property("CheckedValue")->Set(c.value));
        for (auto* b : {one, two, text}) {
            EXPECT_EQ(b->Checked(), b == c.want);
            if (b == c.want) {
                // The checked button gives the common value back and the others give an empty one,
                // so a reader can tell which button carries the answer.
                EXPECT_TRUE(propertyValuesEqual(b->Property("CheckedValue")->Get(), c.value));
            } else {
                EXPECT_FALSE(b->Property("CheckedValue")->Get().has_value());
            }
        }
        if (c.want) {
            EXPECT_EQ(one->Group()->CheckedButton(), c.want);
        }
    }
}

// Gives each test an INI file of its own as the application's settings, so that saved states can
// be read and written directly.
class ButtonStateTest : public GuiTest {
  protected:
    void SetUp() override {
        // The common set-up comes first, before the application object is used below.
        GuiTest::SetUp();
        path_ = testing::TempFolder() + "\\button_settings.ini";
        std::wstring w(path_.begin(), path_.end());
        ::DeleteFileW(w.c_str());
        // Made after the old file was deleted, so that nothing saved by an earlier run can be
        // restored here.
        store_ = std::make_unique<IniFileSettings>(path_);
        store_->SetPortable(true);
        App().SetSettings(store_.get());
    }
    std::string path_;
    std::unique_ptr<IniFileSettings> store_;
};

TEST_F(ButtonStateTest, CheckBoxKeepsItsThreeStates) {
    // Each state is saved by one form and restored by another of the same names.
    for (CheckState state : {CheckUnchecked, CheckChecked, CheckIndeterminate}) {
        // Declared outside the block because the form that saves is destroyed at its end; from
        // then on the state exists only in the settings.
        std::string saved;
        {
            ButtonForm t;
            // The names of form, client area and box make up the key "Main/clientComposite/box",
            // so the second form must use the same ones.
            t.form.SetName("Main");
            auto* box = testing::MustNew(CheckBox::New(t.client()));
            box->SetName("box");
            // Saving starts at the client area here, and the box is marked persistent. The next
            // test calls the buttons' own methods and does without the mark.
            box->SetPersistent(true);
            ASSERT_TRUE(box->SetTristate(true));
            box->SetCheckState(state);
            ASSERT_TRUE(t.client().SaveState());
            saved = store_->Get("Main/clientComposite/box").value_or("");
        }
        // A check box saves the number of its state, "0", "1" or "2", where the base class writes
        // "true" or "false".
        EXPECT_EQ(saved, std::to_string(static_cast<int>(state)));
        ButtonForm t;
        t.form.SetName("Main");
        auto* box = testing::MustNew(CheckBox::New(t.client()));
        box->SetName("box");
        box->SetPersistent(true);
        // Must come before restoring: a box of two states would take indeterminate as checked.
        ASSERT_TRUE(box->SetTristate(true));
        // Starts from another state than the saved one, so a restore that does nothing cannot
        // pass: checked starts unchecked, the other two start checked.
        box->SetCheckState(state == CheckChecked ? CheckUnchecked : CheckChecked);
        ASSERT_TRUE(t.client().RestoreState());
        EXPECT_EQ(box->CheckState(), state);
    }
}

TEST_F(ButtonStateTest, SavedStatesRestoreOrFail) {
    ButtonForm t;
    t.form.SetName("Main");
    auto* push = testing::MustNew(PushButton::New(t.client()));
    push->SetName("push");
    auto* radio = testing::MustNew(RadioButton::New(t.client()));
    radio->SetName("radio");
    auto* box = testing::MustNew(CheckBox::New(t.client()));
    box->SetName("box");
    // Written straight to the settings under the button's path, so restoring is tested apart from
    // saving.
    ASSERT_TRUE(store_->PutExpiring("Main/clientComposite/push", "true"));
    ASSERT_TRUE(push->RestoreState());
    // Checked first, so that "true" is saved and the later restore from an empty text has a check
    // to take away.
    radio->SetChecked(true);
    ASSERT_TRUE(radio->SaveState());
    EXPECT_EQ(store_->Get("Main/clientComposite/radio").value_or(""), "true");
    // Nothing saved: a button restores unchecked, a check box fails and keeps its state.
    ASSERT_TRUE(store_->PutExpiring("Main/clientComposite/radio", ""));
    ASSERT_TRUE(radio->RestoreState());
    EXPECT_FALSE(radio->Checked());
    box->SetChecked(true);
    // The whole text must be a number: "1x" starts with a valid one and fails all the same.
    for (const char* text : {"", "x", "1x"}) {
        ASSERT_TRUE(store_->PutExpiring("Main/clientComposite/box", text));
        EXPECT_FALSE(box->RestoreState()) << text;
        EXPECT_TRUE(box->Checked()) << text;
    }
    // Without settings both reading and writing must return an error.
    App().SetSettings(nullptr);
    EXPECT_FALSE(box->RestoreState());
    EXPECT_FALSE(radio->SaveState());
}

TEST_F(GuiTest, DialogDefaultButtonTakesItsFrameBackWhenTheFocusLeavesThePushButtons) {
    FormBase owner;
    ASSERT_TRUE(owner.Create());
    auto dlg = std::move(*newDialogWithStyle(&owner, 0));
    ASSERT_TRUE(dlg->SetLayout(std::make_unique<StackLayout>()));
    auto* ok = testing::MustNew(PushButton::New(*dlg->ClientComposite()));
    auto* cancel = testing::MustNew(PushButton::New(*dlg->ClientComposite()));
    auto* box = testing::MustNew(CheckBox::New(*dlg->ClientComposite()));
    ASSERT_TRUE(dlg->SetDefaultButton(ok));
    dlg->Show();
    // This test fits push buttons only: BS_DEFPUSHBUTTON is the type value 1, and a check box of
    // type 3 has that bit too.
    auto isDefault = [](Button* b) {
        return (::GetWindowLongW(b->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
    };
    ASSERT_TRUE(isDefault(ok));
    auto focus = [](Button* b) {
        ::SetFocus(b->Handle());
        // Tells whether the focus really moved, so that the test stops if the window did not get
        // it.
        return ::GetFocus() == b->Handle();
    };
    // With the focus on Cancel, Windows shows the frame there.
    ASSERT_TRUE(focus(cancel));
    // The style is taken away by hand, and the next check makes sure that it is gone before the
    // button has to win it back.
    ASSERT_TRUE(setAndClearWindowLongBits(ok->Handle(), GWL_STYLE, 0, BS_DEFPUSHBUTTON));
    ASSERT_FALSE(isDefault(ok));
    // A check box is no push button and cannot show the frame itself, so the frame must return to
    // the dialog's default button.
    ASSERT_TRUE(focus(box));
    EXPECT_TRUE(isDefault(ok));
    // The default button asked for its dialog code while it has the focus claims the frame.
    ASSERT_TRUE(focus(ok));
    ASSERT_TRUE(setAndClearWindowLongBits(ok->Handle(), GWL_STYLE, 0, BS_DEFPUSHBUTTON));
    // The question has two effects: the answer names the button as default, and the style bit is
    // set again, as the next check shows.
    EXPECT_EQ(ok->SendMessage(WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(isDefault(ok));
    dlg->Dispose();
}

}  // namespace
}  // namespace gui
