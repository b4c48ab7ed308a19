/*
 * Drives main windows through messages (keys, commands, notifications, moves) and checks three
 * things: how often actions fire, what the native bars hold, and where the client area ends up.
 * One action can sit in a menu and on the tool bar at once, and its ID ties both places to the
 * same Triggered event. Keys are mostly sent straight to a window, with Ctrl faked in the thread's
 * keyboard state; the tab strip case posts them, since they must pass through the message loop.
 * Scaling is checked in a child process at 144 DPI, which one test starts and another fills. The
 * last case needs no main window and puts a vertical tool bar on a plain form.
 */
#include "gui/containers/mainwindow.h"

#include <commctrl.h>

#include "gui/containers/tabwidget.h"
#include "gui/controls/customwidget.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "win/handles.h"
#include "win/win.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// The function returns a value, so it cannot use ASSERT_: a failure is recorded and the action is
// returned all the same. Without a shortcut argument the action has no key.
ActionPtr NamedAction(const std::string& text, Shortcut shortcut = {}) {
    auto a = NewAction();
    EXPECT_TRUE(a->SetText(text));
    EXPECT_TRUE(a->SetShortcut(shortcut));
    return a;
}

// Holds Ctrl down in the thread's keyboard state while it lives.
struct HoldControl {
    // The state of all 256 keys as the constructor found it. The destructor writes it back, so
    // Ctrl does not stay down for later key presses or tests.
    BYTE saved[256];
    HoldControl() {
        ::GetKeyboardState(saved);
        // A second copy is changed, so that `saved` stays untouched and Ctrl is the one key that
        // differs.
        BYTE state[256];
        ::memcpy(state, saved, sizeof state);
        // The high bit of a key's byte means that it is down.
        state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
    }
    ~HoldControl() { ::SetKeyboardState(saved); }
};

// SendMessage calls the window's procedure directly, past the message loop. Bit 30 of the lParam
// says the key was already down, which marks a repeat.
void KeyDown(WindowBase& w, Key key, bool repeat = false) {
    w.SendMessage(WM_KEYDOWN, key, repeat ? (1 << 30) : 0);
}

// The caller owns the window, which stays hidden until the test calls Show.
std::unique_ptr<MainWindow> NewMain() {
    auto mw = NewMainWindowWithName("Main");
    EXPECT_TRUE(mw);
    return std::move(*mw);
}

TEST_F(GuiTest, ShortcutsTriggerOnlyActionsOfTheMenuBar) {
    auto mw = NewMain();
    auto file = NewMenu();
    ASSERT_TRUE(file);
    auto save = NamedAction("Save", {ModControl, Key('S')});
    auto refresh = NamedAction("Refresh", {Modifiers{}, Key(VK_F5)});
    auto toolOnly = NamedAction("Tool", {Modifiers{}, Key(VK_F6)});
    int saves = 0, refreshes = 0, tools = 0;
    save->Triggered().Attach([&] { ++saves; });
    refresh->Triggered().Attach([&] { ++refreshes; });
    toolOnly->Triggered().Attach([&] { ++tools; });
    ASSERT_TRUE((*file)->Actions()->Add(save));
    // AddMenu returns the action that stands for the submenu in the bar; the submenu's title is
    // that action's text.
    auto fileAction = mw->Menu()->Actions()->AddMenu(*file);
    ASSERT_TRUE(fileAction);
    ASSERT_TRUE((*fileAction)->SetText("&File"));
    ASSERT_TRUE(mw->Menu()->Actions()->Add(refresh));
    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(toolOnly));
    // The keys go to a child and not to the form, to show that a shortcut is found from a window
    // inside it.
    auto* child = testing::MustNew(Composite::New(*mw->ClientComposite()));

    {
        // The block ends the hold, so the next S arrives without Ctrl.
        HoldControl ctrl;
        KeyDown(*child, 'S');  // in a submenu of the menu bar
    }
    KeyDown(*child, 'S');  // no Ctrl: another shortcut
    KeyDown(*child, VK_F5);
    KeyDown(*child, VK_F5, true);  // a repeat does not trigger again
    KeyDown(*child, VK_F6);        // only on the tool bar
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tools, 0);

    // A disabled action keeps its shortcut but does not fire; this time the key goes to the form
    // itself.
    ASSERT_TRUE(refresh->SetEnabled(false));
    KeyDown(*mw, VK_F5);
    EXPECT_EQ(refreshes, 1);
}

