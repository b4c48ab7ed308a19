#pragma once
// The bookings pane's table in the main window, joined to the program: the current file, the
// folder tree's focus, the View tab, the booking comment box and the program's clipboard.

#include <functional>
#include <memory>
#include <optional>

#include "gui/core/container.h"
#include "kestrel/books/BookingsTable.h"
#include "kestrel/files/core/Clipboard.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

struct BooksServices;
struct BooksTables;
class CurrentPaths;
struct MainWindowParts;

// Builds the table into its place in the bookings pane over the bookings of `tables`, whose
// balance its balance commands fill; the place owns it from then on (the table goes with the
// pane's windows); null (logged) when it could not be built. `current` names the current folder
// and file, `window` holds the View tabs and the booking's comment box; `treeFocused` tells
// whether the folder tree has the focus.
std::shared_ptr<BookingsTable> NewBookingsPane(const BooksServices& services, BooksTables& tables,
                                               gui::ContainerBase& place, Navigation& navigation,
                                               const CurrentPaths& current,
                                               const MainWindowParts& window,
                                               FileClipboard& clipboard,
                                               std::function<bool()> treeFocused);

// The clipboard's view of the current booking of the list; none without one.
std::optional<BookingRef> CurrentBookingRef(const BookingTableModel& bookings);

}  // namespace kestrel
