/*
 * Tests the tab widget with real windows, comparing its current index, the visible pages, the
 * number of change events and what the native control reports. TabForm builds a form with an empty
 * tab widget and counts the events. The state test saves the index to a settings file and restores
 * it into a second form.
 */
#include "gui/tabwidget.h"

#include <commctrl.h>

#include "win/user32.h"

#include "gui/boxlayout.h"
#include "gui/inifilesettings.h"
#include "gui/widgetlayout_test.h"

namespace gui {
namespace {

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
        tabs = *TabWidget::New(*form.ClientComposite());
        tabs->SetName("tabs");
        // Attached before any page exists, so the event of the first page is counted too. The
        // handler holds this, so a TabForm has to stay where it was built.
        tabs->CurrentIndexChanged().Attach([this] { ++changes; });
    }
    TabPage* Page(const char* title) {
        auto page = tabs->AddPage(title);
        EXPECT_TRUE(page);
        return page ? *page : nullptr;
    }
    // Should be 1 whenever there are pages; a higher count means a former page was not hidden.
    int Shown() {
        int n = 0;
        for (auto* p : tabs->Pages()->Items())
            n += OwnVisible(*p) ? 1 : 0;
        return n;
    }
};

// Adding the first page selects it with one event, while a second page changes nothing. Selecting
// index 0 again succeeds silently, and only the move to 1 raises the count to 2.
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
    // Page Three is current each time, so removals at 0 and 1 hit a page before the current one
    // and the removal at 2 hits the current page itself.
    for (int removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        TabForm t;
        t.Page("One");
        t.Page("Two");
        t.Page("Three");
        ASSERT_TRUE(t.tabs->SetCurrentIndex(2));
        // Drops the events from adding and selecting, so that only the removal is counted.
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
    // Going from the only page to none is also a change and publishes one event.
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

// Inserting a page before the current one used to leave the index on the new page while the old
// page stayed shown.
TEST_F(GuiTest, TabWidgetInsertingBeforeTheCurrentPageKeepsItCurrent) {
    TabForm t;
    TabPage* one = t.Page("One");
    TabPage* two = t.Page("Two");
    ASSERT_TRUE(t.tabs->SetCurrentIndex(1));
    auto page = TabPage::New();
    ASSERT_TRUE(page);
    // Insert only places a page in the list, so the widget is given ownership first.
    TabPage* zero = t.tabs->Adopt(std::move(*page));
    t.changes = 0;
    ASSERT_TRUE(t.tabs->Pages()->Insert(0, *zero));
    // Page Two moves from 1 to 2. The list, the control's selection and the visible window are
    // checked separately, since each could go out of step alone.
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    EXPECT_EQ(&t.tabs->Pages()->At(2), two);
    EXPECT_EQ(win::SendMessage(t.tabs->TabHandle(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(t.Shown(), 1);
    EXPECT_TRUE(OwnVisible(*two));
    EXPECT_FALSE(OwnVisible(*one));
    EXPECT_EQ(t.changes, 0);
}

// The text is read back from the native control, which shows that the title got further than the
// page's own string.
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

class TabStateTest : public GuiTest {
  protected:
    // Deletes the settings file of an earlier run, so a test cannot pass on old state.
    void SetUp() override {
        GuiTest::SetUp();
        path_ = testing::TempFolder() + "\\tab_settings.ini";
        std::wstring w(path_.begin(), path_.end());
        ::DeleteFileW(w.c_str());
    }
    std::unique_ptr<IniFileSettings> Store() {
        auto store = std::make_unique<IniFileSettings>(path_);
        store->SetPortable(true);
        store->SetExpireDuration(std::chrono::hours(24 * 400));
        return store;
    }
    std::string path_;
};

TEST_F(TabStateTest, CurrentPageSurvivesARestartThroughTheSettingsFile) {
    {
        // This block ends the first form and store before the second pair is made, so the restored
        // index can come only from the file.
        auto store = Store();
        App().SetSettings(store.get());
        TabForm t;
        t.Page("One");
        t.Page("Two");
        t.Page("Three");
        ASSERT_TRUE(t.tabs->SetCurrentIndex(2));
        ASSERT_TRUE(t.form.ClientComposite()->SaveState());
        // The key joins the names of the form, its client composite and the tab widget, which is
        // why TabForm names them.
        EXPECT_EQ(store->Get("Main/clientComposite/tabs").value_or(""), "2");
        ASSERT_TRUE(store->Save());
        // The store is destroyed at the end of this block, so the application must stop pointing
        // to it first.
        App().SetSettings(nullptr);
    }
    auto store = Store();
    ASSERT_TRUE(store->Load());
    App().SetSettings(store.get());
    TabForm t;
    // All three pages are added before restoring, because an index without a page would be
    // skipped.
    t.Page("One");
    t.Page("Two");
    t.Page("Three");
    ASSERT_TRUE(t.form.ClientComposite()->RestoreState());
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    // An index beyond the pages selects nothing; a bad text is an error.
    ASSERT_TRUE(store->Put("Main/clientComposite/tabs", "5"));
    ASSERT_TRUE(t.tabs->RestoreState());
    EXPECT_EQ(t.tabs->CurrentIndex(), 2);
    // With no digits to parse, RestoreState fails before it selects anything.
    ASSERT_TRUE(store->Put("Main/clientComposite/tabs", "x"));
    EXPECT_FALSE(t.tabs->RestoreState());
}

}  // namespace
}  // namespace gui
