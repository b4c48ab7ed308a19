/*
 * Checks the date repairs of a bill as a table of cases, and then the editor itself on a small set
 * of shop books with a fixed clock. The editor tests make a bill from the bookings of the books,
 * open an editor on it and look at what reaches the bill, the bookings and the changed mark, with
 * and without Accept.
 */
#include "kestrel/books/core/BillEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/ShopBooks_test.h"

namespace kestrel {
namespace {

// Local midnight unless an hour is given, to match the dates that a new bill takes from its
// booking.
data::Time BillDay(int month, int day, int hour = 0) {
    return data::Time::Date(2024, month, day, hour, 0, 0, 0, data::Time::Zone::Local);
}

TEST(BillEditorDates, OkRepairsADueDateBeforeTheBillAndClearsADoneDateBeforeIt) {
    const data::Time none;
    // Repaired due dates lie 14 days after the bill date, over the end of the month where needed:
    // 21 March gives 4 April and 20 April gives 4 May.
    const struct {
        const char* what;
        BillDates entered, stored;
    } cases[] = {
        {"kept as entered",
         {BillDay(3, 21), BillDay(4, 4), BillDay(4, 10)},
         {BillDay(3, 21), BillDay(4, 4), BillDay(4, 10)}},
        {"due on the bill's day stays",
         {BillDay(3, 21), BillDay(3, 21), none},
         {BillDay(3, 21), BillDay(3, 21), none}},
        {"bill date moved past the due date",
         {BillDay(4, 20), BillDay(4, 4), none},
         {BillDay(4, 20), BillDay(5, 4), none}},
        {"the time of day of the bill date is kept",
         {BillDay(3, 21, 9), BillDay(3, 1), none},
         {BillDay(3, 21, 9), BillDay(4, 4, 9), none}},
        {"no due date lies before every bill date",
         {BillDay(3, 21), none, none},
         {BillDay(3, 21), BillDay(4, 4), none}},
        {"done before billed opens the bill again",
         {BillDay(3, 21), BillDay(4, 4), BillDay(3, 20)},
         {BillDay(3, 21), BillDay(4, 4), none}},
        {"done on the bill's day stays",
         {BillDay(3, 21), BillDay(4, 4), BillDay(3, 21)},
         {BillDay(3, 21), BillDay(4, 4), BillDay(3, 21)}},
        {"without a bill date nothing is before it",
         {none, none, BillDay(1, 2)},
         {none, none, BillDay(1, 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BillDates stored = SettledBillDates(c.entered);
        EXPECT_EQ(stored.billed, c.stored.billed);
        EXPECT_EQ(stored.due, c.stored.due);
        EXPECT_EQ(stored.done, c.stored.done);
    }
}

class BillEditorTest : public ::testing::Test {
  protected:
    // The two raw pointers refer to bookings owned by books_ and are good only as long as it
    // lives.
    void SetUp() override {
        books_ = MakeShopBooks();
        sale_ = books_->Bookings[0].get();
        paid_ = books_->Bookings[1].get();
    }

    // Set before SetUp runs, so the books are already made under the fixed time of 15 June.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<Account> books_;
    Booking *sale_ = nullptr, *paid_ = nullptr;
};

TEST_F(BillEditorTest, ANewBillOpensOnItsBookingsDayAndOkKeepsItOpen) {
    Bill bill = books_->NewBill(sale_, nullptr);
    BillEditor editor(bill, *books_);
    const BillDates shown = editor.Dates();
    // The bill date is the day of the booking in March, not the clock's day in June.
    EXPECT_EQ(shown.billed, BillDay(3, 21));
    EXPECT_EQ(shown.due, BillDay(4, 4));
    EXPECT_TRUE(shown.done.IsZero());
    // Making a bill and opening an editor leave the books unmarked; Accept marks them even though
    // the dates go back as shown.
    EXPECT_FALSE(books_->IsChanged());
    editor.Accept(shown);
    EXPECT_EQ(bill.Billed, BillDay(3, 21));
    EXPECT_EQ(bill.Due, BillDay(4, 4));
    EXPECT_TRUE(bill.Done.IsZero());
    EXPECT_TRUE(books_->IsChanged());
}

TEST_F(BillEditorTest, GroupsShowTheBooksOwnBookingsAndAnEmptyOneForAMissingOne) {
    Bill bill = books_->NewBill(sale_, nullptr);
    BillEditor editor(bill, *books_);
    EXPECT_TRUE(editor.Has(BillLink::Invoice));
    EXPECT_FALSE(editor.Has(BillLink::Payment));
    // The booking dialog edits the books' own invoice booking.
    EXPECT_EQ(&editor.Shown(BillLink::Invoice), sale_);
    Booking& none = editor.Shown(BillLink::Payment);
    EXPECT_EQ(none.PeriodID, "");
    EXPECT_EQ(none.ContactID, "");
    EXPECT_EQ(none.Money, 0);
    // What is entered into the empty one goes nowhere.
    none.ContactID = "NEWCO";
    EXPECT_EQ(bill.payment, nullptr);
    EXPECT_EQ(books_->Bookings.size(), 2u);
    // A second call gives the same empty booking, so entries in it last as long as the editor.
    EXPECT_EQ(&editor.Shown(BillLink::Payment), &none);
}

TEST_F(BillEditorTest, WithoutOkTheBillKeepsItsDates) {
    Bill bill = books_->NewBill(sale_, paid_);
    const Bill before = bill;
    {
        // The inner block ends the editor without Accept. The title still stays, because Shown
        // gave out the booking of the books, while the changed mark is set by Accept alone.
        BillEditor editor(bill, *books_);
        editor.Shown(BillLink::Payment).Title = "Paid";
    }
    EXPECT_EQ(bill.Billed, before.Billed);
    EXPECT_EQ(bill.Due, before.Due);
    EXPECT_EQ(bill.Done, before.Done);
    EXPECT_EQ(paid_->Title, "Paid");
    EXPECT_FALSE(books_->IsChanged());
}

}  // namespace
}  // namespace kestrel
