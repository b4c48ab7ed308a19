// The balance and bank-account tables over real windows, fed as the program feeds them: the Shop
// books current, the bookings table listing a period, each balance it makes shown in a balance
// model that both tables follow.

#include "kestrel/books/BalanceScreens.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/containers/splitter.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "kestrel/books/BookingsTable.h"
#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/books/core/YearOfBookings_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;

// Fills the navigation link that the bookings table asks for. Its calls do nothing, so a key press
// in a test changes no folder or tab.
class StillNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view) override {}
    void GotoDirExpanded(std::string_view) override {}
    void GotoFile(std::string_view) override {}
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override {}
};

// Puts the bookings, balance and bank tables side by side in one dialog. A listing or selection in
// the bookings table makes a balance, the showBalance link passes it to balances_, and both
// screens follow that model. The tests therefore act on the bookings and read the result from the
// other two tables.
class BalanceScreensTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The registry is shared by the whole process, so accounts left by an earlier test are
        // dropped before the Shop books are made.
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        model_ = std::make_unique<BookingTableModel>(AccountRegistry());
        bookings_ = std::make_unique<BookingsTable>(
            *model_,
            [](Booking& booking) -> data::Result<bool> {
                // Takes the place of the booking dialog: a new booking becomes a sale of 121 to
                // DELTA, and true accepts it without a window opening. The amounts expected after
                // an insert follow from this 121.
                booking.ID = "VK";
                booking.Title = "Verkoop";
                booking.ContactID = "DELTA";
                booking.Money = 121;
                return true;
            },
            BookingsPaneLinks{.navigation = navigation_,
                              .settings = kestrelSettings(),
                              .currentFile = [] { return std::string(); },
                              .folderTreeFocused = [] { return false; },
                              .showBalance =
                                  [this](const Balance& balance, const std::string& id,
                                         const std::shared_ptr<Account>& books) {
                                      // One call feeds both tables, since the bank screen is built
                                      // over balances_.Banks().
                                      balances_.Show(balance, id, books);
                                  }});
        // The dialog is created with three empty panes first, because the tables are built into
        // composites that exist once Create has filled their slots.
        auto made = decl::Dialog{.Window = {.Name = "MoneyViews"},
                                 .Layout = decl::HBox{},
                                 .Children = {decl::Composite{.Window = {.Name = "Bookings"},
                                                              .Layout = decl::VBox{},
                                                              .AssignTo = &bookingsPlace_},
                                              decl::Composite{.Window = {.Name = "Balance"},
                                                              .Place = {.StretchFactor = 2},
                                                              .Layout = decl::VBox{},
                                                              .AssignTo = &balancePlace_},
                                              decl::Composite{.Window = {.Name = "Bank"},
                                                              .Place = {.StretchFactor = 2},
                                                              .Layout = decl::VBox{},
                                                              .AssignTo = &bankPlace_}},
                                 .AssignTo = &dialog_}
                        .Create(nullptr);
        // A failed assertion returns from SetUp at once, so the lines below may use the dialog and
        // its panes.
        ASSERT_TRUE(made) << made.error().Text();
        owned_ = std::move(*made);
        ASSERT_TRUE(decl::BuildInto(*bookingsPlace_, {bookings_->Description()}));
        auto balance = BalanceScreen::BuildInto(Windows(), *balancePlace_, balances_);
        ASSERT_TRUE(balance) << balance.error().Text();
        balance_ = *balance;
        auto bank = BankScreen::BuildInto(Windows(), *bankPlace_, balances_.Banks());
        ASSERT_TRUE(bank) << bank.error().Text();
        bank_ = *bank;
        // The size is given for 96 DPI and scaled to the window's own, so the panes keep their
        // proportions on a scaled display: 1200 becomes 1800 at 144 DPI.
        ASSERT_TRUE(
            owned_->SetClientSizePixels({owned_->IntFrom96DPI(1200), owned_->IntFrom96DPI(300)}));
        owned_->Show();
        gui::testing::PumpMessagesFor(50);
    }
    // Takes things down in the reverse of their use: the dialog with its views, then the bookings
    // table, then the model that table refers to. The check on owned_ covers a SetUp that stopped
    // before the dialog was made.
    void TearDown() override {
        if (owned_) owned_->Dispose();
        owned_.reset();
        bookings_.reset();
        model_.reset();
        // Leaves no current books before the registry is cleared.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        // The setting outlives the fixture, so a test that turned totals on must not pass them to
        // the next.
        BooksConfig().ShowBalanceTotals = false;
        GuiTest::TearDown();
    }
    // Lists a period of the fixture's books. The period is set before the books are reloaded, and
    // the sort by date puts the earliest booking in row 0, which lets a test select a booking by
    // its row. The pump then lets the views handle what was posted to them.
    void List(std::string period) {
        model_->SetPeriodID(std::move(period));
        ReloadAccount(AccountRegistry(), books_);
        model_->Sort(BookingColumn::Date, data::SortAscending);
        gui::testing::PumpMessagesFor(20);
    }
    // Reads the model behind the view, not the painted text. A value that holds no string gives
    // "", and so does a row outside the table, so tests check the row count or the row first.
    static std::string Cell(gui::TableView& view, int row, int column) {
        const data::Value value = view.TableModel()->Value(row, column);
        const std::string* text = value.If<std::string>();
        return text ? *text : std::string();
    }
    // Asks the view's model for the cell's colours without painting. The cast works because the
    // model is also the styler; a model that is not would throw std::bad_cast and fail the test.
    static gui::CellStyle Style(gui::TableView& view, int row, int column) {
        gui::CellStyle style;
        style.prepare(row, column, {}, nullptr);
        dynamic_cast<gui::CellStyler&>(*view.TableModel()).StyleCell(style);
        return style;
    }
    // Gives the entries' texts in menu order. A separator has an empty text, so the bank menu
    // reads "Filter", "", "Help".
    static std::vector<std::string> MenuOf(gui::TableView& view) {
        std::vector<std::string> texts;
        gui::ActionList* actions = view.ContextMenu()->Actions();
        for (int i = 0; i < actions->Len(); ++i)
            texts.push_back(actions->At(i)->Text());
        return texts;
    }
    // Finds a row by the ID in column 0, so that tests need not know where accounts and totals are
    // placed. The first match wins; -1 means that no row has the ID, and callers check for it
    // before reading cells.
    int BalanceRowOf(std::string_view id) const {
        gui::TableView& view = *balance_->View();
        for (int row = 0; row < view.ItemCount(); ++row) {
            if (Cell(view, row, 0) == id) return row;
        }
        return -1;
    }

    WindowServices Windows() const { return {kestrelSettings(), *asker_}; }

    // Gives a fixed day in place of the real one, so results do not depend on when the tests run.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    // Declared before scoped_, which is initialised from it; members are initialised in the order
    // they are declared.
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped_{asker_};
    StillNavigation navigation_;
    std::shared_ptr<Account> books_;
    // Held by value and declared before owned_, so it outlives the dialog: both view models keep
    // references into it.
    BalanceTableModel balances_;
    std::unique_ptr<BookingTableModel> model_;
    std::unique_ptr<BookingsTable> bookings_;
    gui::Dialog* dialog_ = nullptr;
    gui::Composite *bookingsPlace_ = nullptr, *balancePlace_ = nullptr, *bankPlace_ = nullptr;
    std::unique_ptr<gui::Dialog> owned_;
    // Borrowed pointers: the panes own the two screens, so these are for use while the dialog
    // lives.
    BalanceScreen* balance_ = nullptr;
    BankScreen* bank_ = nullptr;
};