// The strip of a tab widget, which has the focus after a tab's click, is the control's own
// window: it runs the form's shortcut of a key pressed there once, and not again for the repeat.
TEST_F(GuiTest, AKeyOnATabStripRunsItsShortcutOnce) {
    auto mw = NewMain();
    auto file = NewMenu();
    ASSERT_TRUE(file);
    auto save = NamedAction("Save", {ModControl, Key('S')});
    int saves = 0;
    save->Triggered().Attach([&] { ++saves; });
    ASSERT_TRUE((*file)->Actions()->Add(save));
    ASSERT_TRUE(mw->Menu()->Actions()->AddMenu(*file));
    auto* tabs = testing::MustNew(TabWidget::New(*mw->ClientComposite()));
    ASSERT_TRUE(tabs->AddPage("One"));
    // The strip is a native child window inside the tab widget, so it is looked up by its window
    // class.
    const HWND strip = ::FindWindowExW(tabs->Handle(), nullptr, WC_TABCONTROLW, nullptr);
    ASSERT_TRUE(strip);
    // Must live through Run, because the posted keys are handled there and Ctrl has to be down at
    // that time.
    HoldControl ctrl;
    ASSERT_TRUE(::PostMessageW(strip, WM_KEYDOWN, 'S', 0));
    ASSERT_TRUE(::PostMessageW(strip, WM_KEYDOWN, 'S', 1 << 30));  // a repeat
    // Posted messages are taken in order, so the close comes after both keys and then ends Run.
    ASSERT_TRUE(::PostMessageW(mw->Handle(), WM_CLOSE, 0, 0));
    (void)mw->Run();
    EXPECT_EQ(saves, 1);
}

TEST_F(GuiTest, TwoFormsWithOneShortcutEachFireTheirOwnAction) {
    auto first = NewMain();
    auto second = NewMain();
    auto firstSave = NamedAction("Save", {ModControl, Key('S')});
    auto secondSave = NamedAction("Save", {ModControl, Key('S')});
    int firstSaves = 0, secondSaves = 0;
    firstSave->Triggered().Attach([&] { ++firstSaves; });
    secondSave->Triggered().Attach([&] { ++secondSaves; });
    ASSERT_TRUE(first->Menu()->Actions()->Add(firstSave));
    ASSERT_TRUE(second->Menu()->Actions()->Add(secondSave));
    auto* inFirst = testing::MustNew(Composite::New(*first->ClientComposite()));
    auto* inSecond = testing::MustNew(Composite::New(*second->ClientComposite()));

    HoldControl ctrl;
    // Both actions carry Ctrl+S; the form that holds the pressed window decides which one fires.
    KeyDown(*inFirst, 'S');
    EXPECT_EQ(firstSaves, 1);
    EXPECT_EQ(secondSaves, 0);
    KeyDown(*inSecond, 'S');
    EXPECT_EQ(firstSaves, 1);
    EXPECT_EQ(secondSaves, 1);

    // The form that goes takes only its own action along.
    second->Dispose();
    // The first form's shortcut must survive the second form's disposal: its count goes from 1 to
    // 2, the other stays at 1.
    KeyDown(*inFirst, 'S');
    EXPECT_EQ(firstSaves, 2);
    EXPECT_EQ(secondSaves, 1);
}

