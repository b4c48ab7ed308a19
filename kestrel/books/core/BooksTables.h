#pragma once
// The tables over the current books that more than one screen shows: the bookings the bookings
// pane lists, whose current booking the Bills and Booking types pages take and whose period the
// status line names, and the balance the Balance and Bank pages show, which the bookings pane's
// balance commands fill. The program's session makes the program's over its registry and hands
// them to what shows them; a test makes its own. GUI thread only.

#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/books/core/BookingTableModel.h"

namespace kestrel {

class BooksRegistry;

struct BooksTables {
    // The bookings follow the registry's current books from now on; the registry outlives them.
    explicit BooksTables(BooksRegistry& registry) : bookings(registry) {}
    BooksTables(const BooksTables&) = delete;
    BooksTables& operator=(const BooksTables&) = delete;

    // The registry whose current books they show.
    BooksRegistry& Registry() const { return bookings.Registry(); }

    BookingTableModel bookings;
    BalanceTableModel balance;
};

}  // namespace kestrel
