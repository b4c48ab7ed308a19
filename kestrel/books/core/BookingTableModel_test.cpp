/*
 * Checks which bookings the model lists, in what order, which files count as booked and how the
 * current booking moves. The fixture fills one set of books with four bookings, and Show makes
 * them current in the shared registry, which prompts the model to list them. The expected ID lists
 * follow from the values in SetUp, so a change there must be carried through the tests. Counters
 * and logs filled by subscriptions show that events come when something changed and stay away
 * otherwise.
 */
#include "kestrel/books/core/BookingTableModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {
namespace {

constexpr std::string_view kShop = "C:\\Data\\Shop";

// Days of January 2024 in UTC, so the dates do not depend on the machine's time zone.
data::Time Day(int day) {
    return data::Time::Date(2024, 1, day, 0, 0, 0, 0, data::Time::Zone::UTC);
}

// Books in C:\Data\Shop with a few bookings in three periods.
class BookingTableModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is shared between tests, so it is cleared before and after each one.
        AccountRegistry().Clear();
        books_ =
            std::make_shared<Account>(InstalledBooksAsker(), nullptr, std::string(kShop), "Shop");
        // Added in the order 700, 400, 600, 550, which tells an unsorted list from one sorted by
        // type. Acme and acme differ only in case, for the contact sort, and 400 has no document,
        // for the checks on the books' folder.
        Add("700", "2024 Q1 Jan", 10, "2024\\Q1\\Jan\\invoice.pdf", "Acme", 1);
        Add("400", "2024 Q1 Jan", -5, "", "acme", 2);
        Add("600", "2024 Q1", 7, "2024\\Q1\\receipt.pdf", "Bolt", 3);
        Add("550", "2024 Q2", 3, "2024\\Q2\\other.pdf", "Crane", 4);
    }
    void TearDown() override {
        // Makes no books current before clearing, so the next test does not start with these.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
    }

    Booking* Add(std::string id, std::string period, double money, std::string document,
                 std::string contact, int day) {
        Booking booking;
        booking.ID = std::move(id);
        booking.PeriodID = std::move(period);
        booking.Money = money;
        booking.Document = std::move(document);
        booking.ContactID = std::move(contact);
        booking.Date = Day(day);
        return books_->AddBooking(std::move(booking));
    }
    static std::vector<std::string> IDs(const BookingTableModel& model) {
        std::vector<std::string> ids;
        for (const Booking* booking : model.Rows())
            ids.push_back(booking->ID);
        return ids;
    }
    // Lists the period of these books, as a folder change does.
    void Show(BookingTableModel& model, std::string period) {
        // The period must be set first: making the books current lists the rows at once with the
        // period the model holds then.
        model.SetPeriodID(std::move(period));
        ReloadAccount(AccountRegistry(), books_);
    }

    std::shared_ptr<Account> books_;
};

TEST_F(BookingTableModelTest, ListsTheBookingsWhosePeriodBeginsWithThePeriodID) {
    BookingTableModel model(AccountRegistry());
    EXPECT_TRUE(model.IsEmpty());  // no books current
    struct Case {
        std::string period;
        std::vector<std::string> ids;  // sorted by type, the default sort
    };
    // "2024 Q1" begins both itself and "2024 Q1 Jan", which gives three bookings. "2024 q1" gives
    // none, because the match is case-sensitive.
    for (const Case& c : std::vector<Case>{{"2024 Q1 Jan", {"400", "700"}},
                                           {"2024 Q1", {"400", "600", "700"}},
                                           {"2024", {"400", "550", "600", "700"}},
                                           {"", {"400", "550", "600", "700"}},
                                           {"2024 q1", {}},
                                           {"2023", {}}}) {
        Show(model, c.period);
        EXPECT_EQ(IDs(model), c.ids) << c.period;
    }
    Show(model, "");
    EXPECT_EQ(model.Books(), books_);
    // Row 0 is 400, the second booking added, hence index 1 in the books. Equal addresses show
    // that the row is not a copy.
    EXPECT_EQ(model.BookingAt(0), books_->Bookings[1].get());  // the books' own record
    EXPECT_EQ(model.BookingAt(-1), nullptr);
    EXPECT_EQ(model.BookingAt(model.RowCount()), nullptr);

    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.Books(), nullptr);
}

