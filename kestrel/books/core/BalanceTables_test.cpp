/*
 * Runs the balance and bank tables on the Shop books, joined to a bookings model and editor. List
 * picks a period and reloads the books, the editor then publishes a balance, and the fixture's
 * subscription hands it to the table model with its ID and books. The tests compare cell texts and
 * colours after that, after a sale is entered, after a booking is made current and after the books
 * are left. One test passes a balance made by hand straight to Show.
 */
#include "kestrel/books/core/BalanceTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The Shop books listed by period as the bookings pane lists them, each balance the bookings'
// editor makes shown in a balance model, as the program joins them.
class BalanceTablesTest : public ::testing::Test {
  protected:
    BalanceTablesTest()
        : clock_([] { return ShopDay(6, 15); }),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          editor_(model_, [this](Booking& booking) { return EnterSale(booking); }) {
        // The ID and the books are asked for when a balance arrives, not when subscribing, so they
        // belong to that balance.
        shown_ = editor_.SubscribeBalance([this](const Balance& balance) {
            balances_.Show(balance, editor_.ShownBalanceID(), model_.Books());
        });
    }
    void SetUp() override {
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
    }
    // The registry and the settings outlive a test, so both are put back for the next one.
    // Reloading with null first takes the listed books away from the models.
    void TearDown() override {
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        BooksConfig().ShowBalanceTotals = false;
        BooksConfig().GrayBalanceTotals = false;
    }

    // The period is set before the reload, so that the reload lists that period. Sorting by date
    // ascending fixes which booking BookingAt(0) and BookingAt(1) give.
    void List(std::string period) {
        model_.SetPeriodID(std::move(period));
        ReloadAccount(AccountRegistry(), books_);
        model_.Sort(BookingColumn::Date, data::SortAscending);
    }
    // Takes the place of a user's input: the editor calls it to fill a booking. Money of 121 is
    // the amount that the January figures are worked out from.
    static data::Result<bool> EnterSale(Booking& booking) {
        booking.ID = "VK";
        booking.Title = "Verkoop";
        booking.ContactID = "DELTA";
        booking.Money = 121;
        return true;
    }
    // Gives -1 for an ID without a line, for which Text and Colours return empty results; a test
    // that needs the line should check the row first.
    int RowOf(std::string_view id) const {
        for (int row = 0; row < balances_.RowCount(); ++row) {
            if (balances_.Text(row, 0) == id) return row;
        }
        return -1;
    }
    std::vector<std::string> BalanceColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < balances_.RowCount(); ++row)
            texts.push_back(balances_.Text(row, column));
        return texts;
    }
    std::vector<std::string> BankColumn(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < balances_.Banks().RowCount(); ++row)
            texts.push_back(balances_.Banks().Text(row, column));
        return texts;
    }
    // The books' indexes are not brought up to date here, so a test calls RebuildIndexes once its
    // contacts are complete.
    void AddContact(std::string id, std::vector<std::string> banks) {
        auto contact = std::make_unique<Contact>();
        contact->ID = std::move(id);
        contact->Title = contact->ID + " Ltd";
        for (std::string& bank : banks)
            contact->Banks.push_back(Bank{.ID = bank, .Title = "Bank " + bank});
        books_->Contacts.push_back(std::move(contact));
    }

    data::ScopedClock clock_;
    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    BookingTableModel model_{AccountRegistry()};
    BookingsEditor editor_;
    BalanceTableModel balances_;
    // Declared after the model and editor that its callback uses, so it is destroyed before them.
    data::Subscription shown_;
    std::shared_ptr<Account> books_;
};

// An optional without a value, to compare with the text colour of a cell that keeps the table's
// own.
constexpr std::optional<std::uint32_t> kNoColour;

