#pragma once
// Bookings and bills. A booking records one amount on a post or on a booking type for a contact in
// a period; a bill links the booking of an invoice with the booking of its payment.

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/Time.h"

namespace kestrel {

using BookingSeq = std::uint32_t;

struct Booking {
    BookingSeq Seq = 0;
    std::string ID, Title, ContactID;
    double Money = 0;  // above 0 a debit, 0 or below a credit
    std::string PeriodID;
    data::Time Date;
    std::string Document;  // relative to the books folder
    std::string Bank, Label, Comment;

    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Seq", &Booking::Seq),        data::Field("ID", &Booking::ID),
            data::Field("Title", &Booking::Title),    data::Field("ContactID", &Booking::ContactID),
            data::Field("Money", &Booking::Money),    data::Field("PeriodID", &Booking::PeriodID),
            data::Field("Date", &Booking::Date),      data::Field("Document", &Booking::Document),
            data::Field("Bank", &Booking::Bank),      data::Field("Label", &Booking::Label),
            data::Field("Comment", &Booking::Comment)};
    }

    // The order of bookings: period, date, ID, then the amount for one contact and the contact
    // otherwise. Texts compare in natural order ignoring case; a strict weak order.
    bool LessThan(const Booking& other) const;
    // ID and contact as words.
    std::string IDC() const;
};

// References to bookings of one books (the screens' lists).
using Bookings = std::vector<Booking*>;

// Sorts a list in the order of bookings.
void SortBookings(Bookings& bookings);

// A new bill falls due this many days after it is billed.
inline constexpr int kBillDueDays = 14;

struct Bill {
    BookingSeq Invoice = 0, Payment = 0;
    Booking* invoice = nullptr;  // links into the books' bookings, memory only
    Booking* payment = nullptr;
    data::Time Billed, Due, Done;

    static constexpr auto Fields() {
        return std::tuple{data::Field("Invoice", &Bill::Invoice),
                          data::Field("Payment", &Bill::Payment),
                          data::Field("Billed", &Bill::Billed), data::Field("Due", &Bill::Due),
                          data::Field("Done", &Bill::Done)};
    }

    bool IsDone() const { return !Done.IsZero(); }
    // One line: the invoice's period, contact, amount, ID and title, then the payment's contact,
    // amount, ID and title.
    std::string String() const;
};

using Bills = std::vector<Bill*>;

// The open bills, and the done bills whose invoice, or else payment, passes the test. The test is
// given null for a missing booking.
Bills FilterBills(const Bills& bills, const std::function<bool(const Booking*)>& test);

// Money with exactly two decimals and a point, no grouping.
std::string MoneyText(double money);

}  // namespace kestrel
