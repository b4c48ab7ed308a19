// Widget tool tips through the shared tool tip, and state paths around scroll views.

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "gui/containers/scrollview.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/core/tooltip.h"

namespace gui {
namespace {

using testing::GuiTest;

// Sets the text once through the widget and once through its property; both ways must publish
// exactly one change each.
TEST_F(GuiTest, ToolTipTextPropertyFollowsTheSharedToolTip) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* w = testing::MustNew(Composite::New(*form.ClientComposite()));
    Property* p = w->Property("ToolTipText");
    ASSERT_NE(p, nullptr);
    int changes = 0;
    p->Changed().Attach([&] { ++changes; });

    ASSERT_TRUE(w->SetToolTipText("Saves the books"));
    EXPECT_EQ(globalToolTip().Text(*w), "Saves the books");
    EXPECT_EQ(std::any_cast<std::string>(p->Get()), "Saves the books");
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(p->Set(std::string("Prints the journal")));
    EXPECT_EQ(w->ToolTipText(), "Prints the journal");
    EXPECT_EQ(changes, 2);

    ASSERT_TRUE(p->Set(42));  // no text: the tip is cleared
    EXPECT_EQ(w->ToolTipText(), "");
    form.Dispose();
}

TEST_F(GuiTest, WidgetsJoinTheSharedToolTipWithTheirFirstText) {
    // Every tool costs the tool tip work on each of its messages: widgets without a tip stay out.
    FormBase form;
    ASSERT_TRUE(form.Create());
    // Asks the tool tip control itself for its number of tools. The test compares with the number
    // taken at the start, so tools registered by others do not matter.
    auto tools = [] { return globalToolTip().SendMessage(TTM_GETTOOLCOUNT, 0, 0); };
    const LRESULT before = tools();
    auto* plain = testing::MustNew(Composite::New(*form.ClientComposite()));
    auto* tipped = testing::MustNew(Composite::New(*form.ClientComposite()));
    EXPECT_EQ(tools(), before);
    EXPECT_EQ(plain->ToolTipText(), "");
    ASSERT_TRUE(tipped->SetToolTipText("Saves the books"));
    // A second text replaces the first one of the same tool, so the count below grows by 1 and not
    // by 2.
    ASSERT_TRUE(tipped->SetToolTipText("Prints the journal"));
    EXPECT_EQ(tools(), before + 1);
    form.Dispose();
    EXPECT_EQ(tools(), before);
    // The widget object is still there after its window is gone, and setting a text must then
    // report an error.
    EXPECT_FALSE(tipped->SetToolTipText("gone"));
}

TEST_F(GuiTest, DisposedWidgetLeavesTheSharedToolTip) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    Composite c;
    ASSERT_TRUE(c.Create(*form.ClientComposite()));
    ASSERT_TRUE(c.SetToolTipText("Opens a company"));
    // Read before Dispose, because the lookup at the end needs the old handle.
    HWND h = c.Handle();
    (void)form.ClientComposite()->Children()->Remove(c);
    c.Dispose();
    EXPECT_FALSE(::IsWindow(h));
    // The tool is looked up by its handle, which a dead window no longer owns.
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    // The control finds a tool by hwnd and uId together; the lookup gives the widget's handle for
    // both.
    ti.uId = reinterpret_cast<UINT_PTR>(h);
    // The control would copy the text of a tool it finds into this buffer.
    wchar_t buffer[maxToolTipTextLen] = {};
    ti.lpszText = buffer;
    // Zero means that no such tool is registered.
    EXPECT_EQ(globalToolTip().SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)), 0);
    form.Dispose();
}

// The tip shows when the pointer rests on its widget: the toolkit hands the tool tip the mouse
// messages of its tools.
TEST_F(GuiTest, ATipShowsWhenThePointerRestsOnItsWidget) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetBoundsPixels({100, 100, 300, 200}));
    auto* w = testing::MustNew(Composite::New(*form.ClientComposite()));
    ASSERT_TRUE(w->SetBoundsPixels({20, 20, 100, 60}));
    ASSERT_TRUE(w->SetToolTipText("Saves the books"));
    form.Show();
    testing::PumpQueued();
    ToolTip& tip = globalToolTip();
    // Shortens the wait before a tip shows to 10 ms.
    tip.SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, 10);
    RECT area{};
    ASSERT_TRUE(::GetClientRect(w->Handle(), &area));
    ASSERT_GT(area.right, 0);
    ASSERT_GT(area.bottom, 0);
    // The same point is needed twice: in client coordinates for the mouse message and in screen
    // coordinates for the cursor.
    const POINT middle{area.right / 2, area.bottom / 2};
    POINT inside = middle;
    ::ClientToScreen(w->Handle(), &inside);
    ASSERT_TRUE(::SetCursorPos(inside.x, inside.y));
    ::SendMessageW(w->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));
    // The tip shows from a timer, so messages must be pumped while waiting, here for up to 5
    // seconds.
    EXPECT_TRUE(testing::PumpUntil([&] { return ::IsWindowVisible(tip.Handle()) != FALSE; }, 5000));
    tip.SendMessage(TTM_POP, 0, 0);
    // The tool tip is shared with the other tests: -1 gives the delays their default values back.
    tip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, -1);
    form.Dispose();
}

TEST_F(GuiTest, ScrollViewsAreLeftOutOfStatePaths) {
    FormBase form;
    form.SetName("F");
    ASSERT_TRUE(form.Create());
    // An empty name still takes its place in a path, which gives the two slashes after "F" below.
    form.ClientComposite()->SetName("");
    auto* c = testing::MustNew(Composite::New(*form.ClientComposite()));
    c->SetName("c");
    auto* scroll = testing::MustNew(ScrollView::New(*c));
    scroll->SetName("scroll");
    auto* w = testing::MustNew(Composite::New(*scroll->AsContainer()));
    w->SetName("w");
    EXPECT_EQ(scroll->Path(), "F//c/scroll");
    // The name "scroll" drops out here; the inner composite adds its own, still empty name after
    // "F//c/".
    EXPECT_EQ(scroll->InnerComposite()->Path(), "F//c/");
    // The parts are "F", the empty client name, "c", the empty inner name and "w".
    EXPECT_EQ(w->Path(), "F//c//w");
    scroll->InnerComposite()->SetName("inner");
    EXPECT_EQ(w->Path(), "F//c/inner/w");
    form.Dispose();
}

}  // namespace
}  // namespace gui
