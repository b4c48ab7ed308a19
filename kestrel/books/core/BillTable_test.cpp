/*
 * Drives BillTable without a window: the fixture answers the bill dialog, a scripted asker answers
 * the questions and records the notes, and the clock stands still on 15 June 2024. Tests put bills
 * straight into the books' lists, then call List, which makes the books current and sets the
 * period; after that they act through the table's commands and read back cells, colours,
 * notifications and the books themselves. Bills have to be added before List, because adding them
 * to the books tells the table nothing.
 */
#include "kestrel/books/core/BillTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The Shop books current, the Debit bills listed by a period, the bill dialog answered by the
// test (OK keeps the bill as it came unless `enterBill` changes it).
class BillTableTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so the clock and the asker are in place
    // before the table. The dialog lambda reads `ok`, `enterBill` and `dialogBills`, which are
    // declared after the table and built later; it may therefore run only once the fixture is
    // complete.
    BillTableTest()
        : clock_([] { return ShopDay(6, 15); }),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          debit_(AccountRegistry(), true, [this](Bill& bill) -> data::Result<bool> {
              // Copied before `enterBill` changes anything, so a test sees the bill as the table
              // proposed it, even when the dialog is then cancelled.
              dialogBills.push_back(bill);
              if (!ok) return false;
              if (enterBill) enterBill(bill);
              return true;
          }) {}
    // The registry is shared by all tests, so each starts by emptying it. The two raw pointers
    // stay good while a test adds bookings, since the books hold every booking through its own
    // smart pointer.
    void SetUp() override {
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        sale_ = books_->Bookings[0].get();
        paid_ = books_->Bookings[1].get();
    }
    // The table is still alive here and still follows the registry, so the books are taken away
    // from it before the registry is cleared.
    void TearDown() override {
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
    }
    void List(std::string_view period) {
        ReloadAccount(AccountRegistry(), books_);
        debit_.SetPeriod(period);
    }
    // Goes around the table: no dialog, no question, no notification. The returned pointer
    // survives further additions because the list owns each bill separately, but not the removal
    // of the bill.
    Bill* AddBill(bool debit, Booking* invoice, Booking* payment) {
        auto& list = debit ? books_->Debit : books_->Credit;
        list.push_back(std::make_unique<Bill>(books_->NewBill(invoice, payment)));
        return list.back().get();
    }
    // All these bookings share contact and amount, so in the sort tests only title, period or a
    // contact changed afterwards tells them apart. IDs may repeat; "VK" is used for several.
    Booking* AddBooking(std::string id, std::string title, std::string period, int month) {
        return books_->AddBooking(Booking{.ID = std::move(id),
                                          .Title = std::move(title),
                                          .ContactID = "DELTA",
                                          .Money = 10,
                                          .PeriodID = std::move(period),
                                          .Date = ShopDay(month, 10)});
    }
    // Mostly read for column 6, the invoice's title, which shows both which bills are listed and
    // in what order.
    std::vector<std::string> BillColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < debit_.RowCount(); ++row)
            texts.push_back(debit_.Text(row, column));
        return texts;
    }

    data::ScopedClock clock_;
    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    BillTable debit_;
    std::shared_ptr<Account> books_;
    Booking *sale_ = nullptr, *paid_ = nullptr;
    bool ok = true;
    std::function<void(Bill&)> enterBill;
    std::vector<Bill> dialogBills;
};