TEST_F(GuiTest, MenuAndToolBarCommandsTriggerTheirActions) {
    auto mw = NewMain();
    auto open = NamedAction("Open");
    int opened = 0;
    open->Triggered().Attach([&] { ++opened; });
    ASSERT_TRUE(mw->Menu()->Actions()->Add(open));
    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(open));
    // A zero lParam and a zero high word mark a menu command, which MainWindow::WndProc triggers
    // by the ID in the low word.
    mw->SendMessage(WM_COMMAND, MAKEWPARAM(open->ID(), 0), 0);
    // BN_CLICKED is 0 as well, so the high word cannot tell a button from a menu item. The tool
    // bar's handle in lParam does: it takes the command past the menu branch to FormBase. Were
    // both to fire, the count would be 3.
    mw->SendMessage(WM_COMMAND, MAKEWPARAM(open->ID(), BN_CLICKED),
                    reinterpret_cast<LPARAM>(mw->ToolBar()->Handle()));
    EXPECT_EQ(opened, 2);
    // The native item must carry the action's ID, since that is all a WM_COMMAND brings back.
    EXPECT_EQ(::GetMenuItemID(mw->Menu()->Handle(), 0), open->ID());
}

// The button is found by its command ID, not its position. The message takes no buffer size, so
// the buffer has to be large enough for the text.
std::string ButtonText(ToolBar& tb, int id) {
    wchar_t buffer[256] = {};
    tb.SendMessage(TB_GETBUTTONTEXTW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(buffer));
    return win::Narrow(buffer);
}

TEST_F(GuiTest, ImageOnlyToolBarButtonShowsShortcutInItsTip) {
    auto mw = NewMain();
    auto save = NamedAction("Save", {ModControl, Key('S')});
    auto plain = NamedAction("Print");
    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(save));
    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(plain));
    // The button's text is the action's text with the shortcut in brackets; an action without a
    // shortcut gives its bare text.
    EXPECT_EQ(ButtonText(*mw->ToolBar(), save->ID()), "Save (Ctrl+S)");
    EXPECT_EQ(ButtonText(*mw->ToolBar(), plain->ID()), "Print");
    // Changing the action after it was added must reach the button, with the shortcut still
    // appended.
    ASSERT_TRUE(save->SetText("Store"));
    EXPECT_EQ(ButtonText(*mw->ToolBar(), save->ID()), "Store (Ctrl+S)");
    // A checked, disabled action shows as a pressed, grey button.
    ASSERT_TRUE(plain->SetCheckable(true));
    ASSERT_TRUE(plain->SetChecked(true));
    ASSERT_TRUE(plain->SetEnabled(false));
    auto state = mw->ToolBar()->SendMessage(TB_GETSTATE, plain->ID(), 0);
    EXPECT_TRUE(state & TBSTATE_CHECKED);
    EXPECT_FALSE(state & TBSTATE_ENABLED);
    // Hiding removes the button.
    ASSERT_TRUE(save->SetVisible(false));
    // Two buttons were added and one action is hidden, so one button is left.
    EXPECT_EQ(mw->ToolBar()->SendMessage(TB_BUTTONCOUNT, 0, 0), 1);
}

