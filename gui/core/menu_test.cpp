// How a popup menu shows its items' pictures: read from the pixels of the open menu.

#include "gui/core/menu.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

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

bool IsPicture(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

bool IsCaption(COLORREF c) {
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

// What the timer below reads of the open menu's pixels (its DC and client area).
std::function<void(HDC, const RECT&)> menuReader;

// Reads the open menu's pixels and closes it. A timer's message comes after the menu's paint.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu && menuReader) {
        ::UpdateWindow(menu);
        RECT client{};
        ::GetClientRect(menu, &client);
        HDC dc = ::GetDC(menu);
        menuReader(dc, client);
        ::ReleaseDC(menu, dc);
    }
    ::EndMenu();
}

// Opens the menu for the form, as its context menu opens, and reads it while it shows.
void OpenAndRead(Menu& menu, FormBase& form, std::function<void(HDC, const RECT&)> read) {
    form.Show();
    menu.updateItemsWithImageForWindow(&form);
    menuReader = std::move(read);
    ::SetTimer(nullptr, 0, 200, ReadOpenMenu);
    ::TrackPopupMenuEx(menu.Handle(), TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, form.Handle(),
                       nullptr);
    menuReader = nullptr;
}

// The first item's columns: where its picture ends and its caption starts.
ItemColumns ReadItemColumns(HDC dc, const RECT& client) {
    ItemColumns seen;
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
    return seen;
}

// A red square of 16 pixels, the picture the menus below show.
BitmapPtr RedSquare() {
    auto picture = NewBitmapWithTransparentPixels({16, 16});
    if (!picture) return nullptr;
    auto canvas = NewCanvasFromImage(**picture);
    auto red = NewSolidColorBrush(RGB(255, 0, 0));
    if (!canvas || !red || !(*canvas)->FillRectangle(**red, {0, 0, 16, 16})) return nullptr;
    return *picture;
}

// Opens a menu whose item has a red square picture and checks the caption keeps the gap clear of
// it at the form's DPI.
void ExpectCaptionClearOfPicture(FormBase& form) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    BitmapPtr picture = RedSquare();
    ASSERT_TRUE(picture);
    auto action = NewAction();
    ASSERT_TRUE(action->SetText("Wide"));
    ASSERT_TRUE(action->SetImage(picture));
    ASSERT_TRUE((*menu)->Actions()->Add(action));

    ItemColumns seen;
    OpenAndRead(**menu, form,
                [&seen](HDC dc, const RECT& client) { seen = ReadItemColumns(dc, client); });

    ASSERT_GE(seen.pictureRight, 0) << "picture not seen";
    ASSERT_GE(seen.captionLeft, 0) << "caption not seen";
    const int gap = ScaleInt(MenuPictureCaptionGap, form.DPI() / 96.0);
    EXPECT_GE(seen.captionLeft - seen.pictureRight - 1, gap);
}

// Per item, the widest run of background between dark pixels left of the last dark pixel: for
// "Move Down<tab>Alt+Down" the gap between caption and shortcut.
std::vector<int> ReadShortcutGaps(HDC dc, const RECT& client) {
    std::vector<int> seenGaps;
    // Per column, whether any row of the item shows a dark pixel there; the items are told apart
    // by the rows without any dark pixel between them.
    std::vector<bool> dark(static_cast<std::size_t>(client.right), false);
    bool inItem = false;
    const auto endItem = [&] {
        int gap = 0, run = 0, last = -1;
        for (int x = 0; x < client.right; ++x)
            if (dark[static_cast<std::size_t>(x)]) last = x;
        bool started = false;
        for (int x = 0; x <= last; ++x) {
            if (dark[static_cast<std::size_t>(x)]) {
                if (started) gap = std::max(gap, run);
                started = true;
                run = 0;
            } else {
                ++run;
            }
        }
        seenGaps.push_back(gap);
        std::fill(dark.begin(), dark.end(), false);
    };
    for (int y = 0; y < client.bottom; ++y) {
        bool any = false;
        for (int x = 0; x < client.right; ++x) {
            if (IsCaption(::GetPixel(dc, x, y))) {
                dark[static_cast<std::size_t>(x)] = true;
                any = true;
            }
        }
        if (!any && inItem) endItem();
        inItem = any;
    }
    if (inItem) endItem();
    return seenGaps;
}

// Opens a menu of items with pictures and shortcuts, as a list's context menu has, and checks
// that every caption stands clear of its shortcut by more than a blank.
void ExpectShortcutsClearOfCaptions(FormBase& form) {
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    BitmapPtr picture = RedSquare();
    ASSERT_TRUE(picture);
    struct Entry {
        const char* text;
        Shortcut shortcut;
    };
    const Entry entries[] = {{"Edit", {{}, VK_RETURN}},
                             {"Insert", {{}, VK_INSERT}},
                             {"Move Up", {ModAlt, VK_UP}},
                             {"Move Down", {ModAlt, VK_DOWN}}};
    for (const Entry& entry : entries) {
        auto action = NewAction();
        ASSERT_TRUE(action->SetText(entry.text));
        ASSERT_TRUE(action->SetImage(picture));
        ASSERT_TRUE(action->SetShortcut(entry.shortcut));
        ASSERT_TRUE((*menu)->Actions()->Add(action));
    }
    std::vector<int> seenGaps;
    OpenAndRead(**menu, form, [&seenGaps](HDC dc, const RECT& client) {
        seenGaps = ReadShortcutGaps(dc, client);
    });
    ASSERT_EQ(seenGaps.size(), std::size(entries));
    // A blank of the menu's font is about 3 pixels wide at 96 DPI. Wine sets the shortcut column
    // right behind the widest caption, a blank's room from it (8 pixels for "Move Down" at 96
    // DPI, 13 at 144); the two blanks the captions carry make it more than three.
    const int blank = ScaleInt(3, form.DPI() / 96.0);
    for (std::size_t i = 0; i < seenGaps.size(); ++i)
        EXPECT_GT(seenGaps[i], 3 * blank) << entries[i].text;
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

// Regression: "Move Down" ran into its shortcut "Alt+Down" in the lists' context menus.
TEST_F(GuiTest, MenuCaptionsKeepClearOfPicturesAndShortcuts) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ExpectCaptionClearOfPicture(form);
    ExpectShortcutsClearOfCaptions(form);
}

// Runs in the child process only, at 144 DPI.
TEST_F(GuiTest, MenuDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    testing::TellDpiChildStarted();
    ASSERT_EQ(form.DPI(), 144);
    ExpectCaptionClearOfPicture(form);
    ExpectShortcutsClearOfCaptions(form);
}

TEST_F(GuiTest, MenuCaptionsKeepClearOfPicturesAndShortcutsAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.MenuDpiChild");
}

}  // namespace
}  // namespace gui
