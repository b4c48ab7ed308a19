// Every page of the main window and every sub-tab of one shows its own view, the first time it
// opens and each time after: what lies at the middle of the page, as the mouse finds it, is the
// page's own, and on the books' pages it is the page's table or tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/containers/tabwidget.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ScreenPicture_test.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/MainTabs.h"

namespace kestrel {
namespace {

// The innermost shown window at the middle of `page`, found from the top window down the way
// the mouse finds it: in Z order, hidden windows passed over.
HWND WindowAtMiddle(HWND top, HWND page) {
    RECT placed{};
    ::GetWindowRect(page, &placed);
    const POINT middle{(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    HWND at = top;
    for (;;) {
        POINT inside = middle;
        ::ScreenToClient(at, &inside);
        HWND child = ::ChildWindowFromPointEx(at, inside, CWP_SKIPINVISIBLE);
        if (!child || child == at) return at;
        at = child;
    }
}

// The names of the widgets from the window up to the top window, innermost first.
std::vector<std::string> NamesUp(HWND window, HWND top) {
    std::vector<std::string> names;
    for (HWND at = window; at && at != top; at = ::GetParent(at)) {
        if (gui::WindowBase* widget = gui::WindowBase::FromHandle(at)) {
            if (!widget->Name().empty()) names.push_back(widget->Name());
        }
    }
    return names;
}

// The view a books page shows, by its main tab and the name of its sub-tab ("" for none).
const std::map<std::pair<int, std::string>, std::string>& BooksViews() {
    static const std::map<std::pair<int, std::string>, std::string> views{
        {{kTabBalance, ""}, "BalanceTableView"},
        {{kTabBills, "Debit"}, "Bills"},
        {{kTabBills, "Credit"}, "Bills"},
        {{kTabBills, "Bank"}, "BankTableView"},
        {{kTabContacts, "Booking"}, "ContactTableView"},
        {{kTabContacts, "Email"}, "MailContactTableView"},
        {{kTabPeriods, ""}, "PeriodTableView"},
        {{kTabPostTypes, "Tree view"}, "PostTreeView"},
        {{kTabPostTypes, "Table view"}, "PostTableView"},
        {{kTabBookingTypes, ""}, "BookingTypeTableView"},
        {{kTabStyles, "Labels"}, "LabelTableView"},
        {{kTabStyles, "Notes"}, "EditStyleTableView"},
    };
    return views;
}

// What one visit of a page found.
struct PageSeen {
    std::string page;  // "Bills/Debit"
    bool own = false;  // the window at its middle is the page's
    std::string view;  // the books view expected there, "" for another page
    std::vector<std::string> names;
};

// The sub-tab widget of a page, or null.
gui::TabWidget* SubTabsOf(gui::TabPage& page) {
    const std::vector<gui::TabWidget*> tabs = gui::testing::All<gui::TabWidget>(page);
    return tabs.empty() ? nullptr : tabs.front();
}

// Reads what lies at the middle of the shown page (GUI thread).
PageSeen ReadShownPage(gui::MainWindow& window, int tab, gui::TabPage& shown,
                       const std::string& subName, std::string name) {
    PageSeen one{.page = std::move(name)};
    if (auto view = BooksViews().find({tab, subName}); view != BooksViews().end())
        one.view = view->second;
    HWND at = WindowAtMiddle(window.Handle(), shown.Handle());
    one.own = at == shown.Handle() || ::IsChild(shown.Handle(), at);
    one.names = NamesUp(at, window.Handle());
    SavePicture(window.Handle(), one.page);
    return one;
}

// Opens the main tab, then each page of its sub-tabs in turn, the first one as it came, and
// reads each once the layout passes their change posted have run (test task).
void VisitTab(MainWindowParts& h, int tab, std::vector<PageSeen>& seen) {
    OnGui([&] { (void)h.mainTabs->SetCurrentIndex(tab); });
    OnGui([] {});
    gui::TabWidget* sub = nullptr;
    std::string title;
    OnGui([&] {
        gui::TabPage& page = h.mainTabs->Pages()->At(tab);
        title = page.Title();
        sub = SubTabsOf(page);
        if (!sub) seen.push_back(ReadShownPage(*h.mainWindow, tab, page, "", title));
    });
    if (!sub) return;
    const int count = OnGui([&] { return sub->PageCount(); }).value_or(0);
    for (int index = 0; index < count; ++index) {
        if (index > 0) OnGui([&] { (void)sub->SetCurrentIndex(index); });
        OnGui([] {});
        OnGui([&] {
            gui::TabPage& shown = sub->Pages()->At(sub->CurrentIndex());
            seen.push_back(
                ReadShownPage(*h.mainWindow, tab, shown, shown.Name(), title + "/" + shown.Name()));
        });
    }
    // The next visit starts from the first sub-tab again.
    OnGui([&] { (void)sub->SetCurrentIndex(0); });
}

// Opens every main tab in turn, twice, and each sub-tab of it; what each visit found.
std::vector<PageSeen> VisitEveryPage() {
    KestrelSettings& settings = kestrelSettings();
    const bool settingsBefore =
        settings.Exclusive([&] { return std::exchange(settings.ViewSettings, true); });
    ScopedAsker scopedAsker(std::make_shared<ScriptedAsker>());
    std::vector<PageSeen> seen;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        if (gui::testing::InDpiChild()) gui::testing::TellDpiChildStarted();
        MainWindowParts& h = program.context.window;
        for (int round = 0; round < 2; ++round) {
            const int count = OnGui([&] { return h.mainTabs->PageCount(); }).value_or(0);
            for (int tab = 0; tab < count; ++tab)
                VisitTab(h, tab, seen);
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] { settings.ViewSettings = settingsBefore; });
    return seen;
}

void ExpectEveryPageShowsItsOwnView(const std::vector<PageSeen>& seen) {
    // The ten tabs without sub-tabs, the View tab's three pages, the Bills tab's three, the
    // Contacts tab's two, the post types' two and the styles' three: 21 pages, twice.
    EXPECT_EQ(seen.size(), 42u);
    std::size_t books = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const PageSeen& one = seen[i];
        SCOPED_TRACE(one.page + (i < seen.size() / 2 ? " (first visit)" : " (again)"));
        EXPECT_TRUE(one.own) << ::testing::PrintToString(one.names);
        if (one.view.empty()) continue;
        ++books;
        EXPECT_NE(std::find(one.names.begin(), one.names.end(), one.view), one.names.end())
            << ::testing::PrintToString(one.names);
    }
    EXPECT_EQ(books, 2 * BooksViews().size());
}

// Regression: a sub-tab showed the last sub-tab's view over its own the first time its tab
// opened (Bills ▸ "Debit (+)" the bank accounts, Contacts ▸ "Booking" the mail contacts, Post
// types ▸ "Tree view" the table).
TEST(MainPages, EveryPageAndSubTabShowsItsOwnViewFirstAndAgain) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    ExpectEveryPageShowsItsOwnView(VisitEveryPage());
}

// Look only: every page in turn, each saved to KESTREL_LOOK_DIR as a picture of the window.
TEST(MainPages, EveryPageShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)VisitEveryPage();
}

}  // namespace
}  // namespace kestrel
