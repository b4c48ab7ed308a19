// Messages a container hands to its children or turns into actions, and a layout that fails
// while the container is sized.

#include <memory>
#include <vector>

#include "data/Log.h"

#include "gui/core/action.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

// Records the messages its window procedure receives.
class RecordingWidget : public Composite {
  public:
    // The message is recorded before the base class handles it, so the list keeps the order of
    // arrival whatever the base does with it.
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HSCROLL || msg == WM_VSCROLL || msg == WM_COMMAND) received.push_back(msg);
        return Composite::WndProc(hwnd, msg, wParam, lParam);
    }
    std::vector<UINT> received;
};

// A layout whose windows can never be moved.
class StuckLayout : public Layout {
  public:
    // Container and SetContainer keep a plain pointer; the layout doesn't own its container.
    ContainerBase* Container() const override { return container_; }
    void SetContainer(ContainerBase* container) override { container_ = container; }
    gui::LayoutFlags LayoutFlags() const override { return gui::LayoutFlags{}; }
    gui::Margins Margins() const override { return {}; }
    data::Status SetMargins(gui::Margins) override { return {}; }
    int Spacing() const override { return 0; }
    data::Status SetSpacing(int) override { return {}; }
    gui::Size MinSize() override { return {}; }
    gui::Size MinSizeForSize(gui::Size) override { return {}; }
    // Fails on each call, and its text is what the test looks for in the log, behind the prefix
    // "layout update failed: ".
    data::Status Update(bool) override { return data::Fail("SetWindowPos failed"); }

  private:
    ContainerBase* container_ = nullptr;
};

TEST_F(GuiTest, ALayoutThatFailsWhileSizingIsLoggedAndTheProgramGoesOn) {
    FormBase form;
    ASSERT_OK(form.Create());
    auto* parent = testing::MustNew(Composite::New(*form.ClientComposite()));
    ASSERT_OK(parent->SetLayout(std::make_unique<StuckLayout>()));
    data::LogCapture log;
    ASSERT_OK(parent->SetBoundsPixels({0, 0, 120, 80}));
    EXPECT_FALSE(detail::HasKeptErrors());  // no fault waits for the message loop
    EXPECT_TRUE(log.Contains("layout update failed: SetWindowPos failed"));
    // The rectangle is x, y, width, height: the new width of 120 stands although the layout inside
    // failed.
    EXPECT_EQ(parent->BoundsPixels().Width, 120);
}

TEST_F(GuiTest, ScrollAndCommandMessagesReachTheControlThatSentThem) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* parent = testing::MustNew(Composite::New(*form.ClientComposite()));
    auto* child = *New<RecordingWidget>(*parent);
    // Control messages carry the handle of the sending control in lParam; it is what tells the
    // parent which child to hand the message to.
    auto from = reinterpret_cast<LPARAM>(child->Handle());
    parent->SendMessage(WM_HSCROLL, SB_LINERIGHT, from);
    parent->SendMessage(WM_VSCROLL, SB_LINEDOWN, from);
    // Low word 7 is the control id, high word BN_CLICKED the notification. The non-zero lParam
    // marks it as coming from a control and not from a menu.
    EXPECT_EQ(parent->SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), from), 0);
    // Comparing the whole list checks the order too, and that no message arrived twice.
    EXPECT_EQ(child->received, (std::vector<UINT>{WM_HSCROLL, WM_VSCROLL, WM_COMMAND}));
    form.Dispose();
}

TEST_F(GuiTest, MenuCommandTriggersTheActionWithThatId) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* child = testing::MustNew(Composite::New(*form.ClientComposite()));
    ActionPtr action = NewAction();
    int triggered = 0;
    action->Triggered().Attach([&] { ++triggered; });
    // A menu command has 0 in both the high word and lParam, leaving the low word to name the
    // action.
    EXPECT_EQ(child->SendMessage(WM_COMMAND, MAKEWPARAM(action->ID(), 0), 0), 0);
    EXPECT_EQ(triggered, 1);
    // A notification code in the high word is not a menu command.
    child->SendMessage(WM_COMMAND, MAKEWPARAM(action->ID(), 1), 0);
    // The count stays at 1 although the low word still holds the action's id.
    EXPECT_EQ(triggered, 1);
    form.Dispose();
}

}  // namespace
}  // namespace gui