TEST_F(BalanceScreensTest, BothTablesShowTheirColumnsAndMenus) {
    // What one table should look like. Empty `widths` means that the widths are not compared, as
    // for the bank table.
    struct Want {
        gui::TableView* view;
        const char* name;
        std::vector<std::string> titles;
        std::vector<int> widths;
        std::vector<std::string> menu;
    };
    const Want wants[] = {
        {balance_->View(),
         "BalanceTableView",
         {"ID", "Debit (+)", "Credit (-)", "Start", "Diff", "End", "Title"},
         {40, 80, 80, 80, 80, 80, 400},
         {"No actions"}},
        {bank_->View(),
         "BankTableView",
         {"BankID", "Bank", "Number", "Money", "ContactID", "Contact"},
         {},
         {"Filter", "", "Help"}},
    };
    // The trace adds the table's name to a failure, which would otherwise not tell which of the
    // two was being checked.
    for (const Want& want : wants) {
        SCOPED_TRACE(want.name);
        ASSERT_NE(want.view, nullptr);
        EXPECT_EQ(want.view->Name(), want.name);
        // Fatal on purpose: the loop below indexes `titles` by the view's column count, so the two
        // must agree first.
        ASSERT_EQ(want.view->Columns().Len(), static_cast<int>(want.titles.size()));
        for (int i = 0; i < want.view->Columns().Len(); ++i) {
            EXPECT_EQ(want.view->Columns().At(i).Title(), want.titles[i]);
            if (!want.widths.empty()) {
                EXPECT_EQ(want.view->Columns().At(i).Width(), want.widths[i]);
            }
        }
        EXPECT_TRUE(want.view->ColumnsOrderable());
        EXPECT_TRUE(want.view->LastColumnStretched());
        EXPECT_EQ(MenuOf(*want.view), want.menu);
    }
}

