// The Periods tab and the post tree over real windows: built into a dialog of their own, with the
// books "Shop" registered and current. With KESTREL_SHOT set each stays up for a look.

#include "kestrel/books/PeriodsScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ScopeExit.h"
#include "data/Strings.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/PeriodDialog.h"
#include "kestrel/books/PostTreeScreen.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/ShopBooksOnDisk_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/InitGui.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using testing_shop::ShopBooksTest;

// Records the folders it is sent to instead of going there. Both kinds land in one list in call
// order, told apart by the "expanded " prefix.
class NoNavigation : public Navigation {
  public:
    void GotoDir(std::string_view path) override { dirs.push_back(std::string(path)); }
    void GotoDirExpanded(std::string_view path) override {
        dirs.push_back("expanded " + std::string(path));
    }
    void GotoFile(std::string_view) override {}
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override {}
    std::vector<std::string> dirs;
};

// Gives each test a dialog to build into, and puts back the settings it changes, since those are
// shared by the whole process.
class BooksScreenTest : public ShopBooksTest {
  protected:
    void SetUp() override {
        // The base comes first: the books that PeriodOf looks up below are its work.
        ShopBooksTest::SetUp();
        InitGui();
        KestrelSettings& settings = kestrelSettings();
        method_ = settings.Exclusive([&] { return settings.HistoryViewMethod; });
        // Fixed period words, so that IDs such as "2024 Q1 Jan" do not depend on the settings
        // found. The old words are kept for TearDown.
        settings.Exclusive([&] {
            words_ = settings.Period;
            settings.Period = {"2024 2023 2022", "Start Q1 Q2 Q3 Q4 End",
                               "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "In Out"};
        });
        // Rebuilt only after the words are set, so the three months start with stored balances
        // made under them.
        for (const char* id : {"2024 Q1 Jan", "2024 Q1 Feb", "2024 Q1 Mar"})
            PeriodOf(id).rebuild();
    }
    void TearDown() override {
        // The dialog goes before the settings and the books, because the screen inside it still
        // uses both. It is null if a test made none.
        if (dialog_) dialog_->Dispose();
        dialog_.reset();
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.HistoryViewMethod = method_;
            settings.Period = words_;
        });
        ShopBooksTest::TearDown();
    }
    // The fixture keeps the dialog, so the returned composite stays valid until TearDown or until
    // the next MakeDialog replaces it.
    gui::Composite& MakeDialog(const char* title) {
        auto made = decl::Dialog{.Layout = decl::VBox{}, .Title = title}.Create(nullptr);
        EXPECT_TRUE(made);
        dialog_ = std::move(*made);
        return *dialog_->ClientComposite();
    }
    void Show() {
        ASSERT_TRUE(dialog_->SetClientSizePixels({900, 600}));
        dialog_->Show();
        // Lets the window lay itself out and paint for 200 ms before the test goes on.
        gui::testing::PumpMessagesFor(200);
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
    }
    // The screen gets a showPanes that does nothing and a showingPeriods that always says no. The
    // last service, periodEdited, is left out and so is an empty function.
    PeriodsScreen& BuildPeriods() {
        auto screen = PeriodsScreen::BuildInto(
            MakeDialog("Periods"),
            {InstalledBooksServices(), navigation_, folder_, [] {}, [] { return false; }});
        EXPECT_TRUE(screen) << screen.error().Text();
        return **screen;
    }
    int Row(const PeriodsScreen& screen, const std::string& id) {
        // The cast is needed only because Table() is not const; the row is merely looked up.
        return const_cast<PeriodsScreen&>(screen).Table().RowOf(books_->PeriodByID(id));
    }

    // The screen holds references to these two, so they must outlive the dialog. As dialog_ is
    // declared last, it would also be destroyed first.
    NoNavigation navigation_;
    Current<std::string> folder_;
    int method_ = HVM_Off;
    PeriodSettings words_;
    std::unique_ptr<gui::Dialog> dialog_;
};

