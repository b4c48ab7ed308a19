// Messages a container hands to its children or turns into actions.

#include <vector>

#include "gui/core/action.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

// Records the messages its window procedure receives.
class RecordingWidget : public Composite {
  public:
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HSCROLL || msg == WM_VSCROLL || msg == WM_COMMAND) received.push_back(msg);
        return Composite::WndProc(hwnd, msg, wParam, lParam);
    }
    std::vector<UINT> received;
};

TEST_F(GuiTest, ScrollAndCommandMessagesReachTheControlThatSentThem) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* parent = testing::MustNew(Composite::New(*form.ClientComposite()));
    auto* child = *New<RecordingWidget>(*parent);
    auto from = reinterpret_cast<LPARAM>(child->Handle());
    parent->SendMessage(WM_HSCROLL, SB_LINERIGHT, from);
    parent->SendMessage(WM_VSCROLL, SB_LINEDOWN, from);
    EXPECT_EQ(parent->SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), from), 0);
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
    EXPECT_EQ(child->SendMessage(WM_COMMAND, MAKEWPARAM(action->ID(), 0), 0), 0);
    EXPECT_EQ(triggered, 1);
    // A notification code in the high word is not a menu command.
    child->SendMessage(WM_COMMAND, MAKEWPARAM(action->ID(), 1), 0);
    EXPECT_EQ(triggered, 1);
    form.Dispose();
}

}  // namespace
}  // namespace gui