TEST_F(GuiTest, EmptyToolBarTakesNoRoomAndStatusBarShowsWithItems) {
    auto mw = NewMain();
    ASSERT_TRUE(mw->SetBoundsPixels({50, 50, 600, 400}));
    mw->Show();
    RECT client;
    ::GetClientRect(mw->Handle(), &client);
    // With no action on the tool bar and the status bar hidden, nothing is taken off. The client
    // rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(mw->ClientBoundsPixels(), (Rectangle{0, 0, client.right, client.bottom}));
    EXPECT_EQ(mw->ToolBar()->SizeHint(), (Size{0, 0}));

    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(NamedAction("Open")));
    int tbHeight = mw->ToolBar()->HeightPixels();
    EXPECT_GT(tbHeight, 0);
    // With its first action the tool bar counts, and the client area starts below it.
    EXPECT_EQ(mw->ClientBoundsPixels().Y, tbHeight);

    auto item = NewStatusBarItem();
    ASSERT_TRUE(item->SetText("Ready"));  // stored only: the item is in no bar
    EXPECT_FALSE(mw->StatusBar()->Visible());
    ASSERT_TRUE(mw->StatusBar()->Items()->Add(item));
    // The first item makes the bar visible. The handler that NewMainWindowWithName attaches to
    // VisibleChanged then sets the window's bounds again, which lays out the content around the
    // bar.
    EXPECT_TRUE(mw->StatusBar()->Visible());
    int sbHeight = mw->StatusBar()->HeightPixels();
    EXPECT_EQ(mw->ClientBoundsPixels().Height, client.bottom - tbHeight - sbHeight);
    // The client composite is laid out above the bar.
    EXPECT_EQ(mw->ClientComposite()->BoundsPixels().Height, client.bottom - tbHeight - sbHeight);
    wchar_t text[64] = {};
    mw->StatusBar()->SendMessage(SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(win::Narrow(text), "Ready");

    // An item belongs to one bar at a time, so adding it again is refused, even to the same bar.
    EXPECT_EQ(mw->StatusBar()->Items()->Add(item).error().Message(),
              "item already contained in a StatusBar");
    // Removing the last item hides the bar, and its height goes back to the content.
    ASSERT_TRUE(mw->StatusBar()->Items()->Remove(*item));
    EXPECT_FALSE(mw->StatusBar()->Visible());
    EXPECT_EQ(mw->ClientComposite()->BoundsPixels().Height, client.bottom - tbHeight);
}

TEST_F(GuiTest, StatusBarPartsAndClicks) {
    auto mw = NewMain();
    auto a = NewStatusBarItem(), b = NewStatusBarItem();
    ASSERT_TRUE(mw->StatusBar()->Items()->Add(a));
    // The numbers are the right edges of the parts, and -1 means up to the bar's right end: a lone
    // item fills the bar.
    EXPECT_EQ(mw->StatusBar()->partEdges(), (std::vector<int>{-1}));
    ASSERT_TRUE(b->SetWidth(200));
    ASSERT_TRUE(mw->StatusBar()->Items()->Add(b));
    // With a second item the first falls back to its own width: 100 by default, then 100 + 200 =
    // 300.
    EXPECT_EQ(mw->StatusBar()->partEdges(), (std::vector<int>{100, 300}));
    int parts[4] = {};
    // SB_GETPARTS returns the number of parts and fills in their edges, so this checks that the
    // native bar received them.
    EXPECT_EQ(mw->StatusBar()->SendMessage(SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts)), 2);
    EXPECT_EQ(parts[1], 300);
    // A text with printf patterns is shown as it stands.
    ASSERT_TRUE(b->SetText("100% %s %d"));
    wchar_t text[64] = {};
    mw->StatusBar()->SendMessage(SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(win::Narrow(text), "100% %s %d");

    int clickedA = 0, clickedB = 0;
    a->Clicked().Attach([&] { ++clickedA; });
    b->Clicked().Attach([&] { ++clickedB; });
    NMMOUSE nm{};
    nm.hdr.hwndFrom = mw->StatusBar()->Handle();
    nm.hdr.code = static_cast<UINT>(NM_CLICK);
    // For a status bar click this is the index of the part; 1 is the second item, b.
    nm.dwItemSpec = 1;
    mw->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(clickedA, 0);
    EXPECT_EQ(clickedB, 1);
}

// The main window of the screenshot: menu, tool bar with pictures, status bar and a custom-drawn
// widget. Saved for a look with KESTREL_SHOT=1; the test itself checks the widget painted.
data::Result<BitmapPtr> Picture(Color c, bool round) {
    // The pixels start transparent, so the button's background shows around the shape.
    auto bmp = NewBitmapWithTransparentPixels({16, 16});
    if (!bmp) return bmp;
    auto canvas = NewCanvasFromImage(**bmp);
    if (!canvas) return std::unexpected(canvas.error());
    auto brush = NewSolidColorBrush(c);
    if (round)
        (void)(*canvas)->FillEllipse(**brush, {1, 1, 14, 14});
    else
        (void)(*canvas)->FillRoundedRectangle(**brush, {2, 1, 12, 14}, {4, 4});
    return bmp;
}