TEST_F(BooksScreenTest, ThePeriodsTableListsTheBooksPeriodsWithTheirCurrentRow) {
    PeriodsScreen& screen = BuildPeriods();
    gui::TableView* view = screen.TableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Columns().Len(), 8);
    EXPECT_EQ(screen.Table().RowCount(), 5);
    // BuildInto takes over the stored method, so this holds only while that method is off.
    EXPECT_FALSE(gui::OwnVisible(*screen.HistoryView()));
    // Selects through the view, not the table, so the next check proves that OnCurrentIndexChanged
    // reaches the table's Select.
    ASSERT_TRUE(view->SetCurrentIndex(Row(screen, "2024 Q1 Jan")));
    EXPECT_EQ(screen.Table().Current(), books_->PeriodByID("2024 Q1 Jan"));
    // Lock on the row, answered Yes, stores its balance.
    asker_->Push(true);
    screen.Table().Lock();
    EXPECT_TRUE(PeriodOf("2024 Q1 Jan").Locked);
    Show();
}

TEST_F(BooksScreenTest, ViewAllShowsTheChainsSeventeenColumns) {
    PeriodsScreen& screen = BuildPeriods();
    ASSERT_TRUE(screen.TableView()->SetCurrentIndex(Row(screen, "2024 Q1 Feb")));
    // The row is selected beforehand, because the history is built from the table's current
    // period.
    screen.PickHistory(HVM_All);
    gui::TableView* history = screen.HistoryView();
    EXPECT_TRUE(gui::OwnVisible(*history));
    EXPECT_EQ(history->Columns().Len(), 17);
    EXPECT_EQ(history->Columns().At(7).Title(), "2024 Q1 Feb Debit (+)");
    // Regression: every period column was 100 wide and read "2024 Q1 Feb …". Each is now wide
    // enough for its whole title.
    for (int i = 2; i < history->Columns().Len(); ++i) {
        const gui::TableViewColumn& column = history->Columns().At(i);
        // The same measurement ShowHistoryColumns uses. It adds 24 to it, so the strict comparison
        // holds: a title measuring 130 gets a column of at least 154.
        const int titleWidth =
            history->IntTo96DPI(history->CalculateTextSizeImplForWidth(column.Title(), 0).Width);
        EXPECT_GT(column.Width(), titleWidth) << column.Title();
    }
    // The choice must also have reached the settings, not just the screen.
    EXPECT_EQ(kestrelSettings().Exclusive([] { return kestrelSettings().HistoryViewMethod; }),
              HVM_All);
    Show();
    screen.PickHistory(HVM_Off);
    EXPECT_FALSE(gui::OwnVisible(*history));
}

TEST_F(BooksScreenTest, EditRunsThePeriodDialogOnTheRow) {
    PeriodsScreen& screen = BuildPeriods();
    ASSERT_TRUE(screen.TableView()->SetCurrentIndex(Row(screen, "2024 Q1 Mar")));
    std::string shownID;
    // Edit returns only when the dialog has ended, so the closure below has to close it from
    // inside.
    testing::RunInsideForm([&] {
        screen.Edit([&](gui::Dialog& dialog) {
            // Queued on the dialog's own message loop, so the text is read and Cancel called once
            // the dialog is handling messages.
            dialog.Synchronize([&] {
                const std::vector<gui::LineEdit*> edits = gui::testing::All<gui::LineEdit>(dialog);
                if (!edits.empty()) shownID = edits.front()->Text();
                dialog.Cancel();
            });
        });
    });
    EXPECT_EQ(shownID, "2024 Q1 Mar");
    // Cancelling must raise no question or message.
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{});
}

