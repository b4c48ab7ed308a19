// The Bills tab's debit table over real windows, fed as the program feeds it: the Shop books
// current, the folder's period handed over while the tab shows, the bookings table's current
// booking, the real bill dialog and scripted answers to the questions.

#include "kestrel/books/BillsScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/BillDialog.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;

// Lets the screen run without the program's shell: the calls do nothing, except that GotoFile
// keeps its path so a test can see which document was to be shown.
class BillsNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view) override {}
    void GotoDirExpanded(std::string_view) override {}
    void GotoFile(std::string_view path) override { files.emplace_back(path); }
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override {}
    std::vector<std::string> files;
};

// Holds everything the screen borrows: the folder, the navigation, the answers and the books. The
// services' lambdas read the members at the time of the call, so a test steers the screen by
// assigning folderPeriod_, showing_ or booking_.
class BillsScreenTest : public gui::testing::GuiTest {
  protected:
    // The books are made current before the screen is built on the registry. The host dialog is
    // created next because it fills place_, the container the screen is built into.
    void SetUp() override {
        GuiTest::SetUp();
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        sale_ = books_->Bookings[0].get();
        paid_ = books_->Bookings[1].get();
        ReloadAccount(AccountRegistry(), books_);
        auto made = decl::Dialog{.Window = {.Name = "BillsHost"},
                                 .Layout = decl::VBox{},
                                 .Children = {decl::Composite{.Window = {.Name = "Debit"},
                                                              .Place = {.StretchFactor = 1},
                                                              .Layout = decl::VBox{},
                                                              .AssignTo = &place_}}}
                        .Create(nullptr);
        ASSERT_TRUE(made) << made.error().Text();
        owned_ = std::move(*made);
        auto screen = BillsScreen::BuildInto(
            *place_, true,
            {.books = AccountRegistry(),
             .navigation = navigation_,
             .windows = {kestrelSettings(), *asker_},
             .folder = folder_,
             .folderPeriod = [this] { return folderPeriod_; },
             .showingBills = [this] { return showing_; },
             .currentBooking = [this] { return booking_; },
             .billDialog =
                 [this](Bill& bill) {
                     // The real dialog runs here with the test's steps handed to its start
                     // callback. They read inDialog when they run, so each test, or each pass of a
                     // loop, can set its own.
                     return RunBillDialog(
                         InstalledBooksServices(), bill, [this](gui::Dialog& shown) {
                             shown.Synchronize([this, &shown] {
                                 if (inDialog) inDialog(shown);
                                 // Closes a dialog that the steps left open, for instance when
                                 // inDialog is empty or a failed ASSERT returned from it early.
                                 // Without this the modal run would wait for a user.
                                 if (::IsWindowVisible(shown.Handle()) && shown.Result() == 0)
                                     shown.Cancel();
                             });
                         });
                 }});
        ASSERT_TRUE(screen) << screen.error().Text();
        screen_ = *screen;
        ASSERT_TRUE(
            owned_->SetClientSizePixels({owned_->IntFrom96DPI(1100), owned_->IntFrom96DPI(300)}));
        owned_->Show();
        gui::testing::PumpMessagesFor(50);
    }
    // The window goes first, while the books, the folder and the callbacks' members still exist.
    // After that the registry gives up the current books and is cleared.
    void TearDown() override {
        if (owned_) owned_->Dispose();
        owned_.reset();
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }
    // The folder of a period becomes current, as the program's reactions tell it.
    void EnterFolder(std::string folder, std::optional<std::string> period) {
        // Set before the folder changes, because the screen asks for the period from within the
        // change notice and would otherwise list the previous folder's.
        folderPeriod_ = std::move(period);
        (void)folder_.Set(std::move(folder));
    }
    gui::TableView& View() { return *screen_->View(); }
    // A value that is not a string comes back as an empty text, which differs from the \"-\" the
    // table shows for something a bill lacks.
    std::string Cell(int row, int column) {
        const data::Value value = View().TableModel()->Value(row, column);
        const std::string* text = value.If<std::string>();
        return text ? *text : std::string();
    }
    // The cells in the order of the model's columns, so a whole row can be compared at once.
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kBillColumns; ++column)
            cells.push_back(Cell(row, column));
        return cells;
    }
    // Puts the bill straight into the Debit list, past the table. The tests therefore add their
    // bills before EnterFolder, which makes the table list the period. The returned pointer stays
    // good while the list grows, since the list holds the bills by unique_ptr.
    Bill* AddBill(Booking* invoice, Booking* payment) {
        books_->Debit.push_back(std::make_unique<Bill>(books_->NewBill(invoice, payment)));
        return books_->Debit.back().get();
    }
    // A sale to DELTA booked in March's period on the given day.
    Booking* AddSale(const char* title, double money, int month, int day) {
        // The period is March whatever day is given, so a sale dated in June still belongs to
        // March's period. The books own the booking.
        return books_->AddBooking(Booking{.ID = "VK",
                                          .Title = title,
                                          .ContactID = "DELTA",
                                          .Money = money,
                                          .PeriodID = "2024 Q1 Mar",
                                          .Date = ShopDay(month, day)});
    }
    // The calls that open the bill dialog go through here; DeleteBill, or an insert that is
    // refused, asks through the scripted asker and is called directly.
    void InsideForm(const std::function<void()>& work) { testing::RunInsideForm(work); }

    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    // Built from asker_ and therefore declared after it; members are destroyed in reverse order,
    // so it also goes first.
    ScopedAsker scoped_{asker_};
    BillsNavigation navigation_;
    Current<std::string> folder_;
    std::optional<std::string> folderPeriod_;
    bool showing_ = true;
    Booking* booking_ = nullptr;
    std::function<void(gui::Dialog&)> inDialog;
    std::shared_ptr<Account> books_;
    // Borrowed from books_: the first booking serves as invoice, the second as payment.
    Booking *sale_ = nullptr, *paid_ = nullptr;
    gui::Composite* place_ = nullptr;
    std::unique_ptr<gui::Dialog> owned_;
    BillsScreen* screen_ = nullptr;
};