TEST_F(BookingTableModelTest, ABookedDocumentIsOneAListedBookingNamesByItsRelativePath) {
    BookingTableModel model(AccountRegistry());
    const std::string shop(kShop);
    struct Case {
        std::string path;
        bool booked;
    };
    const std::vector<Case> cases = {
        {shop + "\\2024\\Q1\\Jan\\invoice.pdf", true},
        {shop + "\\2024\\Q1\\receipt.pdf", true},
        {shop + "\\2024\\Q1\\Jan\\Invoice.pdf", false},   // byte for byte
        {shop + "\\2024\\Q1\\Jan\\invoice.pdf ", false},  // byte for byte
        {shop + "\\2024\\Q2\\other.pdf", false},          // booked in a period not listed
        {shop + "\\2024\\Q1\\Jan\\scan.pdf", false},      // booked by none
        {shop, false},                                    // the books' folder itself
        {shop + "\\", false},
        {"C:\\Data\\Shopping\\2024\\Q1\\receipt.pdf", false},  // outside the books
        {"C:\\Photos\\x.jpg", false},
        {"", false},
    };
    // This lists 700, 400 and 600. Since 400 has an empty document, the folder's own path would
    // count as booked if an empty relative path were looked up.
    Show(model, "2024 Q1");
    for (const Case& c : cases)
        EXPECT_EQ(model.IsDocumentBooked(c.path), c.booked) << c.path;

    // Even the two paths that were booked a moment ago must now give false.
    ReloadAccount(AccountRegistry(), nullptr);  // no books: nothing is booked
    for (const Case& c : cases)
        EXPECT_FALSE(model.IsDocumentBooked(c.path)) << c.path;
}

TEST_F(BookingTableModelTest, SortsStablyByAColumnAndResetsInThatOrder) {
    BookingTableModel model(AccountRegistry());
    Show(model, "2024");
    model.Sort(BookingColumn::Money, data::SortDescending);
    // The amounts behind these IDs are 10, 7, 3 and -5.
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"700", "600", "550", "400"}));
    EXPECT_EQ(model.SortedColumn(), BookingColumn::Money);
    EXPECT_EQ(model.SortOrder(), data::SortDescending);

    // Adding to the books does not reach the model's rows by itself; ResetRows fetches the
    // booking, and its amount of 100 puts it first.
    Add("100", "2024 Q1", 100, "", "Zed", 9);
    model.ResetRows();  // the new booking takes its sorted place
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"100", "700", "600", "550", "400"}));

    // Contacts equal ignoring case fall apart by their bytes.
    model.Sort(BookingColumn::Contact, data::SortAscending);
    // The contacts in this order are Acme, acme, Bolt, Crane and Zed.
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"700", "400", "600", "550", "100"}));
    model.Sort(BookingColumn::Contact, data::SortDescending);
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"100", "550", "600", "400", "700"}));
    // By date: the order of bookings, period first.
    model.Sort(BookingColumn::Date, data::SortAscending);
    // "2024 Q1" comes first with 600 (day 3) and 100 (day 9), then "2024 Q1 Jan" with 700 (day 1)
    // and 400 (day 2), then "2024 Q2" with 550.
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"600", "100", "700", "400", "550"}));

    ReloadAccount(AccountRegistry(), nullptr);  // without books the sort state stays
    // Sort returns before it stores the column, so Date remains and not Title.
    model.Sort(BookingColumn::Title, data::SortAscending);
    EXPECT_EQ(model.SortedColumn(), BookingColumn::Date);
}

TEST_F(BookingTableModelTest, EqualMoneyKeepsTheOrderOfBookings) {
    Booking a, b;
    // The two bookings differ only in their date, so the order of bookings has to decide after the
    // equal amounts.
    a.ID = b.ID = "700";
    a.Money = b.Money = 5;
    a.PeriodID = b.PeriodID = "2024 Q1";
    a.Date = Day(1);
    b.Date = Day(2);
    for (const auto order : {data::SortAscending, data::SortDescending}) {
        const bool ascending = order == data::SortAscending;
        EXPECT_EQ(BookingBefore(BookingColumn::Money, order, a, b), ascending);
        EXPECT_EQ(BookingBefore(BookingColumn::Money, order, b, a), !ascending);
        // A booking never comes before itself in either direction, as the sort algorithm requires.
        EXPECT_FALSE(BookingBefore(BookingColumn::Money, order, a, a));
    }
}

