// The program's one books registry, whose books ask through the asker installed at each call,
// and the one bookings list over it, which the main window's bookings pane and the books' tabs
// share.

#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/InstalledServices.h"

namespace kestrel {

BooksRegistry& AccountRegistry() {
    static InstalledAsker asker;
    static BooksRegistry registry(asker);
    return registry;
}

std::shared_ptr<Account> CurrentAccount() {
    return AccountRegistry().Current();
}

BookingTableModel& BookingTable() {
    static BookingTableModel model(AccountRegistry());
    return model;
}

}  // namespace kestrel