TEST_F(BillTableTest, InsertOnTheSaleBillsItOnItsDayDueTwoWeeksLaterAndDeleteNamesIt) {
    List("2024 Q1 Mar");
    EXPECT_EQ(debit_.RowCount(), 0);
    int inserted = -1, current = -1;
    auto a = debit_.SubscribeRowInserted([&](int row) { inserted = row; });
    auto b = debit_.SubscribeCurrentRow([&](int row) { current = row; });
    debit_.Insert(sale_);
    ASSERT_EQ(dialogBills.size(), 1u);
    // The bill takes the sale's own date, not the clock's June day. Due is kBillDueDays later: 21
    // March plus 14 days is day 35, less March's 31 gives 4 April.
    EXPECT_EQ(DayText(dialogBills[0].Billed), "2024-03-21");
    EXPECT_EQ(DayText(dialogBills[0].Due), "2024-04-04");
    ASSERT_EQ(books_->Debit.size(), 1u);
    EXPECT_TRUE(books_->Credit.empty());
    EXPECT_EQ(debit_.RowCount(), 1);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(debit_.Selected(), books_->Debit[0].get());
    // Column 5 is "-" because the bill is not done, column 7 because the sale has no document, and
    // columns 8 and 9 because there is no payment booking.
    const std::vector<std::string> cells = {"2024 Q1 Mar", "DELTA", "121.00",  "2024-03-21",
                                            "2024-04-04",  "-",     "Verkoop", "-",
                                            "-",           "-"};
    for (int column = 0; column < kBillColumns; ++column)
        EXPECT_EQ(debit_.Text(0, column), cells[static_cast<std::size_t>(column)]) << column;
    // The first answer is No and must leave the bill in place; only the second, Yes, removes it
    // from both the books and the rows.
    asker_->Push(false);
    debit_.Delete(0);
    // The bill is named by Bill::String, which leaves out the payment's words when there is no
    // payment.
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: Delete this bill: 2024 Q1 Mar DELTA 121.00 VK Verkoop");
    EXPECT_EQ(books_->Debit.size(), 1u);
    asker_->Push(true);
    debit_.Delete(0);
    EXPECT_TRUE(books_->Debit.empty());
    EXPECT_EQ(debit_.RowCount(), 0);
    EXPECT_TRUE(books_->IsChanged());
}

TEST_F(BillTableTest, LockedYearAndMissingBooksRefuseEveryChange) {
    const struct {
        const char* period;
        bool books;
        const char* note;
    } cases[] = {
        {"2024 Q1 Feb", true, "Note: Period [2024 Q1 Feb] is locked"},
        {"2023 Q4 Dec", true, "Note: Period [2023 Q4 Dec] is locked"},
        {"2024", true, "Note: Period [2024] is read only (book on quarter or month, not on year)"},
        {"", false, "Note: Period [2024] is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        // An open bill is listed in every period, so with books row 0 exists and only the lock can
        // stop Edit and Delete. The last case has no rows and still expects three notes, so the
        // lock must be checked before the row.
        AddBill(true, sale_, nullptr);
        if (c.books) {
            List(c.period);
        } else {
            // SetPeriod is not called here, so the table keeps "2024" from the case before. That
            // is why the last note names 2024 although its own period is blank, and why the order
            // of the cases matters. Without books the note says locked, not read only.
            ReloadAccount(AccountRegistry(), nullptr);
        }
        // The asker's record grows over all cases; only what comes after this count belongs to the
        // current one.
        const std::size_t before = asker_->Asked().size();
        dialogBills.clear();
        debit_.Insert(sale_);
        debit_.Edit(0);
        debit_.Delete(0);
        const std::vector<std::string> asked = asker_->Asked();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(before),
                                           asked.end()),
                  std::vector<std::string>(3, c.note));
        EXPECT_TRUE(dialogBills.empty());
        EXPECT_EQ(books_->Debit.size(), 1u);
        // Emptied so that the count of one holds again in the next case, which adds its own bill.
        books_->Debit.clear();
    }
}