TEST_F(BookingTableModelTest, ANewPeriodIsListedInTheBooksOrderAndTold) {
    BookingTableModel model(AccountRegistry());
    // Subscribed after construction, so the listing done by the constructor is not counted.
    int resets = 0;
    const data::Subscription told = model.SubscribeRowsReset([&] { ++resets; });
    Show(model, "2024 Q1");
    EXPECT_EQ(resets, 1);
    // The period is listed already, so no second reset may be told.
    model.SetPeriod("2024 Q1");
    EXPECT_EQ(resets, 1);
    model.SetPeriod("2024");
    EXPECT_EQ(resets, 2);
    // This is the order of adding; sorted by type, 400 would come first.
    EXPECT_EQ(IDs(model), (std::vector<std::string>{"700", "400", "600", "550"}));
}

TEST_F(BookingTableModelTest, TheCurrentBookingFollowsTheDocumentAndIsDroppedOnReload) {
    BookingTableModel model(AccountRegistry());
    std::vector<std::string> told;
    // Writes down each change told, with "none" for a dropped booking, so that superfluous events
    // show up in the final comparison.
    const data::Subscription current = model.SubscribeCurrentBooking(
        [&](Booking* booking) { told.push_back(booking ? booking->ID : "none"); });
    Show(model, "2024 Q1");
    const std::string shop(kShop);

    model.FollowDocument(shop + "\\2024\\Q1\\receipt.pdf");
    ASSERT_NE(model.CurrentBooking(), nullptr);
    EXPECT_EQ(model.CurrentBooking()->ID, "600");
    // Neither this call nor the next may publish: the log compared at the end has a single 600 at
    // this point.
    model.FollowDocument(shop + "\\2024\\Q1\\receipt.pdf");  // already its booking
    model.FollowDocument("C:\\Photos\\x.jpg");               // outside the books: stays
    EXPECT_EQ(model.CurrentBooking()->ID, "600");
    model.SetBusyLoading(true);  // carried the other way: stays
    model.FollowDocument(shop + "\\2024\\Q1\\Jan\\invoice.pdf");
    model.SetBusyLoading(false);
    EXPECT_EQ(model.CurrentBooking()->ID, "600");
    model.FollowDocument(shop + "\\2024\\Q1\\Jan\\invoice.pdf");
    EXPECT_EQ(model.CurrentBooking()->ID, "700");
    // This file lies below the books' folder, so finding no booking clears the current one, unlike
    // the photo outside the folder, which left it alone.
    model.FollowDocument(shop + "\\2024\\Q1\\Jan\\scan.pdf");  // no booking: none
    EXPECT_EQ(model.CurrentBooking(), nullptr);
    EXPECT_FALSE(model.BusyLoading());

    model.FollowDocument(shop + "\\2024\\Q1\\receipt.pdf");
    // The model drops its current booking at each report from the registry, without checking
    // whether the books are really different.
    ReloadAccount(AccountRegistry(), books_);  // the same books made current again
    EXPECT_EQ(model.CurrentBooking(), nullptr);
    // In order: the receipt, the invoice, the scan without a booking, the receipt again and the
    // reload. The first Show adds no entry, since no booking was current then.
    EXPECT_EQ(told, (std::vector<std::string>{"600", "700", "none", "600", "none"}));
}

// The shared tables a program's session or a test makes list the books their own registry makes
// current, and none that another registry makes current.
TEST_F(BookingTableModelTest, TheSharedTablesListTheBooksTheirRegistryMakesCurrent) {
    // Declared before the tables, which refer to it, so it is destroyed after them.
    BooksRegistry registry(InstalledBooksAsker());
    BooksTables tables(registry), others(AccountRegistry());
    EXPECT_EQ(&tables.Registry(), &registry);
    tables.bookings.SetPeriodID("2024 Q2");
    others.bookings.SetPeriodID("2024 Q2");
    ReloadAccount(registry, books_);
    EXPECT_EQ(IDs(tables.bookings), std::vector<std::string>{"550"});
    EXPECT_TRUE(others.bookings.IsEmpty());
    // The same books are now current in both registries, and each model lists them on its own.
    ReloadAccount(AccountRegistry(), books_);
    EXPECT_EQ(IDs(others.bookings), std::vector<std::string>{"550"});
    // An empty period would list all four bookings, so the empty list below can only come from the
    // missing books.
    tables.bookings.SetPeriodID("");
    ReloadAccount(registry, nullptr);
    EXPECT_TRUE(tables.bookings.IsEmpty());
    // Dropping the books in one registry leaves the rows of the other one's model standing.
    EXPECT_EQ(IDs(others.bookings), std::vector<std::string>{"550"});
    EXPECT_EQ(tables.balance.RowCount(), 0);
}

}  // namespace
}  // namespace kestrel
