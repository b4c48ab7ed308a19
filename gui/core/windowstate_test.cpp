// The state walk of plain widgets over their Win32 descendants, and mirrored form layout.

#include <string>
#include <vector>

#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

// Checks the order, the skips and the early end of the state walk by letting recording widgets
// stand inside a plain one that uses the inherited walk. The recorders append to a log owned by
// the test, so the log is declared before them and outlives them. Each walk test hangs its tree
// under a form's client composite, runs the walk and compares the log. The last test only compares
// a form's layout switch with its Win32 style.
class PlainWidget : public WidgetBase {
  public:
    data::Status Create(WindowBase& parent) {
        return InitWidget(parent, L"Gui_Composite_Class", WS_VISIBLE, 0);
    }
};

// Records its saves and restores in a shared log; fails when asked to.
class Saver : public PlainWidget {
  public:
    Saver(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    bool Persistent() const override { return persistent; }
    data::Status SaveState() override {
        log_.push_back("save " + tag_);
        if (fail) return data::Fail("cannot save " + tag_);
        return {};
    }
    data::Status RestoreState() override {
        log_.push_back("restore " + tag_);
        return {};
    }
    bool persistent = true;
    bool fail = false;

  private:
    std::vector<std::string>& log_;
    std::string tag_;
};

TEST_F(GuiTest, PlainWidgetSavesPersistentDescendantsUntilTheFirstContainer) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    PlainWidget outer;
    ASSERT_TRUE(outer.Create(*form.ClientComposite()));
    std::vector<std::string> log;
    Saver a(log, "a"), b(log, "b"), c(log, "c");
    Composite inner;
    ASSERT_TRUE(a.Create(outer));
    ASSERT_TRUE(b.Create(outer));
    ASSERT_TRUE(inner.Create(outer));
    ASSERT_TRUE(c.Create(outer));
    // Leaves a as the one recorder to be logged: b is passed over as not persistent, and the
    // composite ends the walk before c, which was created after it.
    b.persistent = false;
    ASSERT_TRUE(outer.SaveState());
    ASSERT_TRUE(outer.RestoreState());
    EXPECT_EQ(log, (std::vector<std::string>{"save a", "restore a"}));
    (void)form.Children()->Remove(outer);
    form.Dispose();
}

TEST_F(GuiTest, FirstFailingSaveEndsTheWalkWithItsError) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    PlainWidget outer;
    ASSERT_TRUE(outer.Create(*form.ClientComposite()));
    std::vector<std::string> log;
    Saver a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.Create(outer));
    ASSERT_TRUE(b.Create(outer));
    a.fail = true;
    auto s = outer.SaveState();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "cannot save a");
    // b is persistent too, so its absence from the log shows that a's error ended the walk.
    EXPECT_EQ(log, std::vector<std::string>{"save a"});
    (void)form.Children()->Remove(outer);
    form.Dispose();
}

TEST_F(GuiTest, RightToLeftLayoutSwitchesTheMirroredStyle) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    EXPECT_FALSE(form.RightToLeftLayout());
    ASSERT_TRUE(form.SetRightToLeftLayout(true));
    EXPECT_TRUE(form.RightToLeftLayout());
    // Read from Windows itself, so the getter cannot pass on a remembered flag alone.
    EXPECT_TRUE(::GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    ASSERT_TRUE(form.SetRightToLeftLayout(false));
    EXPECT_FALSE(form.RightToLeftLayout());
    form.Dispose();
}

}  // namespace
}  // namespace gui