TEST_F(BillTableTest, OpenBillsOfEveryPeriodAndDoneOnesOfThePeriodAreListed) {
    Booking* january = AddBooking("VK", "January sale", "2024 Q1 Jan", 1);
    Booking* janPaid = AddBooking("550", "January payment", "2024 Q1 Jan", 1);
    AddBill(true, january, nullptr);  // open, another period
    AddBill(true, january, janPaid);  // done, another period
    AddBill(true, january, paid_);    // done, paid in March
    AddBill(true, sale_, paid_);      // done in March
    AddBill(false, sale_, nullptr);   // the other list
    List("2024 Q1 Mar");
    // Of the five bills, the first is kept for being open, the third for its March payment alone,
    // the fourth for both bookings. The second is done with both bookings in January and drops
    // out, and the fifth is in the credit list.
    EXPECT_EQ(BillColumn(6), (std::vector<std::string>{"January sale", "January sale", "Verkoop"}));
    // A whole year: done bills whose bookings begin with it.
    debit_.SetPeriod("2024");
    // Each period used here begins with "2024", so the bill done in January comes back and all
    // four debit bills are listed.
    EXPECT_EQ(debit_.RowCount(), 4);
    // Setting the same period again lists nothing anew.
    int resets = 0;
    // Subscribed after the period is already "2024", so the only reset counted below is the one
    // from losing the books.
    auto counted = debit_.SubscribeRowsReset([&] { ++resets; });
    debit_.SetPeriod("2024");
    EXPECT_EQ(resets, 0);
    // Other books, or none: listed afresh.
    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_EQ(debit_.RowCount(), 0);
    EXPECT_EQ(resets, 1);
}

TEST_F(BillTableTest, DatesAndAmountsTakeTheirColours) {
    // Seen from 15 June, 1 June is past and gives red, 20 June is five days off and gives purple,
    // and 1 July is sixteen days off and gives blue.
    Bill* dueLong = AddBill(true, sale_, nullptr);
    dueLong->Due = ShopDay(6, 1);
    Bill* dueSoon = AddBill(true, sale_, nullptr);
    dueSoon->Due = ShopDay(6, 20);
    Bill* dueLater = AddBill(true, sale_, nullptr);
    dueLater->Due = ShopDay(7, 1);
    Bill* done = AddBill(true, sale_, paid_);
    done->Due = {};
    List("2024 Q1 Mar");
    ASSERT_EQ(debit_.RowCount(), 4);
    const std::uint32_t want[] = {kBookingRed, kBillPurple, kBookingBlue};
    for (int row = 0; row < 3; ++row) {
        // The three date columns share the due date's colour, even the done date, which shows only
        // "-" on an open bill.
        for (int column : {3, 4, 5})
            EXPECT_EQ(debit_.Colours(row, column).text, want[row]) << row << " " << column;
        EXPECT_EQ(debit_.Colours(row, 0).text, kBookingRed);
        // The sale's amount, 121.00, is above zero and so blue, whatever the due date says.
        EXPECT_EQ(debit_.Colours(row, 2).text, kBookingBlue);
        EXPECT_EQ(debit_.Text(row, 5), "-");
    }
    // Done: the default colours; its due date unset, its done date shown.
    EXPECT_EQ(debit_.Colours(3, 4), CellColours{});
    EXPECT_EQ(debit_.Colours(3, 0), CellColours{});
    EXPECT_EQ(debit_.Text(3, 4), "-");
    EXPECT_EQ(debit_.Text(3, 5), "2024-03-25");
    // The payment exists but has a blank title, so the cell is empty; "-" in a title column means
    // that the booking itself is missing.
    EXPECT_EQ(debit_.Text(3, 8), "");
    // Labels colour the bookings' titles and documents.
    paid_->Label = books_->Labels[0].ID + "# " + books_->Labels[0].Title;
    // The label sits on the payment only, so column 9 takes its text colour while the invoice's
    // title in column 6 keeps the default.
    EXPECT_EQ(debit_.Colours(3, 9).text, books_->Labels[0].TextColor);
    EXPECT_EQ(debit_.Colours(3, 6), CellColours{});
}