TEST_F(BalanceTablesTest, ASaleInJanuaryShowsItsPostsAndTotalsInTheirColours) {
    // Set before List, because the totals are added when a balance is made, not when it is shown.
    BooksConfig().ShowBalanceTotals = true;
    List("2024 Q1 Jan");
    int resets = 0;
    // Subscribed after List, so that only the reset caused by the insertion is counted.
    auto counted = balances_.SubscribeRowsReset([&] { ++resets; });
    editor_.Insert("");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(balances_.BalanceID(), "2024 Q1 Jan");
    // Byte order puts an ID before the longer ones it begins, so each total stands directly above
    // its own posts.
    EXPECT_EQ(BalanceColumn(0), (std::vector<std::string>{"4", "40", "400", "41", "411", "45",
                                                          "451", "7", "70", "700"}));
    const struct {
        const char* id;
        const char *debit, *credit, *start, *diff, *end;
        std::optional<std::uint32_t> endColour;
    } rows[] = {
        {"4", "146.41", "-25.41", "0.00", "121.00", "121.00", kBookingBlue},
        {"400", "121.00", "", "0.00", "121.00", "121.00", kBookingBlue},
        {"411", "25.41", "", "0.00", "25.41", "25.41", kBookingBlue},
        {"451", "", "-25.41", "0.00", "-25.41", "-25.41", kBookingRed},
        {"700", "", "-121.00", "0.00", "-121.00", "-121.00", kBookingRed},
    };
    for (const auto& want : rows) {
        SCOPED_TRACE(want.id);
        const int row = RowOf(want.id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(balances_.Text(row, 1), want.debit);
        EXPECT_EQ(balances_.Text(row, 2), want.credit);
        EXPECT_EQ(balances_.Text(row, 3), want.start);
        EXPECT_EQ(balances_.Text(row, 4), want.diff);
        EXPECT_EQ(balances_.Text(row, 5), want.end);
        EXPECT_EQ(balances_.Colours(row, 5).text, want.endColour);
        // Start is zero on these lines, so its text is shown but has no colour.
        EXPECT_EQ(balances_.Colours(row, 3), CellColours{});
        EXPECT_EQ(balances_.Colours(row, 0), CellColours{});
        EXPECT_EQ(balances_.Text(row, 6), books_->PostByID(want.id)->Title);
    }
    // Colours by the sign of each amount's own value.
    const int sales = RowOf("400");
    EXPECT_EQ(balances_.Colours(sales, 1).text, kBookingBlue);
    // Post 400 has no credit; zero gets no colour.
    EXPECT_EQ(balances_.Colours(sales, 2).text, kNoColour);
    EXPECT_EQ(balances_.Colours(RowOf("451"), 2).text, kBookingRed);
    EXPECT_EQ(balances_.Colours(RowOf("4"), 4).text, kBookingBlue);
    // A class total's title white on grey, another total's grey, a post's as the table's.
    EXPECT_EQ(balances_.Colours(RowOf("4"), 6),
              (CellColours{.text = kBalanceWhite, .background = kBalanceGray}));
    EXPECT_EQ(balances_.Colours(RowOf("40"), 6), CellColours{.text = kBalanceGray});
    EXPECT_EQ(balances_.Colours(sales, 6), CellColours{});
    // Outside the rows and columns: nothing.
    EXPECT_EQ(balances_.Text(-1, 0), "");
    // The row count itself is the first row past the end.
    EXPECT_EQ(balances_.Text(balances_.RowCount(), 0), "");
    EXPECT_EQ(balances_.Text(0, kBalanceColumns), "");
    EXPECT_EQ(balances_.Colours(balances_.RowCount(), 5), CellColours{});
}

TEST_F(BalanceTablesTest, GreyTotalsMakeATotalLineGreyAndAClassTotalYellow) {
    BooksConfig().ShowBalanceTotals = true;
    BooksConfig().GrayBalanceTotals = true;
    List("2024 Q1 Mar");
    const int classTotal = RowOf("4"), total = RowOf("40"), post = RowOf("400");
    ASSERT_GE(classTotal, 0);
    ASSERT_GE(total, 0);
    ASSERT_GE(post, 0);
    // Runs over the ID and title columns too, since the grey setting covers the whole line.
    for (int column = 0; column < kBalanceColumns; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(balances_.Colours(classTotal, column),
                  (CellColours{.text = kBalanceGray, .background = kBalanceYellow}));
        EXPECT_EQ(balances_.Colours(total, column), CellColours{.text = kBalanceGray});
    }
    // An ordinary post keeps its colours by sign.
    EXPECT_EQ(balances_.Colours(post, 5).text, kBookingBlue);
    // The line of post 400 is not marked as a total, so its title stays plain even with grey
    // totals on.
    EXPECT_EQ(balances_.Colours(post, 6), CellColours{});
}

TEST_F(BalanceTablesTest, DifferencesOfMovementsThatCancelOrAreNone) {
    List("2024 Q1 Mar");
    Balance balance;
    // Made by hand and shown without the editor, since these lines need exact movements. The first
    // one closes where it opened: 5 + 100 - 100 = 5.
    balance.Posts = {BalancePost{.ID = "550", .Debit = 100, .Credit = -100, .Start = 5, .End = 5},
                     BalancePost{.ID = "600", .Start = -7, .End = -7},
                     BalancePost{.ID = "999999", .Debit = 1, .End = 1}};
    balances_.Show(balance, "2024 Q1 Mar", books_);
    ASSERT_EQ(balances_.RowCount(), 3);
    // Movements on both sides that cancel: a zero difference.
    EXPECT_EQ(balances_.Text(0, 4), "0.00");
    // The sum is zero, so the cell has a text but no colour.
    EXPECT_EQ(balances_.Colours(0, 4), CellColours{});
    // No movements: no debit, credit or difference.
    EXPECT_EQ(balances_.Text(1, 1), "");
    EXPECT_EQ(balances_.Text(1, 2), "");
    EXPECT_EQ(balances_.Text(1, 4), "");
    // Start is written whatever its value, unlike Debit and Credit, which stay empty at zero.
    EXPECT_EQ(balances_.Text(1, 3), "-7.00");
    EXPECT_EQ(balances_.Colours(1, 3).text, kBookingRed);
    // A line of a post the chart lacks.
    EXPECT_EQ(balances_.Text(2, 6), "?");
}

TEST_F(BalanceTablesTest, TheCompanysAccountsHeadTheBankRowsAndFollowTheShownBalance) {
    // The company's ID sorts last; the others in the natural order, case ignored.
    books_->CompanyID = "ZETA";
    // Gives the contacts already in the books the company's ID, so that their account counts as
    // the company's own and must come first although ZETA sorts last.
    for (auto& contact : books_->Contacts)
        contact->ID = "ZETA";
    // In byte order shop10 would come before shop2; the natural order compares 10 and 2 as numbers
    // and puts SHOP2 first.
    AddContact("shop10", {"B10"});
    AddContact("SHOP2", {"B2a", "B2b"});
    // A contact without accounts gives no row, so Alpha is missing from the columns below.
    AddContact("Alpha", {});
    // The IDs and the list of contacts were changed directly, so the indexes have to be made again
    // before the books are listed.
    books_->RebuildIndexes();
    List("2024 Q1 Mar");
    EXPECT_EQ(BankColumn(0), (std::vector<std::string>{"550", "B2a", "B2b", "B10"}));
    EXPECT_EQ(BankColumn(4), (std::vector<std::string>{"ZETA", "SHOP2", "SHOP2", "shop10"}));
    EXPECT_EQ(BankColumn(5)[1], "SHOP2 Ltd");
    EXPECT_EQ(BankColumn(1)[0], "Current account");
    EXPECT_EQ(BankColumn(2)[0], kDeltaBank);
    // The listed bookings' balance: the account's post ends at 1,500.
    EXPECT_EQ(BankColumn(3)[0], "1,500.00");
    EXPECT_EQ(balances_.Banks().Colours(0, 3).text, kBookingBlue);
    EXPECT_EQ(balances_.Banks().Colours(0, 2), CellColours{});
    // Only the company's own accounts take amounts from the balance; those of other contacts keep
    // theirs, here zero.
    EXPECT_EQ(BankColumn(3)[1], "0.00");
    EXPECT_EQ(balances_.Banks().Colours(1, 3), CellColours{});
    // Taking over the closing amounts does not count as a change to the books.
    EXPECT_FALSE(books_->IsChanged());
}

TEST_F(BalanceTablesTest, TheSaleMadeCurrentShowsItsRunningBalanceAndWhatItIsOf) {
    List("2024 Q1 Mar");
    ASSERT_EQ(BankColumn(3), std::vector<std::string>{"1,500.00"});
    EXPECT_EQ(balances_.BalanceID(), "2024 Q1 Mar");
    // The sale is dated 21 March and the payment 25 March, so by date the sale is row 0 and the
    // payment row 1.
    Booking* sale = model_.BookingAt(0);
    ASSERT_NE(sale, nullptr);
    ASSERT_EQ(sale->ID, "VK");
    (void)editor_.MakeCurrent(sale, false, "");
    // The running balance stops at the sale, before the payment reaches post 550, so the account
    // shows 0.00 where the whole period gave 1,500.00.
    EXPECT_EQ(balances_.BalanceID(), "2024 Q1 Mar 2024-03-21 VK DELTA");
    EXPECT_EQ(BankColumn(3), std::vector<std::string>{"0.00"});
    EXPECT_EQ(balances_.Banks().Colours(0, 3), CellColours{});
    // The payment after it: the account ends at 1,500 again.
    (void)editor_.MakeCurrent(model_.BookingAt(1), false, "");
    // The ID ends at 550, the payment's own ID, with no contact after it.
    EXPECT_EQ(balances_.BalanceID(), "2024 Q1 Mar 2024-03-25 550");
    EXPECT_EQ(BankColumn(3), std::vector<std::string>{"1,500.00"});
}

TEST_F(BalanceTablesTest, LeavingTheBooksEmptiesBothTables) {
    List("2024 Q1 Mar");
    // Both tables are seen to have rows first, so that the zero counts below prove they were
    // emptied.
    EXPECT_GT(balances_.RowCount(), 0);
    EXPECT_EQ(balances_.Banks().RowCount(), 1);
    // No call to Show is made here; the reload with null has to reach both tables through the
    // editor's subscription.
    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_EQ(balances_.RowCount(), 0);
    EXPECT_EQ(balances_.Banks().RowCount(), 0);
    EXPECT_EQ(balances_.Banks().Text(0, 0), "");
}

}  // namespace
}  // namespace kestrel