// Columns are compared in the order of their numbers, which the other tests rely on when they read
// a cell by index. The separators appear among the actions as entries with an empty text.
TEST_F(BillsScreenTest, ColumnsAndMenuOfTheTable) {
    gui::TableView& view = View();
    EXPECT_EQ(view.Name(), "Bills");
    std::vector<std::string> titles;
    for (int k = 0; k < view.Columns().Len(); ++k)
        titles.push_back(view.Columns().At(k).Title());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Period", "Contact", "Money", "Bill Date", "Due Date",
                                        "Done Date", "Invoice Booking", "Invoice Document",
                                        "Payment Booking", "Payment Document"}));
    std::vector<std::string> menu;
    gui::ActionList* actions = view.ContextMenu()->Actions();
    for (int i = 0; i < actions->Len(); ++i)
        menu.push_back(actions->At(i)->Text());
    EXPECT_EQ(menu, (std::vector<std::string>{"Edit", "Insert", "Delete", "", "Invoice booking",
                                              "Invoice document", "Payment booking",
                                              "Payment document", "", "Help"}));
}

// Insert on the sale of 21 March: the bill dialog opens on its day, due two weeks later; OK lists
// the bill last and current; Delete names it.
TEST_F(BillsScreenTest, InsertBillsTheSaleOnItsDayAndDeleteNamesTheBill) {
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Mar", "2024 Q1 Mar");
    EXPECT_EQ(View().ItemCount(), 0);
    // InsertBill takes its booking from here by way of the currentBooking callback.
    booking_ = sale_;
    std::vector<std::string> shownDates;
    bool noneDone = false;
    inDialog = [&](gui::Dialog& shown) {
        const std::vector<gui::DateEdit*> dates = gui::testing::All<gui::DateEdit>(shown);
        ASSERT_EQ(dates.size(), 3u);
        // The picker texts are copied out while the dialog exists and checked after the run, when
        // its windows are gone.
        shownDates = {testing::WindowText(dates[0]->Handle()),
                      testing::WindowText(dates[1]->Handle())};
        noneDone = dates[2]->Date().IsZero();
        gui::testing::ClickButton(shown, "OK");
    };
    InsideForm([this] { screen_->InsertBill(); });
    EXPECT_EQ(shownDates, (std::vector<std::string>{"Thu 2024-03-21", "Thu 2024-04-04"}));
    EXPECT_TRUE(noneDone);
    ASSERT_EQ(View().ItemCount(), 1);
    // The sale's title stands in the invoice column. The dashes are the missing done date, the
    // invoice without a document, and the payment that does not exist with its document.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"2024 Q1 Mar", "DELTA", "121.00", "2024-03-21",
                                                "2024-04-04", "-", "Verkoop", "-", "-", "-"}));
    // The new bill being current matters for the second half: DeleteBill acts on the view's
    // current row.
    EXPECT_EQ(View().CurrentIndex(), 0);
    ASSERT_EQ(books_->Debit.size(), 1u);
    EXPECT_EQ(books_->Debit[0]->invoice, sale_);
    EXPECT_TRUE(books_->IsChanged());
    // Delete asks, naming the bill; No keeps it, Yes removes it.
    asker_->Push(false);
    screen_->DeleteBill();
    // The question is made of the bill's period, contact and amount, followed by the ID and title
    // of its invoice. The answer has to be pushed before the call that asks.
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: Delete this bill: 2024 Q1 Mar DELTA 121.00 VK Verkoop");
    EXPECT_EQ(View().ItemCount(), 1);
    asker_->Push(true);
    screen_->DeleteBill();
    EXPECT_EQ(View().ItemCount(), 0);
    EXPECT_TRUE(books_->Debit.empty());
}

