/*
 * Tests bookings, the bills made from them and the file names the books store. The ordering tests
 * compare hand-made bookings first, then sample a large generated set for the rules a sort depends
 * on. The others build a set of books in memory, often filling its lists directly, and then call
 * the step under test, such as loading bills or renaming a document. Tests that depend on today's
 * date set the clock for their own scope.
 */
#include "kestrel/books/core/Booking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "data/Time.h"
#include "data/local_time_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"

namespace kestrel {
namespace {

using data::testing_support::Local;

// Period, date and ID are the same for each booking made here, so two of them differ in contact
// and amount alone until a test changes more.
Booking Make(std::string contact, double money) {
    Booking booking;
    booking.PeriodID = "2024 Q1 Mar";
    booking.Date = data::Time::Unix(1709290800);
    booking.ID = "700";
    booking.ContactID = std::move(contact);
    booking.Money = money;
    return booking;
}

// DELTA and Delta count as one contact, so the amounts alone decide: 3, 5, 10.
TEST(Booking, ContactsEqualIgnoringCaseSortByAmount) {
    // Regression: contacts compared exactly in one step and ignoring case in the next made
    // DELTA 10, Delta 5, DELTA 3 no ordering at all.
    std::vector<Booking> bookings{Make("DELTA", 10), Make("Delta", 5), Make("DELTA", 3)};
    // Holds pointers into the vector above, which must not grow from here on.
    Bookings list;
    for (Booking& booking : bookings)
        list.push_back(&booking);
    SortBookings(list);
    EXPECT_EQ(list[0]->Money, 3);
    EXPECT_EQ(list[1]->Money, 5);
    EXPECT_EQ(list[2]->Money, 10);
}

// Starts with two bookings that differ in contact and amount, then changes b one key at a time,
// from the weakest key to the strongest.
TEST(Booking, OrderIsPeriodDateIDThenContact) {
    Booking a = Make("B", 1), b = Make("A", 2);
    EXPECT_TRUE(b.LessThan(a));  // contacts differ
    b.ID = "7000";
    EXPECT_TRUE(a.LessThan(b));  // IDs before contacts, in natural order: 700 before 7000
    b.ID = "80";
    EXPECT_TRUE(b.LessThan(a));  // 80 before 700
    b.Date = data::Time::Unix(1709290000);
    EXPECT_TRUE(b.LessThan(a));  // earlier date
    // Periods compare as text and not by calendar: "Apr" comes before "Mar".
    b.PeriodID = "2024 Q1 Apr";
    EXPECT_TRUE(b.LessThan(a));  // period first
    EXPECT_FALSE(a.LessThan(a));
}

// Checks irreflexivity, asymmetry, transitivity and transitivity of incomparability over
// sampled triples.
template <class Less>
::testing::AssertionResult IsStrictWeakOrder(const std::vector<Booking>& items, Less less) {
    // A fixed seed draws the same triples in every run, so a failure can be repeated.
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> pick(0, items.size() - 1);
    // Trying every triple of 10000 bookings would take 10^12 rounds, hence a sample.
    for (int n = 0; n < 300000; ++n) {
        const Booking& a = items[pick(random)];
        const Booking& b = items[pick(random)];
        const Booking& c = items[pick(random)];
        if (less(a, a)) return ::testing::AssertionFailure() << "irreflexivity";
        if (less(a, b) && less(b, a)) return ::testing::AssertionFailure() << "asymmetry";
        if (less(a, b) && less(b, c) && !less(a, c))
            return ::testing::AssertionFailure() << "transitivity";
        // Two bookings tie when neither is less. Ties must carry over, a with b and b with c
        // giving a with c, or a sort has no consistent groups to work with.
        const auto equivalent = [&](const Booking& x, const Booking& y) {
            return !less(x, y) && !less(y, x);
        };
        if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c))
            return ::testing::AssertionFailure() << "transitivity of equivalence";
    }
    return ::testing::AssertionSuccess();
}

TEST(Booking, LessThanIsAStrictWeakOrderOverGeneratedBookings) {
    // Few distinct values, in several letter cases and time zones, so that ties are common.
    const char* periods[] = {"2024 Q1 Jan", "2024 q1 jan", "2024 Q1 Feb", "2024 Q1"};
    const char* ids[] = {"700", "0700", "factuur", "FACTUUR", "600"};
    const char* contacts[] = {"DELTA", "Delta", "delta", "Alpha", "ALPHA", "x2", "x10"};
    std::mt19937 random(7);
    std::vector<Booking> bookings;
    // The values below allow 4 * 5 * 7 * 5 * 3 * 2 = 4200 combinations, so 10000 bookings are
    // certain to contain repeats.
    for (int i = 0; i < 10000; ++i) {
        Booking booking;
        booking.PeriodID = periods[random() % 4];
        booking.ID = ids[random() % 5];
        booking.ContactID = contacts[random() % 7];
        booking.Money = static_cast<double>(random() % 5);
        const std::int64_t seconds = 1704067200 + (random() % 3) * 3600;
        // The same seconds are made into a time in two ways, so that equal moments with different
        // zones meet in the comparison.
        booking.Date =
            random() % 2 ? data::Time::Unix(seconds) : data::Time::UnixFixed(seconds, 0, 3600);
        bookings.push_back(booking);
    }
    EXPECT_TRUE(IsStrictWeakOrder(
        bookings, [](const Booking& a, const Booking& b) { return a.LessThan(b); }));
}

