#pragma once
// The editing of one bill as the bill dialog does it: the invoice and payment bookings its two
// groups show (an empty booking of nothing for a missing one), and OK, which stores the three
// dates with their repairs and marks the books changed. GUI thread only.

#include "data/Time.h"
#include "kestrel/books/core/BillTable.h"
#include "kestrel/books/core/Booking.h"

namespace kestrel {

class Account;

// A bill's three dates; the zero time is an unset date.
struct BillDates {
    data::Time billed, due, done;
    bool operator==(const BillDates&) const = default;
};

// The dates OK stores: a due date before the bill date (an unset one too, while the bill date is
// set) becomes two weeks after the bill date at the same time of day; a done date before the bill
// date is cleared, which opens the bill again.
BillDates SettledBillDates(BillDates entered);

class BillEditor {
  public:
    BillEditor(Bill& bill, Account& books);
    BillEditor(const BillEditor&) = delete;
    BillEditor& operator=(const BillEditor&) = delete;

    // The booking a group shows and the booking dialog edits: the books' own, so that its changes
    // stay whatever the bill dialog ends with; for a missing one an empty booking of nothing,
    // whose changes go with this editor.
    Booking& Shown(BillLink link);
    bool Has(BillLink link) const;
    BillDates Dates() const { return {bill_.Billed, bill_.Due, bill_.Done}; }

    // OK with the dates entered: the bill takes them settled, and the books are marked changed
    // even when nothing changed.
    void Accept(BillDates entered);

  private:
    Bill& bill_;
    Account& books_;
    Booking noInvoice_, noPayment_;
};

}  // namespace kestrel