// Edit runs the bill dialog on a copy of the row's bill: Cancel leaves the bill as it was, OK
// stores the dates and shows them in the row.
TEST_F(BillsScreenTest, EditStoresTheDatesOnlyOnOk) {
    Bill* bill = AddBill(sale_, nullptr);
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Mar", "2024 Q1 Mar");
    ASSERT_TRUE(View().SetCurrentIndex(0));
    const data::Time due = data::Time::Date(2024, 4, 30);
    // Both passes enter the same due date, 30 April. The row still has to read 4 April after
    // Cancel, and OK then stores the change.
    for (const char* button : {"Cancel", "OK"}) {
        inDialog = [&](gui::Dialog& shown) {
            const std::vector<gui::DateEdit*> dates = gui::testing::All<gui::DateEdit>(shown);
            ASSERT_EQ(dates.size(), 3u);
            ASSERT_TRUE(dates[1]->SetDate(due));
            gui::testing::ClickButton(shown, button);
        };
        InsideForm([this] { screen_->EditBill(); });
        // Checked within the loop, because after the OK pass a date leaked by Cancel could no
        // longer be told apart.
        if (std::string_view(button) == "Cancel") {
            EXPECT_EQ(Cell(0, 4), "2024-04-04");
        }
    }
    // The pointer taken before the edit still sees the new date, so OK wrote into the existing
    // bill, which also kept its invoice.
    EXPECT_EQ(bill->Due, due);
    EXPECT_EQ(Cell(0, 4), "2024-04-30");
    EXPECT_EQ(bill->invoice, sale_);
}