// The bill is dated at midnight of the clock's day, not at 10:15. Due is fourteen calendar days
// later, again at midnight; summer time starts in between, as the offsets +01:00 and +02:00 show,
// so adding 14 times 24 hours would give 01:00 instead.
TEST(Bill, InvoiceDatesAreLocalDaysAndDueTwoWeeksLater) {
    data::ScopedClock clock([] { return Local(2024, 3, 21, 10, 15); });
    Account books(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop");
    books.BookingSeq = 41;
    Booking invoice = books.NewBooking("2024 Q1 Mar", "");
    EXPECT_EQ(invoice.Seq, 42u);
    EXPECT_EQ(books.BookingSeq, 42u);
    invoice.ID = "700";
    invoice.ContactID = "DELTA";
    invoice.Money = 121;
    invoice.Title = "factuur 17";
    // The bill is made from the stored booking that AddBooking returns, not from the local one. It
    // has no payment, so it is not done.
    Booking* stored = books.AddBooking(invoice);
    const Bill bill = books.NewBill(stored, nullptr);
    EXPECT_EQ(bill.Invoice, 42u);
    EXPECT_EQ(bill.Billed.RFC3339(), "2024-03-21T00:00:00+01:00");
    EXPECT_EQ(bill.Due.RFC3339(), "2024-04-04T00:00:00+02:00");
    EXPECT_TRUE(bill.Done.IsZero());
    EXPECT_FALSE(bill.IsDone());
    EXPECT_EQ(bill.String(), "2024 Q1 Mar DELTA 121.00 700 factuur 17");
}

// Regression: a booking made in February's period on 17 December was dated 17 December.
TEST(Booking, NewBookingsAreDatedInsideTheirPeriod) {
    const data::Time now = Local(2026, 12, 17, 10, 15);
    data::ScopedClock clock([now] { return now; });
    Account books(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop");
    const auto add = [&](const char* id, data::Time from, data::Time to) {
        auto period = std::make_unique<Period>();
        period->ID = id;
        period->From = from;
        period->To = to;
        books.Periods.push_back(std::move(period));
    };
    add("2026 Q1 Feb", Local(2026, 2, 1), Local(2026, 2, 28, 23, 59, 59));
    add("2026 Q4 Dec", Local(2026, 12, 1), Local(2026, 12, 31, 23, 59, 59));
    add("2027 Q1 Jan", Local(2027, 1, 1), Local(2027, 1, 31, 23, 59, 59));
    // The periods were pushed straight into the list, so the indexes are rebuilt before NewBooking
    // is given their IDs.
    books.RebuildIndexes();
    // A period that does not hold today gives its nearest day. For February that is the start of
    // the 28th, not the 23:59:59 at which the period ends. An unknown or empty period falls back
    // to the current time.
    const struct {
        const char* period;
        data::Time date;
    } cases[] = {
        {"2026 Q1 Feb", Local(2026, 2, 28)},  // ended: its last day
        {"2027 Q1 Jan", Local(2027, 1, 1)},   // to come: its first day
        {"2026 Q4 Dec", now},                 // holds today
        {"2026 Q9", now},                     // no such period
        {"", now},
    };
    for (const auto& c : cases)
        EXPECT_EQ(books.NewBooking(c.period, "").Date, c.date) << c.period;
}

TEST(Bill, FilterKeepsOpenBillsAndDoneBillsWhoseBookingPasses) {
    Booking invoice = Make("DELTA", 121), payment = Make("DELTA", -121);
    // The lower-case members are links to bookings; the upper-case Invoice and Payment used in the
    // loading test are booking numbers.
    Bill open{.invoice = &invoice};
    Bill done{.invoice = &invoice, .payment = &payment, .Done = data::Time::Unix(1)};
    Bills bills{&open, &done};
    const auto none = [](const Booking*) { return false; };
    EXPECT_EQ(FilterBills(bills, none), Bills{&open});
    // Passes the payment but not the invoice: one of the two bookings is enough to keep a done
    // bill.
    const auto paid = [&](const Booking* b) { return b == &payment; };
    EXPECT_EQ(FilterBills(bills, paid), (Bills{&open, &done}));
}

// The sequence stands at 5, so the two bookings without a number become 6 and 7. The bills refer
// to 6 and 7, numbers that exist only once loading has handed them out, so numbering has to come
// before linking. Number 99 matches no booking and leaves a null link. None of this marks the
// books as changed.
TEST(Bill, LoadingLinksBillsAndNumbersUnnumberedBookings) {
    Account books(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop");
    books.BookingSeq = 5;
    for (BookingSeq seq : {3u, 0u, 0u}) {
        Booking booking;
        booking.Seq = seq;
        books.Bookings.push_back(std::make_unique<Booking>(booking));
    }
    books.Debit.push_back(std::make_unique<Bill>(Bill{.Invoice = 3, .Payment = 7}));
    books.Credit.push_back(std::make_unique<Bill>(Bill{.Invoice = 6, .Payment = 99}));
    books.LoadBills();
    EXPECT_EQ(books.Bookings[1]->Seq, 6u);
    EXPECT_EQ(books.Bookings[2]->Seq, 7u);
    EXPECT_EQ(books.Debit[0]->invoice, books.Bookings[0].get());
    EXPECT_EQ(books.Debit[0]->payment, books.Bookings[2].get());
    EXPECT_EQ(books.Credit[0]->invoice, books.Bookings[1].get());
    EXPECT_EQ(books.Credit[0]->payment, nullptr);
    EXPECT_FALSE(books.IsChanged());

    const auto found = books.BillOf(books.Bookings[2].get());
    EXPECT_EQ(found.bill, books.Debit[0].get());
    EXPECT_TRUE(found.debit);
    // The booking is number 7, the payment of the debit bill, so the invoice flag is false.
    EXPECT_FALSE(found.invoice);

    // Deleting a booking leaves the bill its number but no link.
    books.DeleteBooking(books.Bookings[0].get());
    EXPECT_EQ(books.Debit[0]->invoice, nullptr);
    EXPECT_EQ(books.Debit[0]->Invoice, 3u);
    EXPECT_EQ(books.Bookings.size(), 2u);
}

// The call takes full paths while bookings store paths relative to the books' directory. Both
// bookings on a/x.pdf follow the rename. A file from outside the books touches nothing, and one
// moved out of them leaves its booking without a document.
TEST(Booking, RenamingADocumentRepointsItsBookings) {
    Account books(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop");
    for (const char* document : {"a/x.pdf", "a/x.pdf", "b/y.pdf", ""}) {
        Booking booking;
        booking.Document = document;
        books.Bookings.push_back(std::make_unique<Booking>(booking));
    }
    books.BookingsRenameDocument("/data/Shop/a/x.pdf", "/data/Shop/a/z.pdf");
    EXPECT_EQ(books.Bookings[0]->Document, "a/z.pdf");
    EXPECT_EQ(books.Bookings[1]->Document, "a/z.pdf");
    EXPECT_EQ(books.Bookings[2]->Document, "b/y.pdf");
    EXPECT_TRUE(books.IsChanged());
    books.MarkUnchanged();
    books.BookingsRenameDocument("/photos/x.pdf", "/data/Shop/a/w.pdf");
    EXPECT_FALSE(books.IsChanged());
    books.BookingsRenameDocument("/data/Shop/b/y.pdf", "/photos/y.pdf");
    EXPECT_EQ(books.Bookings[2]->Document, "");
    EXPECT_EQ(books.BookingsForDocument("a/z.pdf").size(), 2u);
}

TEST(Account, RelativeAndAbsoluteFileNames) {
    Account books(InstalledBooksAsker(), nullptr, "C:\\Books", "Books");
    EXPECT_EQ(books.RelativeFileName("C:\\Books"), (std::pair<std::string, bool>{"", true}));
    EXPECT_EQ(books.RelativeFileName("C:\\Books\\a\\x.pdf"),
              (std::pair<std::string, bool>{"a\\x.pdf", true}));
    // Sharing the first letters is not enough: Books2 is a different directory, so a separator has
    // to follow the books' path.
    EXPECT_EQ(books.RelativeFileName("C:\\Books2\\a.pdf"),
              (std::pair<std::string, bool>{"", false}));
    // The directory with a bare trailing separator is not accepted, although the directory itself
    // is, as an empty name.
    EXPECT_EQ(books.RelativeFileName("C:\\Books\\"), (std::pair<std::string, bool>{"", false}));
    EXPECT_EQ(books.AbsoluteFileName("D:\\Scans\\x.pdf"), "D:\\Scans\\x.pdf");
    EXPECT_EQ(books.AbsoluteFileName("a\\x.pdf"), "C:\\Books\\a\\x.pdf");
}

}  // namespace
}  // namespace kestrel