TEST_F(GuiTest, MainWindowWithMenuToolBarStatusBarAndCustomWidget) {
    auto mw = NewMain();
    ASSERT_TRUE(mw->SetTitle("Kestrel"));
    auto layout = std::make_unique<StackLayout>();
    ASSERT_TRUE(layout->SetMargins({8, 8, 8, 8}));
    ASSERT_TRUE(mw->SetLayout(std::move(layout)));

    // One row is one command; rows with the same `menu` go into the same submenu.
    struct Item {
        const char* menu;
        const char* text;
        Shortcut shortcut;
        Color color;
        bool round;
    };
    Item items[] = {
        {"&File", "&Open...", {ModControl, Key('O')}, RGB(230, 180, 40), false},
        {"&File", "&Save", {ModControl, Key('S')}, RGB(40, 110, 200), false},
        {"&Edit", "&Copy", {ModControl, Key('C')}, RGB(60, 160, 80), true},
        {"&Edit", "&Paste", {ModControl, Key('V')}, RGB(200, 60, 60), true},
    };
    std::map<std::string, MenuPtr> menus;
    for (auto& it : items) {
        // The first row that names a menu creates it and sets its title; later rows reuse it, so
        // four rows give two menus.
        if (!menus.contains(it.menu)) {
            menus[it.menu] = *NewMenu();
            auto a = mw->Menu()->Actions()->AddMenu(menus[it.menu]);
            ASSERT_TRUE(a);
            ASSERT_TRUE((*a)->SetText(it.menu));
        }
        auto action = NamedAction(it.text, it.shortcut);
        auto bmp = Picture(it.color, it.round);
        ASSERT_TRUE(bmp);
        ASSERT_TRUE(action->SetImage(*bmp));
        ASSERT_TRUE(menus[it.menu]->Actions()->Add(action));
        // The menu and the tool bar take the same action, so text, picture and shortcut are set
        // once for both.
        ASSERT_TRUE(mw->ToolBar()->Actions()->Add(action));
        // The separator parts Save from Exit in the File menu, and from the Edit buttons on the
        // tool bar.
        if (std::string(it.text) == "&Save") {
            ASSERT_TRUE(menus[it.menu]->Actions()->Add(NewSeparatorAction()));
            ASSERT_TRUE(mw->ToolBar()->Actions()->Add(NewSeparatorAction()));
        }
    }
    auto exit = NamedAction("E&xit", {ModAlt, Key(VK_F4)});
    ASSERT_TRUE(menus["&File"]->Actions()->Add(exit));
    auto view = NewMenu();
    auto viewAction = mw->Menu()->Actions()->AddMenu(*view);
    ASSERT_TRUE((*viewAction)->SetText("&View"));
    auto statusShown = NamedAction("&Status bar");
    ASSERT_TRUE(statusShown->SetCheckable(true));
    ASSERT_TRUE(statusShown->SetChecked(true));
    ASSERT_TRUE((*view)->Actions()->Add(statusShown));

    // The pair type is written once; the other entries are converted to it.
    for (auto [text, width] :
         {std::pair{"Ready", 300}, {"Period 2026 Q4", 160}, {"12 bookings", 120}}) {
        auto item = NewStatusBarItem();
        ASSERT_TRUE(item->SetText(text));
        ASSERT_TRUE(item->SetWidth(width));
        ASSERT_TRUE(mw->StatusBar()->Items()->Add(item));
    }

    int paints = 0;
    auto* font = testing::MustNew(Font::New("Segoe UI", 12, FontBold));
    auto custom = std::make_unique<CustomWidget>();
    ASSERT_TRUE(
        custom->Create(*mw->ClientComposite(), 0, [&](Canvas& c, Rectangle) -> data::Status {
            ++paints;
            // The drawing area matches the minimum size of 560 by 300 set below; without a device
            // context it is empty.
            Rectangle b = c.HDC() ? Rectangle{0, 0, 560, 300} : Rectangle{};
            if (auto s = c.GradientFillRectangle(RGB(250, 250, 255), RGB(200, 215, 240),
                                                 Orientation::Vertical, b);
                !s)
                return s;
            const int values[] = {120, 180, 90, 210, 160, 240};
            // The bars stand on y = 270 and grow upwards: the first value, 120, starts at 270 -
            // 120 = 150. They are 80 apart, so the last one spans x = 440 to 490.
            for (int i = 0; i < 6; ++i) {
                auto brush = NewSolidColorBrush(RGB(40 + i * 30, 110, 200 - i * 20));
                if (auto s =
                        c.FillRectangle(**brush, {40 + i * 80, 270 - values[i], 50, values[i]});
                    !s)
                    return s;
            }
            return c.DrawText("Balance per month", font, RGB(30, 30, 60), {40, 8, 400, 30},
                              TextSingleLine | TextLeft);
        }));
    ASSERT_TRUE(custom->SetMinMaxSize({560, 300}, {}));
    // The composite takes ownership here, so `custom` must not be used afterwards.
    mw->ClientComposite()->Adopt(std::move(custom));
    ASSERT_TRUE(mw->SetBounds({40, 40, 760, 520}));
    mw->Show();
    ::UpdateWindow(mw->Handle());
    ::RedrawWindow(mw->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // RDW_UPDATENOW paints before RedrawWindow returns, so the count can be checked without
    // running a message loop.
    EXPECT_GT(paints, 0);
    if (testing::Looking()) {
        // The window alone for the first half of the time, then with the File menu open over it
        // for a look at the menu's pictures.
        const unsigned half = 500 * testing::ShowSeconds();
        // `half` is in milliseconds: with 4 seconds to show it is 500 * 4 = 2000.
        testing::PumpMessagesFor(half);
        ::PostMessageW(mw->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
        ::SetTimer(nullptr, 0, half, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::EndMenu();
        });
        // The open menu runs a message loop of its own, so a timer has to close it; the timer
        // kills itself on its first tick.
        testing::PumpMessagesFor(half);
    }
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// Runs in the child process only, at 144 DPI.
TEST_F(GuiTest, MainWindowDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    auto mw = NewMain();
    testing::TellDpiChildStarted();
    // The numbers below rest on a scale of 144 / 96 = 1.5, so another DPI stops the test here.
    ASSERT_EQ(mw->DPI(), 144);
    auto a = NewStatusBarItem(), b = NewStatusBarItem();
    ASSERT_TRUE(b->SetWidth(200));
    ASSERT_TRUE(mw->StatusBar()->Items()->Add(a));
    ASSERT_TRUE(mw->StatusBar()->Items()->Add(b));
    // The widths are scaled by 1.5: 100 becomes 150, 200 becomes 300, and 150 + 300 = 450.
    EXPECT_EQ(mw->StatusBar()->partEdges(), (std::vector<int>{150, 450}));

    // Text measured on the window's canvas comes back in 1/96 inch.
    auto canvas = newCanvasFromHWND(mw->Handle());
    ASSERT_TRUE(canvas);
    EXPECT_EQ((*canvas)->DPI(), 144);
    auto font = testing::MustNew(Font::New("Arial", 10, 0));
    auto px = (*canvas)->measureTextForDPI("Kestrel books", font, {0, 0, 1000, 1000},
                                           TextCalcRect | TextSingleLine, 144);
    auto in96 = (*canvas)->MeasureText("Kestrel books", font, {0, 0, 1000, 1000},
                                       TextCalcRect | TextSingleLine);
    ASSERT_TRUE(px);
    ASSERT_TRUE(in96);
    // The same text is measured in pixels and in 1/96 inch: 150 pixels would come back as 100.
    EXPECT_EQ(in96->bounds.Width, ScaleInt(px->bounds.Width, 96.0 / 144));

    // The smallest window holds the tool bar, the status bar and the content's minimum of 560 by
    // 300 (1/96 inch) with the layout's margins, all at this DPI, though its size was set before
    // it showed.
    ASSERT_TRUE(mw->ToolBar()->Actions()->Add(NamedAction("&Open")));
    auto layout = std::make_unique<StackLayout>();
    ASSERT_TRUE(layout->SetMargins({8, 8, 8, 8}));
    ASSERT_TRUE(mw->SetLayout(std::move(layout)));
    auto* content = testing::MustNew(Composite::New(*mw->ClientComposite()));
    ASSERT_TRUE(content->SetMinMaxSize({560, 300}, {}));
    // Asks for far less than the content needs, so that the minimum size has to win.
    ASSERT_TRUE(mw->SetBoundsPixels({0, 0, 200, 200}));
    mw->Show();
    const Rectangle client = mw->ClientBoundsPixels();
    // The content needs 560 * 1.5 = 840 pixels, and the margins add 8 * 1.5 = 12 on either side.
    EXPECT_GE(client.Width, 840 + 2 * 12);
    EXPECT_GE(client.Height, 450 + 2 * 12);
    // Exactly the minimum, 300 * 1.5: the window grew no further than its content needs.
    EXPECT_EQ(content->BoundsPixels().Height, 450);
    RECT bar{};
    ::GetWindowRect(mw->StatusBar()->Handle(), &bar);
    // GetWindowRect answers in screen coordinates; the corner is converted to the main window's
    // own before it is compared with the client area.
    POINT top{bar.left, bar.top};
    ::ScreenToClient(mw->Handle(), &top);
    EXPECT_GE(top.y, client.Y + client.Height);
}

TEST_F(GuiTest, StatusBarPartsScaleAt144Dpi) {
    // Without this the child could start a child of its own.
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    // The string is the full name of the test above, so the two must be renamed together.
    testing::ExpectPassesAt144Dpi(L"GuiTest.MainWindowDpiChild");
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// The control checks cbSize, so it must be set before the call. TBIF_BYINDEX is not in the mask,
// so the button is found by its command ID.
BYTE ButtonStyle(ToolBar& tb, int id) {
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    tb.SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
    return info.fsStyle;
}

TEST_F(GuiTest, ToolBarButtonsOfSubmenusAndVerticalToolBars) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* tb =
        *New<ToolBar>(*form.ClientComposite(), Orientation::Vertical, ToolBarButtonImageBeforeText);
    EXPECT_EQ(tb->Orientation(), Orientation::Vertical);
    EXPECT_EQ(tb->DefaultButtonWidth(), 100);
    EXPECT_EQ(tb->SizeHint(), (Size{0, 0}));
    EXPECT_EQ(tb->LayoutFlags(), ShrinkableVert | GrowableVert | GreedyVert);

    auto plain = NewMenuAction(*NewMenu());
    ASSERT_TRUE(plain->SetText("Recent"));
    auto split = NewMenuAction(*NewMenu());
    ASSERT_TRUE(split->SetText("Play"));
    // An empty handler is enough to give the action something of its own to do. Its button then
    // gets a separate arrow for the menu, while the button of `plain` opens its menu wherever it
    // is clicked.
    split->Triggered().Attach([] {});
    ASSERT_TRUE(tb->Actions()->Add(plain));
    ASSERT_TRUE(tb->Actions()->Add(split));
    EXPECT_TRUE(ButtonStyle(*tb, plain->ID()) & BTNS_WHOLEDROPDOWN);
    EXPECT_TRUE(ButtonStyle(*tb, split->ID()) & BTNS_DROPDOWN);
    EXPECT_TRUE(ButtonStyle(*tb, split->ID()) & BTNS_SHOWTEXT);  // text beside the image
    // With buttons in place the vertical bar is as wide as its default button width; while it was
    // empty its hint was 0 by 0.
    EXPECT_EQ(tb->SizeHint().Width, 100);
    EXPECT_EQ(tb->SetDefaultButtonWidth(-1).error().Message(), "width must be >= 0");
}

}  // namespace
}  // namespace gui
