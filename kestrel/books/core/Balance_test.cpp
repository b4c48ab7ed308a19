/*
 * Checks how bookings become balance lines, using books kept in memory. The fixture fills the
 * chart and the booking types straight into the vectors of the books and calls the matching
 * reload, after which bookings are added and a balance is computed. The tests go from single
 * bookings through period opening and closing balances to totals, a running balance and the money
 * on company bank accounts. Credit amounts are negative throughout, so an end amount is a plain
 * sum of start, debit and credit.
 */
#include "kestrel/books/core/Balance.h"

#include <gtest/gtest.h>

#include <memory>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// Books without a folder, with the chart and booking types a test gives them.
class BalanceTest : public ::testing::Test {
  protected:
    BalanceTest()
        : books_(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop"),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_) {}

    void AddPosts(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            books_.Posts.push_back(std::make_unique<Post>(Post{id, std::string("post ") + id, ""}));
        // One reload after the whole list, as the posts go into the vector behind the back of the
        // books.
        books_.ReloadPosts();
    }
    void AddVatType() {
        auto type = std::make_unique<BookingType>();
        type->ID = "factuur";
        type->Title = "sales invoice";
        // Each transfer is a percentage with a debit and a credit post: of 121, 21 percent (25.41)
        // goes to 411 and 451, and the full 121 to 400 and 700.
        type->Transfers = {Transfer{21, "411", "451"}, Transfer{100, "400", "700"}};
        books_.BookingTypes.push_back(std::move(type));
        books_.ReloadBookingTypes();
    }
    // The booking is moved into the books and the pointer returned is to their own copy, so a test
    // can still change it, as the running balance test does with the dates.
    Booking* Book(std::string id, double money, std::string period = "2024 Q1 Jan") {
        Booking booking;
        booking.ID = std::move(id);
        booking.Money = money;
        booking.PeriodID = std::move(period);
        return books_.AddBooking(std::move(booking));
    }
    static const BalancePost* Line(const Balance& balance, std::string_view id) {
        for (const BalancePost& line : balance.Posts) {
            if (line.ID == id) return &line;
        }
        return nullptr;
    }

    Account books_;
    std::shared_ptr<ScriptedAsker> asker_;
    // Declared after asker_ because members are built in this order: the scope is given an asker
    // that already exists, and ends before the fixture lets go of it.
    ScopedAsker scoped_;
};

TEST_F(BalanceTest, BookingTypeSplitsTheMoneyOverItsTransfers) {
    AddPosts({"400", "411", "451", "700"});
    AddVatType();
    Booking* booking = Book("factuur", 121);
    Balance balance;
    balance.ApplyBookings(&books_, {booking});
    ASSERT_EQ(balance.Posts.size(), 4u);
    // The amounts are spelled out as the product (21.0 / 100) * 121 because EXPECT_EQ compares
    // doubles exactly, without a tolerance.
    const struct {
        const char* id;
        double debit, credit;
    } expected[] = {{"400", 121, 0},
                    {"411", (21.0 / 100) * 121, 0},
                    {"451", 0, -((21.0 / 100) * 121)},
                    {"700", 0, -121}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(balance.Posts[i].ID, expected[i].id);
        EXPECT_EQ(balance.Posts[i].Debit, expected[i].debit);
        EXPECT_EQ(balance.Posts[i].Credit, expected[i].credit);
        EXPECT_EQ(balance.Posts[i].End, expected[i].debit + expected[i].credit);
    }
    EXPECT_EQ(balance.Posts[1].Debit, 25.41);
    EXPECT_EQ(booking->Title, "sales invoice");  // an empty title takes the type's
}

TEST_F(BalanceTest, PostBookingsGoToDebitOrCreditBySign) {
    AddPosts({"550"});
    Balance balance;
    // The booking of 0 adds nothing to either side, so the single line shows just the -50 as
    // credit.
    balance.ApplyBookings(&books_, {Book("550", -50), Book("550", 0)});
    ASSERT_EQ(balance.Posts.size(), 1u);
    EXPECT_EQ(balance.Posts[0].Credit, -50);
    EXPECT_EQ(balance.Posts[0].Debit, 0);
    EXPECT_EQ(balance.Posts[0].End, -50);
}

TEST_F(BalanceTest, ZeroPercentTransferStillMakesItsLines) {
    auto type = std::make_unique<BookingType>();
    type->ID = "nul";
    type->Transfers = {Transfer{0, "411", "451"}};
    books_.BookingTypes.push_back(std::move(type));
    books_.ReloadBookingTypes();
    Balance balance;
    // No chart is set up here, yet both posts of the transfer get a line, each with a zero amount.
    balance.ApplyBookings(&books_, {Book("nul", 100)});
    ASSERT_EQ(balance.Posts.size(), 2u);
    EXPECT_EQ(balance.Posts[0].Debit, 0);
    EXPECT_EQ(balance.Posts[1].Credit, 0);
}

TEST_F(BalanceTest, UnknownIDStopsTheListWithAWarning) {
    AddPosts({"600", "604"});
    Balance balance;
    // 604 is in the chart but comes after the unknown XYZ, so its missing line shows that the rest
    // of the list is dropped, not just the bad booking.
    balance.ApplyBookings(&books_, {Book("600", 10), Book("XYZ", 20), Book("604", 30)});
    ASSERT_EQ(balance.Posts.size(), 1u);
    EXPECT_EQ(balance.Posts[0].ID, "600");
    EXPECT_EQ(balance.Posts[0].End, 10);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: !Unknown booking type: XYZ"});
}

TEST_F(BalanceTest, LockedPeriodOpensWithItsOwnBalanceAndItsSuccessorWithItsEnd) {
    AddPosts({"550"});
    auto locked = std::make_unique<Period>();
    locked->ID = "2024 Q1";
    locked->Locked = true;
    // The stored amounts agree with each other: start 1000 plus debit 500 gives end 1500.
    locked->Balance.Posts = {BalancePost{.ID = "550", .Debit = 500, .Start = 1000, .End = 1500}};
    auto next = std::make_unique<Period>();
    next->ID = "2024 Q2";
    next->PrevID = "2024 Q1";
    books_.Periods.push_back(std::move(locked));
    books_.Periods.push_back(std::move(next));
    books_.ReloadPeriods();

    // Only the start amount of the locked period comes back; its debit of 500 is left out, since
    // an opening balance has no movements yet.
    const Balance opening = books_.StartBalanceOfPeriod("2024 Q1");
    ASSERT_EQ(opening.Posts.size(), 1u);
    EXPECT_EQ(opening.Posts[0].Start, 1000);
    EXPECT_EQ(opening.Posts[0].Debit, 0);
    EXPECT_TRUE(opening.Created.IsZero());
    // Q2 finds its predecessor through PrevID and starts with that period's stored end, 1500.
    const Balance following = books_.StartBalanceOfPeriod("2024 Q2");
    ASSERT_EQ(following.Posts.size(), 1u);
    EXPECT_EQ(following.Posts[0].Start, 1500);

    // April lies in Q2 and July does not, so one booking counts and the closing amount is 1500 +
    // 20 = 1520.
    Book("550", 20, "2024 Q2 Apr");
    Book("550", 7, "2024 Q3 Jul");
    auto [closing, count] = books_.MakeBalanceOfPeriod("2024 Q2");
    EXPECT_EQ(count, 1);
    ASSERT_EQ(closing.Posts.size(), 1u);
    EXPECT_EQ(closing.Posts[0].End, 1520);
    auto [none, zero] = books_.MakeBalanceOfPeriod("2030");
    EXPECT_EQ(zero, 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Created.IsZero());
}

TEST_F(BalanceTest, TotalsAddUpTheChartsAncestors) {
    AddPosts({"6", "60", "600", "6000"});
    Balance balance;
    // Post 600 has an amount of its own and a child, 6000. It becomes 10 + 5 = 15 but is no total,
    // while 60 and 6 get new total lines. Both show 15, so no amount is counted twice on the way
    // up.
    balance.Posts = {BalancePost{.ID = "600", .Debit = 10, .End = 10},
                     BalancePost{.ID = "6000", .Debit = 5, .End = 5}};
    balance.AddTotals(books_.Posts);
    ASSERT_EQ(balance.Posts.size(), 4u);
    const struct {
        const char* id;
        double debit;
        bool total, top;
    } expected[] = {{"6", 15, true, true},
                    {"60", 15, true, false},
                    {"600", 15, false, false},
                    {"6000", 5, false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(balance.Posts[i].ID, expected[i].id);
        EXPECT_EQ(balance.Posts[i].Debit, expected[i].debit) << expected[i].id;
        EXPECT_EQ(balance.Posts[i].isTotal, expected[i].total) << expected[i].id;
        EXPECT_EQ(balance.Posts[i].isTop, expected[i].top) << expected[i].id;
    }
}

TEST_F(BalanceTest, RunningBalanceShowsTheAmountsBeforeAndAfterTheBooking) {
    AddPosts({"550"});
    Bookings list{Book("550", 10), Book("550", 20), Book("550", 40)};
    // The dates rise in the same order as the list, so both orders agree on what comes before a
    // booking.
    list[0]->Date = data::Time::Unix(1000);
    list[1]->Date = data::Time::Unix(2000);
    list[2]->Date = data::Time::Unix(3000);
    const Balance first = BalanceBooking(&books_, "2024 Q1 Jan", list, list[0]);
    ASSERT_EQ(first.Posts.size(), 1u);
    EXPECT_EQ(first.Posts[0].Start, 0);
    EXPECT_EQ(first.Posts[0].End, 10);
    const Balance third = BalanceBooking(&books_, "2024 Q1 Jan", list, list[2]);
    ASSERT_EQ(third.Posts.size(), 1u);
    // The start is the sum of the two earlier bookings, 10 + 20 = 30, and the third adds 40 to
    // reach 70.
    EXPECT_EQ(third.Posts[0].Start, 30);
    EXPECT_EQ(third.Posts[0].Debit, 40);
    EXPECT_EQ(third.Posts[0].End, 70);
}

TEST_F(BalanceTest, CompanyBankAccountTakesItsPostsClosingAmount) {
    auto company = std::make_unique<Contact>();
    company->ID = "DELTA";
    // The 99 is a leftover amount that both updates below have to overwrite.
    company->Banks = {Bank{"550", "Current account", "", 99}};
    books_.Contacts.push_back(std::move(company));
    // Written in lower case while the contact is DELTA: the company is found whatever the case.
    books_.CompanyID = "delta";
    Balance balance;
    balance.Posts = {BalancePost{.ID = "550", .End = 1500}};
    UpdateMyBankAccounts(&books_, balance);
    EXPECT_EQ(books_.Contacts[0]->Banks[0].Money, 1500);
    // A balance without a line for the post sets the account to 0 and does not keep the earlier
    // 1500.
    UpdateMyBankAccounts(&books_, Balance{});
    EXPECT_EQ(books_.Contacts[0]->Banks[0].Money, 0);
}

}  // namespace
}  // namespace kestrel