// A period made with the folder tree's command (its dialog's OK) while the Periods tab shows is
// listed there at once; it was listed only once the books had been made current again.
TEST_F(BooksScreenTest, APeriodMadeOutsideTheTabIsListedAtOnce) {
    // The year the dialog offers first.
    const std::string years = std::exchange(BooksConfig().PeriodYears, "2023 2024");
    // Puts the years back even when an ASSERT leaves the test early.
    const data::ScopeExit restore([&years] { BooksConfig().PeriodYears = years; });
    PeriodsScreen& screen = BuildPeriods();
    const int before = screen.Table().RowCount();
    int shown = -1;  // rows the view lists once the dialog ended
    testing::RunInsideForm([&screen, &shown] {
        // Presses OK in the window titled "Period" when it opens. Without it the call below would
        // wait for a user.
        testing::WindowDriver driver(
            {{"Period", [](HWND dialog) { testing::Press(dialog, IDOK); }}});
        // Called directly and not through the screen's Insert, which would reset the rows itself.
        // The new row can thus only come from the table following the books.
        NewPeriodOfCurrentBooks(InstalledBooksServices());
        EXPECT_EQ(driver.Missed(), 0);
        // Read inside the form, straight after the dialog ended, so a listing that came later
        // would not count.
        if (gui::TableView* view = screen.TableView()) shown = view->ItemCount();
    });
    // "2023" is the first year in the setting, so OK without typing makes that period. The table
    // then goes from 5 rows to 6.
    ASSERT_NE(books_->PeriodByID("2023"), nullptr) << ::testing::PrintToString(asker_->Asked());
    EXPECT_EQ(screen.Table().RowCount(), before + 1);
    EXPECT_GE(Row(screen, "2023"), 0);
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{});
}

// A booking made on the bookings pane shows at once on the Periods tab: its month's count and the
// history of the month's balance follow. Both stayed empty until a restart and a rebuild.
TEST_F(BooksScreenTest, ABookingMadeOnThePaneShowsInTheCountAndTheHistoryAtOnce) {
    PeriodsScreen& screen = BuildPeriods();
    const int jan = Row(screen, "2024 Q1 Jan");
    ASSERT_TRUE(screen.TableView()->SetCurrentIndex(jan));
    screen.PickHistory(HVM_SinglePeriod);
    gui::TableView* history = screen.HistoryView();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->ItemCount(), 0);
    // Reads the cell anew on each call. The value is text with padding, hence the trim before
    // comparing.
    const auto count = [&screen, jan] {
        const data::Value value = screen.Table().Value(jan, static_cast<int>(PeriodColumn::Count));
        return std::string(data::TrimSpace(*value.If<std::string>()));
    };
    EXPECT_EQ(count(), "0");

    // A second model on the same registry, unknown to the screen. What the screen shows afterwards
    // must have come through its subscriptions.
    BookingTableModel bookings(AccountRegistry());  // the pane's model, on the month
    bookings.SetPeriodID("2024 Q1 Jan");
    bookings.ResetRows();
    // Takes the place of the booking dialog: it fills in the booking and returns true, as if the
    // user had confirmed.
    BookingsEditor pane(bookings, [](Booking& booking) -> data::Result<bool> {
        booking.ID = "VK";
        booking.Money = 242;
        return true;
    });
    pane.Insert("");
    // Nothing was refreshed by hand between the insert and this check.
    EXPECT_EQ(count(), "1");
    // 400, 411, 451 and 700 of the type's two transfers.
    EXPECT_EQ(history->ItemCount(), 4);
    screen.PickHistory(HVM_Off);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{});
}

TEST_F(BooksScreenTest, ThePostTreeShowsTheChartsCategories) {
    BooksRegistry none(InstalledBooksAsker());  // no books current: the built-in chart
    auto screen = PostTreeScreen::BuildInto(MakeDialog("Post tree"), none, {});
    ASSERT_TRUE(screen) << screen.error().Text();
    EXPECT_GT((*screen)->Model().RootCount(), 3);
    (*screen)->Goto("400");
    // An ASSERT, because the next line dereferences the item. The text starts with the account
    // number and a "#", so four characters are enough to tell 400 from a longer number.
    ASSERT_NE((*screen)->View()->CurrentItem(), nullptr);
    EXPECT_EQ((*screen)->View()->CurrentItem()->Text().substr(0, 4), "400#");
    Show();
}

}  // namespace
}  // namespace kestrel