// Regression: two bills without invoice booking (or, by a payment column, without payment
// booking) each said it came first, which no sort may be told; they are equal and go by title.
TEST_F(BillTableTest, BillsWithoutInvoiceOrPaymentSortAsAStrictWeakOrder) {
    Booking* b = AddBooking("VK", "B sale", "2024 Q1 Mar", 3);
    Booking* c = AddBooking("VK", "c sale", "2024 Q1 Mar", 3);
    std::vector<Bill> bills = {books_->NewBill(nullptr, nullptr), books_->NewBill(nullptr, paid_),
                               books_->NewBill(c, nullptr),       books_->NewBill(b, nullptr),
                               books_->NewBill(sale_, paid_),     books_->NewBill(b, paid_),
                               books_->NewBill(c, paid_)};
    // Tries every triple of the seven bills, 343 of them, in ten columns and both orders.
    // std::sort and its relatives have undefined behaviour when the comparison breaks one of these
    // rules, so a wrong order might not show in sorted output alone.
    for (int column = 0; column < kBillColumns; ++column) {
        for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
            SCOPED_TRACE(std::to_string(column) + (order ? " descending" : " ascending"));
            const auto before = [&](const Bill& x, const Bill& y) {
                return BillBefore(column, order, x, y);
            };
            for (const Bill& x : bills) {
                EXPECT_FALSE(before(x, x));
                for (const Bill& y : bills) {
                    EXPECT_FALSE(before(x, y) && before(y, x));
                    for (const Bill& z : bills) {
                        // Transitive, and so is being equal.
                        if (before(x, y) && before(y, z)) {
                            EXPECT_TRUE(before(x, z));
                        }
                        // Two bills count as equal when neither comes before the other; this must
                        // carry over from x and y, and y and z, to x and z.
                        const bool xy = !before(x, y) && !before(y, x);
                        const bool yz = !before(y, z) && !before(z, y);
                        if (xy && yz) {
                            EXPECT_TRUE(!before(x, z) && !before(z, x));
                        }
                    }
                }
            }
            // Without invoice first, in either order.
            EXPECT_TRUE(before(bills[0], bills[2]));
            // Both lack an invoice, which settles the matter before the column is looked at. Even
            // by the payment columns, where only bills[1] has a payment, they are equal.
            EXPECT_FALSE(before(bills[0], bills[1]));
            EXPECT_FALSE(before(bills[1], bills[0]));
        }
    }
    // By the payment's title, a bill without payment first both ways; equals by invoice title.
    for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
        EXPECT_TRUE(BillBefore(8, order, bills[2], bills[4]));
        EXPECT_FALSE(BillBefore(8, order, bills[4], bills[2]));
    }
    // Neither bill has a payment, so the invoice titles decide, and that tie-break does turn round
    // with the order: "B sale" first ascending, "c sale" first descending.
    EXPECT_TRUE(BillBefore(8, data::SortAscending, bills[3], bills[2]));
    EXPECT_TRUE(BillBefore(8, data::SortDescending, bills[2], bills[3]));
}

// Regression: texts sorted by their bytes ("Item 9" before "apple", "item 10" before "item 9").
TEST_F(BillTableTest, TextsSortInNaturalOrderIgnoringCase) {
    for (const char* title : {"item 10", "apple", "Item 9"})
        AddBill(true, AddBooking("VK", title, "2024 Q1 Mar", 3), nullptr);
    AddBill(true, AddBooking("VK", "Zeta", "2024 Q1 Mar", 3), nullptr)->invoice->ContactID =
        "delta 10";
    List("2024 Q1 Mar");
    debit_.Sort(6, data::SortAscending);
    // The digits compare as numbers, so 9 comes before 10, and the capital in "Item 9" does not
    // count.
    EXPECT_EQ(BillColumn(6), (std::vector<std::string>{"apple", "Item 9", "item 10", "Zeta"}));
    debit_.Sort(6, data::SortDescending);
    EXPECT_EQ(BillColumn(6), (std::vector<std::string>{"Zeta", "item 10", "Item 9", "apple"}));
    // By contact: "DELTA" below "delta 10"; equal contacts by title.
    debit_.Sort(1, data::SortAscending);
    // The rows stood in descending title order before this sort. A stable sort by contact alone
    // would leave item 10, Item 9, apple; the expected order shows that equal contacts really are
    // compared by title.
    EXPECT_EQ(BillColumn(6), (std::vector<std::string>{"apple", "Item 9", "item 10", "Zeta"}));
}