TEST_F(BalanceScreensTest, AnInsertedSaleShowsItsBalanceWithTotalsInColour) {
    // Set before the listing and the insert, so that the balance made from the sale has total rows
    // such as "4".
    BooksConfig().ShowBalanceTotals = true;
    List("2024 Q1 Jan");
    // January starts without balance rows, so the rows found later come from the inserted sale.
    EXPECT_EQ(balance_->View()->ItemCount(), 0);
    ::SendMessageW(bookings_->View()->Handle(), WM_KEYUP, VK_INSERT, 0);
    gui::testing::PumpMessagesFor(20);
    gui::TableView& view = *balance_->View();
    // Ten rows hold the posted accounts and their totals; the five checked below are found by ID
    // and not by position.
    ASSERT_EQ(view.ItemCount(), 10);
    const gui::Color blue = gui::RGB(0, 0, 200), red = gui::RGB(200, 0, 0);
    // The end amounts of the sale of 121: 25.41 is 21 percent of it, posted to 411 and, negated,
    // to 451. Amounts above zero are blue and those below zero red. Row "4" adds up 400, 411 and
    // 451: 121.00 + 25.41 - 25.41 = 121.00.
    const struct {
        const char* id;
        const char* end;
        gui::Color colour;
    } ends[] = {{"400", "121.00", blue},
                {"411", "25.41", blue},
                {"451", "-25.41", red},
                {"700", "-121.00", red},
                {"4", "121.00", blue}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.id);
        const int row = BalanceRowOf(end.id);
        // BalanceRowOf gives -1 for a missing account, which must not go on to be read as a row.
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(view, row, 5), end.end);
        EXPECT_EQ(Style(view, row, 5).TextColor, end.colour);
    }
    // The total keeps debit and credit apart: 121.00 + 25.41 = 146.41 in debit and -25.41 in
    // credit, which together make the end of 121.00 checked above.
    const int classTotal = BalanceRowOf("4");
    EXPECT_EQ(Cell(view, classTotal, 1), "146.41");
    EXPECT_EQ(Cell(view, classTotal, 2), "-25.41");
    // A total row stands out by white text on grey, checked here on its Title cell.
    EXPECT_EQ(Style(view, classTotal, 6).BackgroundColor, gui::RGB(128, 128, 128));
    EXPECT_EQ(Style(view, classTotal, 6).TextColor, gui::RGB(255, 255, 255));
}

TEST_F(BalanceScreensTest, TheBankPageFollowsTheCurrentBooking) {
    List("2024 Q1 Mar");
    gui::TableView& bank = *bank_->View();
    // The listing alone has already filled the bank page, before the test selects a booking. The
    // fatal check protects the reads of row 0 below.
    ASSERT_EQ(bank.ItemCount(), 1);
    EXPECT_EQ(Cell(bank, 0, 0), "550");
    EXPECT_EQ(Cell(bank, 0, 2), kDeltaBank);
    EXPECT_EQ(Cell(bank, 0, 3), "1,500.00");
    EXPECT_EQ(Style(bank, 0, 3).TextColor, gui::RGB(0, 0, 200));
    EXPECT_EQ(Cell(bank, 0, 4), "DELTA");
    // The sale selected: the running balance before the payment.
    ASSERT_TRUE(bookings_->View()->SetCurrentIndex(0));
    gui::testing::PumpMessagesFor(20);
    // The ID joins period, date, booking ID and contact, so it proves that the balance shown
    // belongs to the selected sale, and that 0.00 is not just an empty table's value.
    EXPECT_EQ(balances_.BalanceID(), "2024 Q1 Mar 2024-03-21 VK DELTA");
    EXPECT_EQ(Cell(bank, 0, 3), "0.00");
    // Out of the books: both tables empty.
    ReloadAccount(AccountRegistry(), nullptr);
    gui::testing::PumpMessagesFor(20);
    EXPECT_EQ(bank.ItemCount(), 0);
    EXPECT_EQ(balance_->View()->ItemCount(), 0);
}

