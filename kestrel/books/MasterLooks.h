#pragma once
// The four master-data screens as the main window places them: each one's table, over the real
// dialog, and how its view looks.

#include <functional>
#include <memory>

#include "kestrel/books/MasterDataScreen.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {

struct Booking;

struct MasterScreenParts {
    std::unique_ptr<MasterRows> table;
    MasterScreenLook look;
};

// Find opens the booking type of the booking `currentBooking` gives (null: none).
MasterScreenParts BookingTypeScreen(const BooksServices& services,
                                    std::function<const Booking*()> currentBooking);
MasterScreenParts ContactScreen(const BooksServices& services);
MasterScreenParts LabelScreen(const BooksServices& services);
// Without a comment pane of its own: the Post types tab holds the one the tree shares.
MasterScreenParts PostScreen(const BooksServices& services);

}  // namespace kestrel