TEST_F(BillTableTest, SortKeepsTheCurrentBillAndInsertAsksOfABookingInUse) {
    Booking* b = AddBooking("VK", "B sale", "2024 Q1 Mar", 3);
    AddBill(true, sale_, nullptr);
    AddBill(true, b, nullptr);
    Booking* credited = AddBooking("VK", "Credit note", "2024 Q1 Mar", 3);
    AddBill(false, nullptr, credited);
    List("2024 Q1 Mar");
    // No Sort has run yet, so the rows stand as the bills were added and row 0 is the sale's bill.
    // Sorting moves it to row 1, which must be told once, with the selection still on the same
    // bill.
    debit_.Select(0);
    std::vector<int> current;
    auto followed = debit_.SubscribeCurrentRow([&](int row) { current.push_back(row); });
    debit_.Sort(6, data::SortAscending);
    EXPECT_EQ(BillColumn(6), (std::vector<std::string>{"B sale", "Verkoop"}));
    EXPECT_EQ(current, std::vector<int>{1});
    EXPECT_EQ(debit_.Selected()->invoice, sale_);
    // Already the payment of a credit bill: asked, No changes nothing.
    asker_->Push(false);
    debit_.Insert(credited);
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: Booking (VK DELTA) is already used in another credit bill as "
              "payment.\nProceed");
    // The question about a booking in use comes before the dialog, so after No the dialog has not
    // run at all.
    EXPECT_TRUE(dialogBills.empty());
    EXPECT_EQ(books_->Debit.size(), 2u);
    // Without a current booking: a warning.
    debit_.Insert(nullptr);
    EXPECT_EQ(asker_->Asked().back(), "Note: !First select invoice booking");
}

TEST_F(BillTableTest, LinkingAndDocumentsOfTheChosenBill) {
    Bill* bill = AddBill(true, sale_, nullptr);
    List("2024 Q1 Mar");
    debit_.Select(0);
    // The invoice is there already: nothing, not even a question.
    debit_.Link(BillLink::Invoice, paid_);
    EXPECT_TRUE(asker_->Asked().empty());
    std::vector<int> changed;
    auto counted = debit_.SubscribeRowChanged([&](int row) { changed.push_back(row); });
    asker_->Push(true);
    debit_.Link(BillLink::Payment, paid_);
    EXPECT_EQ(asker_->Asked().back(), "Confirm: Use current booking as payment booking");
    EXPECT_EQ(bill->payment, paid_);
    // The pointer and the number have to change together: only the number is among the bill's
    // stored fields, while the pointer lives in memory.
    EXPECT_EQ(bill->Payment, paid_->Seq);
    EXPECT_EQ(changed, std::vector<int>{0});
    EXPECT_TRUE(books_->IsChanged());
    // Documents: inside the books only.
    sale_->Document = "2024\\Q1\\Mar\\sale.pdf";
    // The document's path is relative to the books folder, here C:\Data\Shop, and is returned in
    // full.
    EXPECT_EQ(debit_.DocumentToShow(BillLink::Invoice), "C:\\Data\\Shop\\2024\\Q1\\Mar\\sale.pdf");
    // A blank document gives nothing and no note. The path set next climbs two folders from
    // C:\Data\Shop up to C:\, which is outside the books, so it is refused with a note.
    EXPECT_EQ(debit_.DocumentToShow(BillLink::Payment), std::nullopt);
    paid_->Document = "..\\..\\tool.exe!";
    EXPECT_EQ(debit_.DocumentToShow(BillLink::Payment), std::nullopt);
    EXPECT_EQ(asker_->Asked().back(), "Note: Document lies outside the books: ..\\..\\tool.exe!");
}

}  // namespace
}  // namespace kestrel
