// Background brushes of windows, control colours and context menus.

#include <memory>

#include "gui/core/action.h"
#include "gui/core/menu.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"

namespace gui {
namespace {

using testing::GuiTest;

// A memory device context with a white bitmap to erase into.
class MemoryDC {
  public:
    MemoryDC() {
        HDC screen = ::GetDC(nullptr);
        dc_ = ::CreateCompatibleDC(screen);
        bitmap_ = ::CreateCompatibleBitmap(screen, 200, 200);
        ::ReleaseDC(nullptr, screen);
        old_ = ::SelectObject(dc_, bitmap_);
        RECT r{0, 0, 200, 200};
        ::FillRect(dc_, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryDC() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    HDC Get() const { return dc_; }
    WPARAM W() const { return reinterpret_cast<WPARAM>(dc_); }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

std::shared_ptr<Brush> Solid(Color c) {
    return std::shared_ptr<Brush>(*NewSolidColorBrush(c));
}

using BackgroundTest = testing::NestedWindowsTest;

TEST_F(BackgroundTest, ContainerPaintsItsBrushAndChildrenWithTheNullBrushShowIt) {
    // A new composite lets its parent show through; the form's client area has no brush at all.
    EXPECT_EQ(outer->Background(), NullBrush());
    EXPECT_EQ(form.Background(), nullptr);
    auto red = Solid(RGB(200, 10, 30));
    outer->SetBackground(red);
    EXPECT_EQ(outer->Background(), red.get());
    for (Composite* c : {outer, inner}) {
        MemoryDC dc;
        EXPECT_EQ(c->SendMessage(WM_ERASEBKGND, dc.W(), 0), 1);
        EXPECT_EQ(::GetPixel(dc.Get(), 5, 5), RGB(200, 10, 30).value);
    }
    // A brush of its own wins over the parent's.
    inner->SetBackground(Solid(RGB(0, 90, 0)));
    MemoryDC dc;
    EXPECT_EQ(inner->SendMessage(WM_ERASEBKGND, dc.W(), 0), 1);
    EXPECT_EQ(::GetPixel(dc.Get(), 5, 5), RGB(0, 90, 0).value);
}

TEST_F(BackgroundTest, FormBackgroundIsTheClientArea) {
    auto blue = Solid(RGB(10, 20, 220));
    form.SetBackground(blue);
    EXPECT_EQ(form.Background(), blue.get());
    EXPECT_EQ(form.ClientComposite()->Background(), blue.get());
    MemoryDC dc;
    EXPECT_EQ(form.SendMessage(WM_ERASEBKGND, dc.W(), 0), 0);
    EXPECT_EQ(::GetPixel(dc.Get(), 5, 5), RGB(255, 255, 255).value);
    // The whole chain up to the form's client area takes its brush.
    EXPECT_EQ(inner->SendMessage(WM_ERASEBKGND, dc.W(), 0), 1);
    EXPECT_EQ(::GetPixel(dc.Get(), 5, 5), RGB(10, 20, 220).value);
}

// A child whose text colour the toolkit sets.
class ColoredText : public Composite, public TextColorer {
  public:
    Color color;
    Color TextColor() const override { return color; }
};

TEST_F(BackgroundTest, StaticAndEditChildrenGetTheContainerColour) {
    auto green = Solid(RGB(30, 160, 40));
    outer->SetBackground(green);
    HWND label = ::CreateWindowExW(0, L"STATIC", L"text", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20,
                                   outer->Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    for (UINT msg : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
        MemoryDC dc;
        auto result = outer->SendMessage(msg, dc.W(), reinterpret_cast<LPARAM>(label));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(result), green->Handle());
        EXPECT_EQ(::GetBkColor(dc.Get()), RGB(30, 160, 40).value);
        EXPECT_EQ(::GetBkMode(dc.Get()), TRANSPARENT);
    }
    ::DestroyWindow(label);
}

TEST_F(BackgroundTest, ToolkitChildrenChooseTheirTextColour) {
    outer->SetBackground(Solid(RGB(1, 2, 3)));
    struct {
        Color text;
        COLORREF want;
    } cases[] = {
        {RGB(250, 0, 0), RGB(250, 0, 0).value},
        {{}, ::GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (auto& c : cases) {
        auto* child = *New<ColoredText>(*outer);
        child->color = c.text;
        MemoryDC dc;
        ::SetTextColor(dc.Get(), RGB(9, 9, 9).value);
        auto result = outer->SendMessage(WM_CTLCOLORSTATIC, dc.W(),
                                         reinterpret_cast<LPARAM>(child->Handle()));
        // The child's own (null) brush leads to the container's.
        EXPECT_EQ(reinterpret_cast<HBRUSH>(result), outer->Background()->Handle());
        EXPECT_EQ(::GetTextColor(dc.Get()), c.want);
    }
}

TEST_F(BackgroundTest, ContextMenuShowsOnRightClickAndGoesWithTheWindow) {
    auto menu = *NewMenu();
    ASSERT_TRUE(menu->Actions()->Add([] {
        auto a = NewAction();
        (void)a->SetText("Item");
        return a;
    }()));
    inner->SetContextMenu(menu);
    EXPECT_EQ(inner->ContextMenu(), menu);
    EXPECT_EQ(form.ContextMenu(), nullptr);

    // The menu runs its own modal loop; a timer inside it closes the menu again.
    static bool shown;
    shown = false;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        shown = true;
        ::EndMenu();
    });
    POINT p{30, 30};
    ::ClientToScreen(inner->Handle(), &p);
    LPARAM at = MAKELPARAM(p.x, p.y);
    // Without a menu the message goes on to the system.
    outer->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(outer->Handle()), at);
    EXPECT_FALSE(shown);
    EXPECT_EQ(inner->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(inner->Handle()), at), 0);
    EXPECT_TRUE(shown);
    ::KillTimer(nullptr, timer);

    form.Dispose();
    EXPECT_TRUE(menu->IsDisposed());
    EXPECT_EQ(menu->Actions()->Len(), 0);
}

}  // namespace
}  // namespace gui
