// How a popup menu shows its items' pictures: read from the pixels of the open menu.

#include "gui/core/menu.h"

#include <windows.h>

#include <algorithm>

#include "gui/core/action.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/rectangle.h"

namespace gui {
namespace {

using testing::GuiTest;

// Where the first item's picture ends and its caption starts in the open menu, in pixels of the
// menu window; -1 for what was not seen.
struct ItemColumns {
    int pictureRight = -1;
    int captionLeft = -1;
};

ItemColumns seen;

bool IsPicture(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

bool IsCaption(COLORREF c) {
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

// Reads the open menu's pixels and closes it. A timer's message comes after the menu's paint.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu) {
        ::UpdateWindow(menu);
        RECT client{};
        ::GetClientRect(menu, &client);
        HDC dc = ::GetDC(menu);
        // The rows of the first item are those that show the picture.
        for (int y = 0; y < client.bottom; ++y) {
            int right = -1;
            for (int x = 0; x < client.right; ++x)
                if (IsPicture(::GetPixel(dc, x, y))) right = x;
            if (right < 0) continue;
            seen.pictureRight = std::max(seen.pictureRight, right);
            for (int x = right + 1; x < client.right; ++x) {
                if (!IsCaption(::GetPixel(dc, x, y))) continue;
                if (seen.captionLeft < 0 || x < seen.captionLeft) seen.captionLeft = x;
                break;
            }
        }
        ::ReleaseDC(menu, dc);
    }
    ::EndMenu();
}

// Opens a menu whose item has a red square picture and checks the caption keeps the gap clear of
// it at the form's DPI.
void ExpectCaptionClearOfPicture(FormBase& form) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    auto picture = NewBitmapWithTransparentPixels({16, 16});
    ASSERT_TRUE(picture);
    {
        auto canvas = NewCanvasFromImage(**picture);
        ASSERT_TRUE(canvas);
        auto red = NewSolidColorBrush(RGB(255, 0, 0));
        ASSERT_TRUE(red);
        ASSERT_TRUE((*canvas)->FillRectangle(**red, {0, 0, 16, 16}));
    }
    auto action = NewAction();
    ASSERT_TRUE(action->SetText("Wide"));
    ASSERT_TRUE(action->SetImage(*picture));
    ASSERT_TRUE((*menu)->Actions()->Add(action));

    form.Show();
    seen = {};
    ::SetTimer(nullptr, 0, 200, ReadOpenMenu);
    ::TrackPopupMenuEx((*menu)->Handle(), TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, form.Handle(),
                       nullptr);

    ASSERT_GE(seen.pictureRight, 0) << "picture not seen";
    ASSERT_GE(seen.captionLeft, 0) << "caption not seen";
    const int gap = ScaleInt(MenuPictureCaptionGap, form.DPI() / 96.0);
    EXPECT_GE(seen.captionLeft - seen.pictureRight - 1, gap);
}

DWORD Style(Menu& menu) {
    MENUINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIM_STYLE;
    ::GetMenuInfo(menu.Handle(), &mi);
    return mi.dwStyle;
}

// Whatever room a menu gives its pictures, it keeps a place for check marks while it has an item
// that can show one.
TEST_F(GuiTest, MenuKeepsRoomForCheckMarksWhileAnItemCanShowOne) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    auto plain = NewAction();
    ASSERT_TRUE(plain->SetText("Plain"));
    ASSERT_TRUE((*menu)->Actions()->Add(plain));
    auto checkable = NewAction();
    ASSERT_TRUE(checkable->SetText("Checkable"));
    ASSERT_TRUE(checkable->SetCheckable(true));
    ASSERT_TRUE((*menu)->Actions()->Add(checkable));
    EXPECT_FALSE(Style(**menu) & MNS_NOCHECK);

    ASSERT_TRUE(checkable->SetVisible(false));
    ASSERT_TRUE(checkable->SetVisible(true));
    EXPECT_FALSE(Style(**menu) & MNS_NOCHECK);
    ASSERT_TRUE((*menu)->Actions()->Remove(*checkable));
    ASSERT_TRUE(plain->SetCheckable(true));
    EXPECT_FALSE(Style(**menu) & MNS_NOCHECK);
}

TEST_F(GuiTest, MenuCaptionKeepsClearOfItsPicture) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ExpectCaptionClearOfPicture(form);
}

// Runs in the child process only, at 144 DPI.
TEST_F(GuiTest, MenuPictureDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    testing::TellDpiChildStarted();
    ASSERT_EQ(form.DPI(), 144);
    ExpectCaptionClearOfPicture(form);
}

TEST_F(GuiTest, MenuCaptionKeepsClearOfItsPictureAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.MenuPictureDpiChild");
}

}  // namespace
}  // namespace gui
