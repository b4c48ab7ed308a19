#pragma once
// The books' pages of the main window: Balance, Bills and Periods, the master data's Post types,
// Booking types, Document types and Styles; and the current books' contacts, which the Contacts
// tab shows beside the mail's.

#include <functional>
#include <optional>
#include <string>

#include "kestrel/common/TabRow.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {

class BooksRegistry;
struct AreaContext;
struct BooksServices;
struct BooksTables;
class Navigation;
class PeriodsScreen;

// What the books' pages reach of the program.
struct BooksTabLinks {
    BooksRegistry& books;
    // The balance the Balance and Bank pages show, and the bookings whose current booking the
    // Bills and Booking types pages take and which an edited period lists again.
    BooksTables& tables;
    // The questions to the user and the settings record.
    AreaContext& area;
    Navigation& navigation;
    // The current folder, whose period the Bills and Periods tables follow.
    Current<std::string>& folder;
    // The current folder's period ID when it is the folder of a period of the current books.
    std::function<std::optional<std::string>()> folderPeriod;
    // Whether the Bills or the Periods tab is the main window's current tab.
    std::function<bool()> showingBills;
    std::function<bool()> showingPeriods;
    // The current folder's counts, none without a current folder (the Balance and Bills tabs'
    // status line).
    std::function<std::optional<StatusDir>()> folderCounts;
    // Turns the side panes on when they are off (the Periods tab).
    std::function<void()> showPanes;
    // Builds the Styles tab's Notes page (the viewer's note styles).
    std::function<void(gui::TabPage&)> noteStyles;
    // Told the Periods tab's screen once its page is built.
    std::function<void(PeriodsScreen&)> periodsBuilt;
};

struct BooksTabs {
    TabRow balance, bills, periods, postTypes, bookingTypes, documentTypes, styles;
};

// The books' rows, in the order each comes among the main tabs.
BooksTabs BooksTabRows(BooksTabLinks links);

// The Contacts tab's Booking page: the current books' contacts.
void BuildBooksContactsPage(const BooksServices& services, gui::TabPage& page);
// The books' services of what the program gives the area.
BooksServices BooksServicesOf(BooksRegistry& books, const AreaContext& area);

}  // namespace kestrel
