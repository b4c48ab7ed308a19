/*
 * Pairs each master-data table with the dialog that edits its records and with the look of its
 * view. A screen function builds the table over the books' services, wraps the matching
 * Run...Dialog function into the one-argument callback the table takes, and returns both parts
 * together. Nothing is shown here: a dialog opens when the table calls its callback. The look's
 * designated initialisers have to follow the declaration order of MasterScreenLook, or they don't
 * compile.
 */
#include "kestrel/books/MasterLooks.h"

#include "kestrel/books/MasterDialogs.h"
#include "kestrel/books/core/BookingTypeTable.h"
#include "kestrel/books/core/ContactTable.h"
#include "kestrel/books/core/LabelTable.h"
#include "kestrel/books/core/PostTable.h"

namespace kestrel {
namespace {

// The columns as the tables number them.
constexpr ColumnLook kBookingTypeColumnLooks[kBookingTypeColumns] = {{"ID", "Type", 72},
                                                                     {"Title", "Title", 200},
                                                                     {"Label", "Label", 100},
                                                                     {"ContactID", "Contact", 100}};
// The array bound comes from the table's own column count, so a surplus entry fails to compile,
// but a missing one is silently filled with empty values.
constexpr ColumnLook kContactColumnLooks[kContactColumns] = {
    {"ID", "ID", 0},       {"Name", "Name", 0},         {"Street", "Street", 0},
    {"City", "City", 0},   {"Bank", "Bank", 0},         {"Phone", "Phone", 0},
    {"Email", "Email", 0}, {"Lastused", "Lastused", 0}, {"Bookingtype", "Bookingtype", 0},
    {"Label", "Label", 0}};
constexpr ColumnLook kLabelColumnLooks[kLabelColumns] = {{"id", "ID", 0},
                                                         {"name", "Name", 0},
                                                         {"textColor", "Text color", 0},
                                                         {"labelColor", "Label color", 0}};
// Sized by its own two entries, not by a count from the table, so the compiler won't notice a
// difference in number.
constexpr ColumnLook kPostColumnLooks[] = {{"id", "id", 0}, {"name", "name", 0}};

// The dialog as the table runs it, over the books' services.
template <class Record>
MasterDialogRun<Record> MasterDialog(const BooksServices& services,
                                     data::Result<bool> (*run)(const BooksServices&, Record&,
                                                               std::function<void(gui::Dialog&)>)) {
    // The capture copies the services struct, so the callback doesn't depend on the caller's
    // object. The empty third argument must be written out, as a function pointer carries no
    // default arguments.
    return [services, run](Record& record) { return run(services, record, {}); };
}

}  // namespace

MasterScreenParts BookingTypeScreen(const BooksServices& services,
                                    std::function<const Booking*()> currentBooking) {
    auto table = std::make_unique<BookingTypeTable>(services.registry,
                                                    MasterDialog(services, RunBookingTypeDialog));
    // Taken before the pointer is moved away. Moving a unique_ptr leaves the table at its address,
    // so the reference in `find` holds as long as the table lives.
    BookingTypeTable& types = *table;
    return {std::move(table),
            {.viewName = "BookingTypeTableView",
             .columns = kBookingTypeColumnLooks,
             .columnsOrderable = true,
             .lastColumnStretched = true,
             .programFont = true,
             .commentName = "bookingTypeComment",
             .find = [&types, currentBooking = std::move(currentBooking)] {
                 // An empty `currentBooking` counts as no booking, as calling an empty
                 // std::function would throw.
                 types.Find(currentBooking ? currentBooking() : nullptr);
             }}};
}

MasterScreenParts ContactScreen(const BooksServices& services) {
    return {
        std::make_unique<ContactTable>(services.registry, MasterDialog(services, RunContactDialog)),
        {.viewName = "ContactTableView",
         .columns = kContactColumnLooks,
         .columnsOrderable = true,
         .lastColumnStretched = true,
         .minSize = {100, 50},
         .commentName = "contactComment"}};
}

MasterScreenParts LabelScreen(const BooksServices& services) {
    return {std::make_unique<LabelTable>(services, MasterDialog(services, RunLabelDialog)),
            {.viewName = "LabelTableView",
             .columns = kLabelColumnLooks,
             .help = {"styles Labels", "styles", "input"}}};
}

MasterScreenParts PostScreen(const BooksServices& services) {
    return {
        std::make_unique<PostTable>(services, MasterDialog(services, RunPostDialog)),
        {.viewName = "PostTableView", .columns = kPostColumnLooks, .lastColumnStretched = true}};
}

}  // namespace kestrel