// The table lists the folder's period while the tab shows, else when the tab is opened; a locked
// period refuses changes with its note.
TEST_F(BillsScreenTest, TheFoldersPeriodIsListedWhileTheTabShowsAndLockedOnesRefuse) {
    // The done date is what keeps this bill out of February; the tab is then hidden to show that a
    // folder change alone leaves the March listing in place.
    AddBill(sale_, nullptr)->Done = ShopDay(3, 30);
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Mar", "2024 Q1 Mar");
    EXPECT_EQ(View().ItemCount(), 1);
    showing_ = false;
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Feb", "2024 Q1 Feb");
    EXPECT_EQ(screen_->Table().PeriodID(), "2024 Q1 Mar");
    EXPECT_EQ(View().ItemCount(), 1);
    showing_ = true;
    // Setting showing_ raises no notice, so the test calls BillsShown as the opening of the tab
    // would; that call fetches the period missed meanwhile.
    screen_->BillsShown();
    EXPECT_EQ(screen_->Table().PeriodID(), "2024 Q1 Feb");
    // The bill is done in March: not listed in February.
    EXPECT_EQ(View().ItemCount(), 0);
    booking_ = sale_;
    // The refusal comes before any bill dialog, so the call needs no form around it. The one bill
    // counted below is the one added at the start.
    screen_->InsertBill();
    EXPECT_EQ(asker_->Asked().back(), "Note: Period [2024 Q1 Feb] is locked");
    EXPECT_TRUE(books_->Debit.size() == 1u);
    // A folder of no period leaves the period as it was.
    EnterFolder("C:\\Data\\Shop", std::nullopt);
    // The folder change was noticed, as the tab shows, but its empty period made ListFolderPeriod
    // do nothing.
    EXPECT_EQ(screen_->Table().PeriodID(), "2024 Q1 Feb");
}

// Regression: bills without invoice booking each said they came first; sorted by a header they
// now come first as equals, in both orders.
TEST_F(BillsScreenTest, BillsWithoutInvoiceSortFirstByEveryHeader) {
    // A negative amount and an earlier day than the sale's, so that the two bills with an invoice
    // differ in more than their title.
    Booking* other = AddSale("Another sale", -5, 3, 5);
    AddBill(sale_, nullptr);
    // Of the two bills without invoice one has a payment and one has nothing at all, so they are
    // equal in the invoice but not in every column.
    AddBill(nullptr, paid_);
    AddBill(other, paid_);
    AddBill(nullptr, nullptr);
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Mar", "2024 Q1 Mar");
    ASSERT_EQ(View().ItemCount(), 4);
    // The view's model offers sorting through this interface; the cast fails with null if it does
    // not, and the assertion stops the test there.
    auto* sorter = dynamic_cast<gui::Sorter*>(View().TableModel().get());
    ASSERT_NE(sorter, nullptr);
    // Ten columns in two orders make twenty sorts, and after each the first two rows must be the
    // bills without invoice. The trace names the column and order of a failing one.
    for (int column = 0; column < kBillColumns; ++column) {
        for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
            SCOPED_TRACE(std::to_string(column) + (order ? " descending" : " ascending"));
            ASSERT_TRUE(sorter->Sort(column, order));
            EXPECT_EQ(sorter->SortedColumn(), column);
            EXPECT_EQ(Cell(0, 6), "-");
            EXPECT_EQ(Cell(1, 6), "-");
        }
    }
    // By amount the rest follow in ascending order: -5 in row 2, then 121 in row 3, after the two
    // rows without invoice.
    ASSERT_TRUE(sorter->Sort(2, data::SortAscending));
    EXPECT_EQ(Cell(2, 6), "Another sale");
    EXPECT_EQ(Cell(3, 6), "Verkoop");
}

TEST_F(BillsScreenTest, BillsShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // Given before the bills are listed, so the rows can take their look from the label when they
    // are first drawn.
    sale_->Label = "verkoop# factuur";
    AddBill(sale_, paid_);
    AddBill(nullptr, paid_);
    AddBill(AddSale("Verkoop juni", 60.5, 6, 10), nullptr);
    // With the usual 14 days a sale of 1 June would be due on 15 June, the very day the fixture's
    // clock shows; the later date puts it five days ahead.
    AddBill(AddSale("Verkoop mei", 30, 6, 1), nullptr)->Due = ShopDay(6, 20);
    AddBill(AddSale("Creditnota", -12, 3, 2), nullptr);
    EnterFolder("C:\\Data\\Shop\\2024\\Q1\\Mar", "2024 Q1 Mar");
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
