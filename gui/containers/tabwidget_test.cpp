#include "gui/containers/tabwidget.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "win/handles.h"
#include "win/user32.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/splitter.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/inifilesettings.h"
#include "gui/core/property.h"
#include "gui/core/widgetlayout_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"

namespace gui {
namespace {

using testing::Block;
using testing::GuiTest;
using testing::NewBlock;

struct TabForm {
    FormBase form;
    TabWidget* tabs = nullptr;
    int changes = 0;
    TabForm() {
        form.SetName("Main");
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
        tabs = testing::MustNew(TabWidget::New(*form.ClientComposite()));
        tabs->SetName("tabs");
        tabs->CurrentIndexChanged().Attach([this] { ++changes; });
    }
    TabPage* Page(const char* title) {
        auto page = tabs->AddPage(title);
        EXPECT_TRUE(page);
        return page ? *page : nullptr;
    }
    // Shows the form at a client size with its tab strip painted; the first tab's rectangle.
    RECT ShowPainted(Size client) {
        EXPECT_TRUE(form.SetClientSizePixels(client));
        form.Show();
        HWND tab = tabs->TabHandle();
        ::InvalidateRect(tab, nullptr, TRUE);
        ::UpdateWindow(tab);
        RECT item{};
        EXPECT_TRUE(win::SendMessage(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
        return item;
    }
    int Shown() {
        int n = 0;
        for (auto* p : tabs->Pages()->Items())
            n += OwnVisible(*p) ? 1 : 0;
        return n;
    }
};

TEST_F(GuiTest, TabWidgetFirstPageBecomesCurrent) {
    TabForm t;
    EXPECT_EQ(t.tabs->CurrentIndex(), -1);
    t.Page("One");
    EXPECT_EQ(t.tabs->CurrentIndex(), 0);
    EXPECT_EQ(t.changes, 1);
    t.Page("Two");
    EXPECT_EQ(t.tabs->CurrentIndex(), 0);
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.tabs->SetCurrentIndex(-1).error().Text(), "invalid index");
    EXPECT_EQ(t.tabs->SetCurrentIndex(2).error().Text(), "invalid index");
    ASSERT_TRUE(t.tabs->SetCurrentIndex(0));
    EXPECT_EQ(t.changes, 1);
    ASSERT_TRUE(t.tabs->SetCurrentIndex(1));
    EXPECT_EQ(t.changes, 2);
    EXPECT_EQ(t.Shown(), 1);
    EXPECT_TRUE(OwnVisible(t.tabs->Pages()->At(1)));
}

TEST_F(GuiTest, TabWidgetRemovingAnyPageMakesTheFirstCurrentWithOneEvent) {
    for (int removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        TabForm t;
        t.Page("One");
        t.Page("Two");
        t.Page("Three");
        ASSERT_TRUE(t.tabs->SetCurrentIndex(2));
        t.changes = 0;
        ASSERT_TRUE(t.tabs->Pages()->RemoveAt(removed));
        EXPECT_EQ(t.tabs->CurrentIndex(), 0);
        EXPECT_EQ(t.changes, 1);
        EXPECT_EQ(t.Shown(), 1);
        EXPECT_TRUE(OwnVisible(t.tabs->Pages()->At(0)));
        EXPECT_EQ(win::SendMessage(t.tabs->TabHandle(), TCM_GETITEMCOUNT, 0, 0), 2);
    }
    TabForm t;
    TabPage* only = t.Page("Only");
    t.changes = 0;
    ASSERT_TRUE(t.tabs->Pages()->Remove(*only));
    EXPECT_EQ(t.tabs->CurrentIndex(), -1);
    EXPECT_EQ(t.changes, 1);
    // Not in the list: nothing happens.
    EXPECT_TRUE(t.tabs->Pages()->Remove(*only));
    // Clearing publishes nothing.
    t.Page("A");
    t.Page("B");
    t.changes = 0;
    ASSERT_TRUE(t.tabs->Pages()->Clear());
    EXPECT_EQ(t.tabs->CurrentIndex(), -1);
    EXPECT_EQ(t.changes, 0);
}

// A page made by AddPage is the tab widget's child from the start: making a top-level window for
// each page first, and moving it in afterwards, made the main window's start several times slower
// under Wine. A free page is a popup until it is inserted.
TEST_F(GuiTest, TabWidgetAddsItsOwnPagesAsChildrenAndFreePagesAsPopups) {
    TabForm t;
    t.Page("One");
    TabPage* two = t.Page("Two");
    EXPECT_EQ(::GetParent(two->Handle()), t.tabs->Handle());
    const LONG_PTR style = ::GetWindowLongPtrW(two->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_FALSE(OwnVisible(*two));
    EXPECT_EQ(t.Shown(), 1);

    auto free = TabPage::New();
    ASSERT_TRUE(free);
    TabPage* three = t.tabs->Adopt(std::move(*free));
    EXPECT_TRUE(::GetWindowLongPtrW(three->Handle(), GWL_STYLE) & WS_POPUP);
    ASSERT_TRUE(t.tabs->Pages()->Add(*three));
    EXPECT_EQ(::GetParent(three->Handle()), t.tabs->Handle());
    EXPECT_TRUE(::GetWindowLongPtrW(three->Handle(), GWL_STYLE) & WS_CHILD);
    // Taken out, an own page becomes a popup like any other, and can go elsewhere.
    ASSERT_TRUE(t.tabs->Pages()->Remove(*two));
    EXPECT_TRUE(::GetWindowLongPtrW(two->Handle(), GWL_STYLE) & WS_POPUP);
    ASSERT_TRUE(t.tabs->Pages()->Add(*two));
    EXPECT_EQ(t.tabs->Pages()->Index(*two), 2);
}

// A page taken out is no top-level window of the desktop (making one cost several milliseconds a
// page under Wine): it is hidden, out of the tab widget, and comes back shown when made current.
TEST_F(GuiTest, TabWidgetKeepsARemovedPageOffTheDesktopUntilItComesBack) {
    TabForm t;
    t.Page("One");
    TabPage* two = t.Page("Two");
    ASSERT_TRUE(t.tabs->Pages()->Remove(*two));
    HWND parent = ::GetAncestor(two->Handle(), GA_PARENT);
    EXPECT_NE(parent, ::GetDesktopWindow());
    EXPECT_NE(parent, t.tabs->Handle());
    EXPECT_FALSE(::IsWindowVisible(two->Handle()));
    std::vector<HWND> topLevel;
    ::EnumWindows(
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&topLevel));
    EXPECT_EQ(std::count(topLevel.begin(), topLevel.end(), two->Handle()), 0);

    ASSERT_TRUE(t.tabs->Pages()->Add(*two));
    EXPECT_EQ(::GetParent(two->Handle()), t.tabs->Handle());
    ASSERT_TRUE(t.tabs->SetCurrentIndex(1));
    EXPECT_TRUE(OwnVisible(*two));
    EXPECT_EQ(t.Shown(), 1);
}

// Inserting a page before the current one used to leave the index on the new page while the old
// page stayed shown.
TEST_F(GuiTest, TabWidgetInsertingBeforeTheCurrentPageKeepsItCurrent) {
    TabForm t;
    TabPage* one = t.Page("One");
    TabPage* two = t.Page("Two");
    ASSERT_TRUE(t.tabs->SetCurrentIndex(1));
    auto page = TabPage::New();
    ASSERT_TRUE(page);
    TabPage* zero = t.tabs->Adopt(std::move(*page));
    t.changes = 0;
    ASSERT_TRUE(t.tabs->Pages()->Insert(0, *zero));
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    EXPECT_EQ(&t.tabs->Pages()->At(2), two);
    EXPECT_EQ(win::SendMessage(t.tabs->TabHandle(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(t.Shown(), 1);
    EXPECT_TRUE(OwnVisible(*two));
    EXPECT_FALSE(OwnVisible(*one));
    EXPECT_EQ(t.changes, 0);
}

TEST_F(GuiTest, TabPageTitleGoesToItsTab) {
    TabForm t;
    TabPage* page = t.Page("Old");
    int titles = 0;
    page->TitleChanged().Attach([&] { ++titles; });
    ASSERT_TRUE(page->SetTitle("New"));
    EXPECT_EQ(titles, 1);
    wchar_t text[16]{};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 16;
    win::SendMessage(t.tabs->TabHandle(), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"New");
}

// A square bitmap of one colour, for tab images.
BitmapPtr Square(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbaImage image;
    image.Width = image.Height = 16;
    image.Pix.resize(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        image.Pix[i * 4] = r;
        image.Pix[i * 4 + 1] = g;
        image.Pix[i * 4 + 2] = b;
        image.Pix[i * 4 + 3] = 255;
    }
    auto bitmap = NewBitmapFromImage(image);
    EXPECT_TRUE(bitmap);
    return bitmap ? *bitmap : nullptr;
}

int TabImage(TabWidget& tabs, int index) {
    TCITEMW item{};
    item.mask = TCIF_IMAGE;
    win::SendMessage(tabs.TabHandle(), TCM_GETITEMW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

TEST_F(GuiTest, TabWidgetCurrentIndexAndHasCurrentPageProperties) {
    TabForm t;
    Property* index = t.tabs->Property("CurrentIndex");
    Property* has = t.tabs->Property("HasCurrentPage");
    ASSERT_TRUE(index && has);
    EXPECT_TRUE(has->ReadOnly());
    EXPECT_EQ(std::any_cast<int>(index->Get()), -1);
    EXPECT_FALSE(std::any_cast<bool>(has->Get()));
    int hasChanges = 0;
    has->Changed().Attach([&] { ++hasChanges; });
    t.Page("One");
    t.Page("Two");
    EXPECT_TRUE(std::any_cast<bool>(has->Get()));
    EXPECT_EQ(hasChanges, 1);
    struct Case {
        const char* name;
        PropertyValue value;
        const char* error;  // null for success
        int want;
    };
    const Case cases[] = {
        {"an index", 1, nullptr, 1},
        {"the current index", 1, nullptr, 1},
        {"beyond the pages", 2, "invalid index", 1},
        {"not an integer counts as -1", std::string("0"), "invalid index", 1},
        {"back to the first", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = index->Set(c.value);
        if (c.error)
            EXPECT_EQ(s.error().Text(), c.error);
        else
            EXPECT_TRUE(s);
        EXPECT_EQ(t.tabs->CurrentIndex(), c.want);
        EXPECT_EQ(std::any_cast<int>(index->Get()), c.want);
    }
    EXPECT_TRUE(OwnVisible(t.tabs->Pages()->At(0)));
    EXPECT_FALSE(OwnVisible(t.tabs->Pages()->At(1)));
    EXPECT_FALSE(has->Set(false));
}

TEST_F(GuiTest, TabPageTitleAndImageProperties) {
    TabForm t;
    TabPage* page = t.Page("Old");
    Property* title = page->Property("Title");
    Property* image = page->Property("Image");
    ASSERT_TRUE(title && image);
    ASSERT_TRUE(title->Set(std::string("New")));
    EXPECT_EQ(page->Title(), "New");
    // Anything but a text counts as the empty title.
    ASSERT_TRUE(title->Set(5));
    EXPECT_EQ(page->Title(), "");
    EXPECT_EQ(std::any_cast<std::string>(title->Get()), "");

    int images = 0;
    page->ImageChanged().Attach([&] { ++images; });
    BitmapPtr red = Square(255, 0, 0);
    ASSERT_TRUE(image->Set(red));
    EXPECT_EQ(page->Image(), red);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(TabImage(*t.tabs, 0), 0);
    struct Case {
        const char* name;
        PropertyValue value;
    };
    for (const Case& c : {Case{"a number that is no integer", 1.5}, Case{"no value", {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image->Set(c.value).error().Text(), "invalid type");
        EXPECT_EQ(page->Image(), red);
    }
    // A name the resources do not know is their error.
    EXPECT_FALSE(image->Set(std::string("no-such-bitmap.png")));
    EXPECT_EQ(page->Image(), red);
    // A page in no tab widget keeps the image for later.
    auto loose = TabPage::New();
    ASSERT_TRUE(loose);
    ASSERT_TRUE((*loose)->SetImage(red));
    EXPECT_EQ((*loose)->Image(), red);
}

TEST_F(GuiTest, TabWidgetShowsPageImagesThroughItsImageList) {
    TabForm t;
    TabPage* one = t.Page("One");
    EXPECT_EQ(t.tabs->ImageList(), nullptr);
    EXPECT_EQ(TabImage(*t.tabs, 0), -1);
    BitmapPtr red = Square(255, 0, 0), blue = Square(0, 0, 255);
    ASSERT_TRUE(one->SetImage(red));
    ASSERT_NE(t.tabs->ImageList(), nullptr);
    EXPECT_EQ(win::SendMessage(t.tabs->TabHandle(), TCM_GETIMAGELIST, 0, 0),
              reinterpret_cast<LRESULT>(t.tabs->ImageList()->Handle()));
    // Each bitmap is added once; a page inserted with an image shows it at once.
    auto page = TabPage::New();
    ASSERT_TRUE(page);
    TabPage* two = t.tabs->Adopt(std::move(*page));
    ASSERT_TRUE(two->SetImage(red));
    ASSERT_TRUE(t.tabs->Pages()->Add(*two));
    TabPage* three = t.Page("Three");
    ASSERT_TRUE(three->SetImage(blue));
    EXPECT_EQ(TabImage(*t.tabs, 0), 0);
    EXPECT_EQ(TabImage(*t.tabs, 1), 0);
    EXPECT_EQ(TabImage(*t.tabs, 2), 1);
    EXPECT_EQ(ImageList_GetImageCount(t.tabs->ImageList()->Handle()), 2);
    ASSERT_TRUE(one->SetImage(nullptr));
    EXPECT_EQ(TabImage(*t.tabs, 0), -1);
    // A new DPI makes the list anew at the new size, with the images of the pages.
    HIMAGELIST before = t.tabs->ImageList()->Handle();
    t.tabs->ApplyDPI(192);
    ASSERT_NE(t.tabs->ImageList(), nullptr);
    EXPECT_NE(t.tabs->ImageList()->Handle(), before);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(t.tabs->ImageList()->Handle(), &cx, &cy);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(TabImage(*t.tabs, 1), 0);
    EXPECT_EQ(TabImage(*t.tabs, 2), 1);
}

std::shared_ptr<Brush> Solid(Color c) {
    return std::shared_ptr<Brush>(*NewSolidColorBrush(c));
}

// The strip of tabs paints the space beside the tabs in the parent's background and the current
// tab in its page's own colour.
TEST_F(GuiTest, TabWidgetStripTakesTheParentAndPageBackgrounds) {
    struct Case {
        const char* name;
        bool parentColour;
        bool pageColour;
        bool inSplitter;  // the form's colour shows through the splitter around the tab widget
    };
    const Case cases[] = {
        {"plain", false, false, false},
        {"parent colour", true, false, false},
        {"page colour", false, true, false},
        {"both", true, true, false},
        {"form colour through a splitter", true, false, true},
        {"plain in a splitter", false, false, true},
    };
    const Color red = RGB(220, 20, 20), green = RGB(20, 200, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabForm t;
        if (c.parentColour) t.form.SetBackground(Solid(red));
        if (c.inSplitter) {
            auto splitter = Splitter::NewHSplitter(*t.form.ClientComposite());
            ASSERT_TRUE(splitter);
            ASSERT_TRUE((*splitter)->Children()->Add(*t.tabs));
            NewBlock(**splitter);
        }
        TabPage* page = t.Page("First");
        t.Page("Second");
        ASSERT_TRUE(page->SetLayout(BoxLayout::NewVBoxLayout()));
        if (c.pageColour) page->SetBackground(Solid(green));
        const RECT item = t.ShowPainted({400, 200});
        HWND tab = t.tabs->TabHandle();
        RECT client{};
        ::GetClientRect(tab, &client);
        win::WindowDC dc(tab);
        COLORREF beside = ::GetPixel(dc.get(), client.right - 4, item.top + 2);
        COLORREF inTab = ::GetPixel(dc.get(), item.left + 2, item.bottom - 2);
        EXPECT_EQ(beside == red.value, c.parentColour);
        // Without a colour of the parent the strip shows the face colour, themed or not.
        if (!c.parentColour) {
            EXPECT_EQ(beside, ::GetSysColor(COLOR_BTNFACE));
        }
        EXPECT_EQ(inTab == green.value, c.pageColour);
    }
}

// The current tab of a page with its own colour shows its picture and caption as one group centred
// in the tab, at any DPI: at 144 DPI the caption once ran into the tab's right edge.
void ExpectCurrentColouredTabCentred(TabForm& t) {
    const Color blue = RGB(200, 220, 250);
    TabPage* page = t.Page("Invoices");
    t.Page("Customers");
    ASSERT_TRUE(page->SetImage(Square(200, 40, 40)));
    ASSERT_TRUE(page->SetLayout(BoxLayout::NewVBoxLayout()));
    page->SetBackground(Solid(blue));
    const RECT item = t.ShowPainted({600, 300});
    win::WindowDC dc(t.tabs->TabHandle());
    int first = -1, last = -1;
    for (int y = item.top + 1; y < item.bottom; ++y) {
        for (int x = item.left; x < item.right; ++x) {
            if (::GetPixel(dc.get(), x, y) == blue.value) continue;
            if (first < 0 || x < first) first = x;
            last = std::max(last, x);
        }
    }
    ASSERT_GE(first, 0) << "nothing drawn in the tab";
    const int before = first - item.left, after = item.right - 1 - last;
    EXPECT_GT(after, 0);
    EXPECT_LE(std::abs(before - after), 3) << "before " << before << ", after " << after;
}

TEST_F(GuiTest, CurrentColouredTabCentresPictureAndCaption) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    TabForm t;
    ExpectCurrentColouredTabCentred(t);
}

// Runs in the child process only, at 144 DPI.
TEST_F(GuiTest, ColouredTabDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    TabForm t;
    testing::TellDpiChildStarted();
    ASSERT_EQ(t.form.DPI(), 144);
    ExpectCurrentColouredTabCentred(t);
}

TEST_F(GuiTest, CurrentColouredTabCentresPictureAndCaptionAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.ColouredTabDpiChild");
}

// Regression: with the strip scrolled, the current tab of a coloured page was drawn where the
// strip had no room for it, over the scroll arrows, and stayed there. The page's colour shows
// only inside the current tab's own place in the strip, at every scroll position.
TEST_F(GuiTest, AColouredCurrentTabShowsOnlyInItsPlaceWhileTheStripScrolls) {
    TabForm t;
    const Color blue = RGB(200, 220, 250);
    TabPage* coloured = nullptr;
    for (int i = 0; i < 8; ++i) {
        TabPage* page = t.Page(("Page number " + std::to_string(i)).c_str());
        ASSERT_TRUE(page->SetLayout(BoxLayout::NewVBoxLayout()));
        if (i == 5) coloured = page;
    }
    coloured->SetBackground(Solid(blue));
    ASSERT_TRUE(t.tabs->SetCurrentIndex(5));
    ASSERT_TRUE(t.form.SetClientSizePixels({260, 150}));
    t.form.Show();
    HWND tab = t.tabs->TabHandle();
    // The rectangle of a tab the strip shows (one scrolled away has none).
    const auto shownTab = [tab](int index, RECT& place) {
        return win::SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(&place)) != 0;
    };
    HWND arrows = ::FindWindowExW(tab, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_TRUE(arrows && ::IsWindowVisible(arrows)) << "the strip has room for every tab";
    for (int position : {0, 2, 4, 6, 7, 3, 0}) {
        SCOPED_TRACE(position);
        ::SendMessageW(tab, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                       reinterpret_cast<LPARAM>(arrows));
        ::UpdateWindow(tab);
        ::UpdateWindow(arrows);
        RECT current{}, placed{}, band{};
        if (!shownTab(5, current)) current = RECT{};
        for (int i = 0; i < 8 && !shownTab(i, band); ++i) {
        }
        ASSERT_GT(band.bottom, band.top);
        ::GetWindowRect(arrows, &placed);
        ::MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&placed), 2);
        win::WindowDC dc(tab);
        int outside = 0;
        for (int y = band.top + 2; y < band.bottom - 1; y += 2) {
            for (int x = 0; x < placed.right; x += 2) {
                const bool inCurrent =
                    x >= current.left - 2 && x < current.right + 2 && x < placed.left;
                if (!inCurrent && ::GetPixel(dc.get(), x, y) == blue.value) ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

// What the tab widget adds around its pages does not depend on whether the pages have been placed:
// a page not placed yet once made the whole widget its chrome, and a box layout then kept the
// widget at its old size (taller than the form).
TEST_F(GuiTest, TabWidgetMinimumIsThePagesMinimumAndTheStrip) {
    TabForm t;
    TabPage* page = t.Page("First");
    ASSERT_TRUE(page->SetLayout(BoxLayout::NewVBoxLayout()));
    ASSERT_TRUE(t.form.SetClientSizePixels({400, 300}));
    const Size placed = t.tabs->MinSizeHint();
    ASSERT_TRUE(page->SetBoundsPixels({0, 0, 0, 0}));
    EXPECT_EQ(t.tabs->MinSizeHint(), placed);
    EXPECT_LT(placed.Height, 100);
    EXPECT_LT(placed.Width, 100);
    EXPECT_LT(t.tabs->HeightForWidth(300), 100);
}

// Shows a splitter with a tab widget whose tabs have images, for a look at the screen:
//   scripts/look gui_containers_tests '*LookTabsInASplitter'
TEST_F(GuiTest, LookTabsInASplitter) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    form.SetBackground(Solid(RGB(250, 235, 200)));
    auto splitter = Splitter::NewHSplitter(*form.ClientComposite());
    ASSERT_TRUE(splitter);
    auto tabs = TabWidget::New(**splitter);
    ASSERT_TRUE(tabs);
    const char* titles[] = {"Invoices", "Customers", "Ledger"};
    BitmapPtr images[] = {Square(200, 40, 40), Square(40, 160, 40), Square(40, 40, 200)};
    for (int i = 0; i < 3; ++i) {
        auto page = (*tabs)->AddPage(titles[i]);
        ASSERT_TRUE(page);
        ASSERT_TRUE((*page)->SetImage(images[i]));
        ASSERT_TRUE((*page)->SetLayout(BoxLayout::NewVBoxLayout()));
        Block* block = NewBlock(**page, {100, 40});
        ASSERT_TRUE(block->SetText(std::string(titles[i]) + " page"));
    }
    (*tabs)->Pages()->At(0).SetBackground(Solid(RGB(210, 230, 250)));
    Block* right = NewBlock(**splitter, {100, 40});
    ASSERT_TRUE(right->SetText("Right pane"));
    ASSERT_TRUE(form.SetBounds({40, 40, 640, 400}));
    form.Show();
    ASSERT_TRUE(form.Activate());
    testing::CloseAfterShowSeconds(form);
    form.Run();
}

using TabStateTest = testing::SettingsFileTest;

TEST_F(TabStateTest, CurrentPageSurvivesARestartThroughTheSettingsFile) {
    {
        auto store = Store();
        App().SetSettings(store.get());
        TabForm t;
        t.Page("One");
        t.Page("Two");
        t.Page("Three");
        ASSERT_TRUE(t.tabs->SetCurrentIndex(2));
        ASSERT_TRUE(t.form.ClientComposite()->SaveState());
        EXPECT_EQ(store->Get("Main/clientComposite/tabs").value_or(""), "2");
        ASSERT_TRUE(store->Save());
        App().SetSettings(nullptr);
    }
    auto store = Store();
    ASSERT_TRUE(store->Load());
    App().SetSettings(store.get());
    TabForm t;
    t.Page("One");
    t.Page("Two");
    t.Page("Three");
    ASSERT_TRUE(t.form.ClientComposite()->RestoreState());
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    // An index beyond the pages selects nothing; a bad text is an error.
    ASSERT_TRUE(store->Put("Main/clientComposite/tabs", "5"));
    ASSERT_TRUE(t.tabs->RestoreState());
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    ASSERT_TRUE(store->Put("Main/clientComposite/tabs", "x"));
    EXPECT_FALSE(t.tabs->RestoreState());
}

}  // namespace
}  // namespace gui
