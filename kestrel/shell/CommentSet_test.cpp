/*
 * Checks CommentSet on a real edit box inside a form, one test for each kind of text and one for a
 * null box.
 */
#include "kestrel/shell/CommentSet.h"

#include <gtest/gtest.h>

#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

class CommentSetTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        box = gui::testing::MustNew(gui::TextEdit::New(*form.ClientComposite()));
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    // A missing brush or one that is not a solid colour makes the cast null, and the fixed value
    // is returned instead.
    std::uint32_t Background() const {
        auto* solid = dynamic_cast<gui::SolidColorBrush*>(box->Background());
        return solid ? solid->Color().value : 0xFFFFFFFFu;
    }

    gui::FormBase form;
    gui::TextEdit* box = nullptr;
};

TEST_F(CommentSetTest, ATildeLeavesADisabledEmptyLightYellowPane) {
    // The old text goes in first, so the empty text below shows that CommentSet cleared it.
    ASSERT_TRUE(box->SetText("old"));
    CommentSet(box, "~");
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(Background(), palette::lyellow);
}

TEST_F(CommentSetTest, BlanksLeaveAnEnabledEmptyLightGreyPane) {
    // Starts disabled, so the check below shows that CommentSet enables the box again.
    box->SetEnabled(false);
    CommentSet(box, "  ");
    EXPECT_TRUE(box->Enabled());
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(Background(), palette::lgray);
}

TEST_F(CommentSetTest, AnyOtherTextIsShownOnWhite) {
    CommentSet(box, "paid in March");
    EXPECT_TRUE(box->Enabled());
    EXPECT_EQ(box->Text(), "paid in March");
    EXPECT_EQ(Background(), palette::white);
}

TEST_F(CommentSetTest, NoBoxIsNothing) {
    // Passes by returning without touching the null pointer.
    CommentSet(nullptr, "~");
}

}  // namespace
}  // namespace kestrel
