#include "kestrel/books/core/Booking.h"

#include <algorithm>
#include <cstdio>

#include "data/Strings.h"

namespace kestrel {

bool Booking::LessThan(const Booking& other) const {
    // Each step decides only when its key tells the two apart in the order it sorts by, so that
    // texts equal ignoring case fall through to the next key; this keeps the order strict weak.
    if (const int c = data::StringCompare(PeriodID, other.PeriodID, true); c != 0) return c < 0;
    if (!Date.Equal(other.Date)) return Date < other.Date;
    if (const int c = data::StringCompare(ID, other.ID, true); c != 0) return c < 0;
    const int contact = data::StringCompare(ContactID, other.ContactID, true);
    if (contact == 0) return Money < other.Money;
    return contact < 0;
}

std::string Booking::IDC() const {
    return data::JoinWords({ID, ContactID});
}

void SortBookings(Bookings& bookings) {
    std::sort(bookings.begin(), bookings.end(),
              [](const Booking* a, const Booking* b) { return a->LessThan(*b); });
}

std::string MoneyText(double money) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", money);
    return text;
}

std::string Bill::String() const {
    std::vector<std::string> words;
    if (invoice) {
        words.insert(words.end(), {invoice->PeriodID, invoice->ContactID, MoneyText(invoice->Money),
                                   invoice->ID, invoice->Title});
    }
    if (payment) {
        words.insert(words.end(),
                     {payment->ContactID, MoneyText(payment->Money), payment->ID, payment->Title});
    }
    return data::JoinWords(words);
}

Bills FilterBills(const Bills& bills, const std::function<bool(const Booking*)>& test) {
    Bills kept;
    for (Bill* bill : bills) {
        if (!bill->IsDone() || test(bill->invoice) || test(bill->payment)) kept.push_back(bill);
    }
    return kept;
}

}  // namespace kestrel
