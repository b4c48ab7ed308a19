/*
 * Tests the text conversion for multi-line edits, the "No actions" entry and the dialogs' button
 * row. The first two are checked by their results, without opening a window. The button-row tests
 * build descriptions into a form that is really shown, pump messages so that the layout runs, and
 * then compare the bounds of the buttons. The fixture owns that form, and each of its tests
 * creates it, gives it a layout and shows it before building anything.
 */
#include "kestrel/common/DialogKit.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

TEST(EditText, LinesEndInCarriageReturnAndLineFeedInTheEditOnly) {
    // `back` differs from `stored` in one row: text that already has CR LF is shown unchanged but
    // comes back with LF alone. A lone carriage return passes both ways untouched.
    const struct {
        const char *stored, *shown, *back;
    } cases[] = {
        {"", "", ""},
        {"one", "one", "one"},
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"lone\rreturn", "lone\rreturn", "lone\rreturn"},
    };
    for (const auto& c : cases) {
        // The way back starts from the expected text, not from the result of the line above, so
        // each direction fails on its own.
        EXPECT_EQ(ToEditText(c.stored), c.shown) << c.stored;
        EXPECT_EQ(FromEditText(c.shown), c.back) << c.stored;
    }
}

// The one entry of the menus of views without commands tells that there are none.
TEST(NoMenuActions, TheEntryTellsThatThereAreNoMenuActions) {
    // Declared before the menu, so destroyed after it: the menu's command refers to the asker.
    auto asker = std::make_shared<ScriptedAsker>();
    gui::MenuPtr menu = NewContextMenu({NoMenuActionsEntry(*asker)});
    ASSERT_EQ(menu->Actions()->Len(), 1);
    const gui::ActionPtr entry = menu->Actions()->At(0);
    EXPECT_EQ(entry->Text(), "No actions");
    entry->raiseTriggered();
    TellNoMenuActions(*asker);  // the described menus' entry
    // One note from the menu's entry and one from the direct call, hence two equal texts.
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>(2, "Note: There are no menu actions for this item.")));
}

// The one button row of the dialogs: the help button only where there are topics, what leads
// before the gap, then the buttons at the right at their fixed size, in the order given.
class ButtonRowTest : public testing::ServiceWindowTest {
  protected:
    void TearDown() override {
        // The form goes first, since the help button of a row in it uses the services, which must
        // outlive the row.
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }
    gui::FormBase form_;
};

TEST_F(ButtonRowTest, HelpOnlyWithTopicsThenWhatLeadsTheGapAndTheButtonsAtTheRight) {
    struct Case {
        std::vector<std::string> topics;
        bool leading;
        std::vector<std::string> texts;
    };
    // The four combinations of topics and leading widget. The gap is no button, so it doesn't
    // appear in the texts.
    const Case cases[] = {
        {{}, false, {"OK", "Cancel"}},
        {{"input"}, false, {" help", "OK", "Cancel"}},
        {{"input"}, true, {" help", "Style", "OK", "Cancel"}},
        {{}, true, {"Style", "OK", "Cancel"}},
    };
    ASSERT_TRUE(form_.Create());
    ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 600, 400}));
    form_.Show();
    for (const Case& c : cases) {
        // The build fills these through their slots; `lead` stays null in the cases without a
        // leading button, which the check further down relies on.
        gui::PushButton *lead = nullptr, *ok = nullptr, *cancel = nullptr;
        ButtonRowParts parts;
        if (c.leading) parts.leading.push_back(DialogButton(&lead, "Style", {}, {60, 30}));
        gui::Composite* row = nullptr;
        ASSERT_TRUE(gui::decl::BuildInto(
            *form_.ClientComposite(),
            {gui::decl::Composite{
                .Layout = gui::decl::VBox{.MarginsZero = true},
                .Children = {HelpRow(
                    Services(), c.topics,
                    {DialogButton(&ok, "OK", {}), DialogButton(&cancel, "Cancel", {}, {80, 40})},
                    std::move(parts))},
                .AssignTo = &row}}));
        // Bounds are meaningful only after the layout has run, which needs the message loop.
        testing::PumpFor(50);
        EXPECT_EQ(testing::ChildTexts(row->Handle(), "Button"), c.texts);
        const gui::Rectangle okAt = ok->Bounds(), cancelAt = cancel->Bounds();
        EXPECT_EQ(okAt.Width, 100);
        EXPECT_EQ(okAt.Height, 40);
        EXPECT_EQ(cancelAt.Width, 80);
        // The row's spacing is 6: an OK button at 400 with width 100 puts Cancel at 506.
        EXPECT_EQ(cancelAt.X, okAt.X + okAt.Width + 6);
        // The gap takes the free width: the buttons end at the row's right margin.
        EXPECT_GT(okAt.X, 300);
        // The leading button keeps to the left part of the form, which is 600 wide, while OK lies
        // beyond 300: the gap is between them.
        if (lead) {
            EXPECT_LT(lead->Bounds().X, 200);
            EXPECT_EQ(lead->Bounds().Width, 60);
        }
        // Removed so that the next case has the form to itself instead of sharing its height with
        // this row.
        row->Dispose();
    }
}

TEST_F(ButtonRowTest, AButtonOfNaturalSizeTakesTheSizeItsTextAsks) {
    ASSERT_TRUE(form_.Create());
    ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 600, 400}));
    form_.Show();
    gui::PushButton *shortText = nullptr, *longText = nullptr;
    ASSERT_TRUE(gui::decl::BuildInto(
        *form_.ClientComposite(),
        {DialogButtonRow(
            {DialogButton(&shortText, "OK", {}, kNaturalButtonSize),
             DialogButton(&longText, "A label of many words", {}, kNaturalButtonSize)})}));
    testing::PumpFor(50);
    const gui::Rectangle shortAt = shortText->Bounds(), longAt = longText->Bounds();
    // Natural sizes depend on the font, so they are compared with each other and with the fixed
    // size rather than with exact numbers.
    EXPECT_LT(shortAt.Height, kDialogButtonSize.Height);
    EXPECT_EQ(longAt.Height, shortAt.Height);
    EXPECT_GT(longAt.Width, shortAt.Width);
    EXPECT_NE(shortAt.Width, kDialogButtonSize.Width);
}

}  // namespace
}  // namespace kestrel