// The median of the runs, in milliseconds.
double BalanceBenchMedian(std::vector<double> runs) {
    // Sorts its own copy, so the caller's runs keep their order. It needs at least one run; 11
    // runs give index 5, the sixth smallest, and an even count gives the upper of the two middle
    // ones.
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Benchmark, run by hand: over a year of 50,000 bookings, the folder moved into a month (about
// 4,200 bookings) until the bookings and the balance have painted, months alternating; then a
// header sort of the year's bookings until the table has painted, orders alternating. Prints the
// medians of 11 runs; the native figures of the same functions come from the books core's bench.
TEST_F(BalanceScreensTest, DISABLED_BenchFolderIntoMonthAndYearSortedByHeader) {
    std::vector<std::string> periodIDs;
    // Replaces the Shop books made by SetUp. The indexes are rebuilt before List makes these books
    // current.
    books_ = year_of_bookings::MakeYearOfBookings("C:\\Data\\Shop", periodIDs);
    books_->RebuildIndexes();
    List("2024 Q1 Jan");
    gui::TableView& bookings = *bookings_->View();
    gui::TableView& balance = *balance_->View();
    const auto painted = [&] {
        ::UpdateWindow(bookings.Handle());
        ::UpdateWindow(balance.Handle());
    };
    using Clock = std::chrono::steady_clock;
    // Takes the start by value, so one start can be read twice: first when the models are done and
    // again when the windows have painted.
    const auto milliseconds = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The same models with no view: what the core costs here.
    std::vector<double> bare;
    {
        // This model, editor and balance live in their own block, so they are gone before the runs
        // with views are timed and add nothing to them.
        BookingTableModel model(AccountRegistry());
        BookingsEditor editor(model, nullptr);
        BalanceTableModel balances;
        // The subscription must stay in a variable for the whole loop: the editor reports balances
        // for as long as it lives.
        const data::Subscription shown = editor.SubscribeBalance(
            [&](const Balance& made) { balances.Show(made, editor.ShownBalanceID(), books_); });
        for (int run = 0; run < 11; ++run) {
            const auto start = Clock::now();
            // Even runs take month 4 and odd runs month 5, so no run asks for the period that is
            // already listed.
            model.SetPeriod(year_of_bookings::MonthID(run % 2 == 0 ? 4 : 5));
            bare.push_back(milliseconds(start));
        }
    }
    // Each run's time until the models told the views, and until the views painted.
    std::vector<double> month, monthPainted, sorted, sortedPainted;
    int listed = 0;
    for (int run = 0; run < 11; ++run) {
        const auto start = Clock::now();
        model_->SetPeriod(year_of_bookings::MonthID(run % 2 == 0 ? 4 : 5));
        month.push_back(milliseconds(start));
        // UpdateWindow has a window paint its pending area at once instead of waiting for the
        // message loop, so the second reading includes the painting. Both readings count from the
        // same start.
        painted();
        monthPainted.push_back(milliseconds(start));
        // Keeps the count of the last run; run 10 is even, so the number printed is that of month
        // 4.
        listed = bookings.ItemCount();
    }
    model_->SetPeriod("2024");
    const int year = bookings.ItemCount();
    for (int run = 0; run < 11; ++run) {
        const auto start = Clock::now();
        // Starts descending and then alternates, so each run has to reorder the rows that the run
        // before left.
        model_->Sort(BookingColumn::Contact,
                     run % 2 == 0 ? data::SortDescending : data::SortAscending);
        sorted.push_back(milliseconds(start));
        painted();
        sortedPainted.push_back(milliseconds(start));
    }
    std::printf(
        "folder into a month of %d bookings: models alone %.1f ms, models with their "
        "views %.1f ms, until painted %.1f ms\n",
        listed, BalanceBenchMedian(bare), BalanceBenchMedian(month),
        BalanceBenchMedian(monthPainted));
    std::printf("header sort of %d bookings by contact: model %.1f ms, until painted %.1f ms\n",
                year, BalanceBenchMedian(sorted), BalanceBenchMedian(sortedPainted));
    // Confirms that the sort was timed over the whole year's bookings and not over a partial
    // listing.
    EXPECT_EQ(year, year_of_bookings::kBookings);
}

TEST_F(BalanceScreensTest, BalanceAndBankShot) {
    // Run shows a window and waits for it, so an ordinary test run skips this.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    BooksConfig().ShowBalanceTotals = true;
    List("2024 Q1 Mar");
    // Arranged before Run, which does not return until the dialog closes.
    gui::testing::CloseAfterShowSeconds(*owned_);
    owned_->Run();
}

}  // namespace
}  // namespace kestrel
