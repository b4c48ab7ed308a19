#pragma once
// What the Contacts tab's "Booking" table does with the current books' contacts: the rows in the
// books' own order, their cells and label colours, the sort with its tie-breaks (which reorders
// the books' list), the commands (edit on a copy, insert, delete, a new contact proposed by a
// booking) and the comment pane. An accepted change of the company's own contact brings its bank
// accounts' posts up to date. The table reads the books' list at every call; other books, or
// none, reset it. GUI thread only.

#include <string>

#include "kestrel/books/core/BooksListTable.h"

namespace kestrel {

struct Booking;

// ID, Name, Street, City, Bank, Phone, Email, Lastused, Bookingtype, Label.
inline constexpr int kContactColumns = 10;

// Whether contact `a` goes before `b` sorted by the column: the column's value in natural order
// ignoring case, a tie (the same bytes) decided by the column's tie-breaks and at last the IDs,
// all reversed descending. Values that differ only in letter case keep their order either way.
bool ContactBefore(int column, data::SortOrder order, const Contact& a, const Contact& b);

class ContactTable : public BooksListTable<Contact> {
  public:
    // The registry's current books' contacts.
    ContactTable(BooksRegistry& registry, MasterDialogRun<Contact> dialog);
    ContactTable(const ContactTable&) = delete;
    ContactTable& operator=(const ContactTable&) = delete;

    // Lastused as year-month-day (empty for never); the booking type's title, else its ID and "?".
    std::string Text(int row, int column) const override;
    CellColours Colours(int row, int column) const override;

    // The commands on a row; Edit runs the dialog on a copy that replaces the contact on OK.
    void Edit(int row) override;
    void Insert() override;
    void Delete(int row) override;
    // Proposes a contact for a booking naming an unknown one: true when the user added it.
    bool InsertFromBooking(const Booking& booking);

  protected:
    Owned<Contact>& List(Account& books) const override { return books.Contacts; }
    void Reindex(Account& books) const override { books.ReloadContacts(); }
    BooksPart ListPart() const override { return BooksPart::Contacts; }
    // The Bookingtype column reads the booking types' titles, the Label column the labels.
    bool ReadsPart(BooksPart part) const override {
        return part == BooksPart::BookingTypes || part == BooksPart::Labels;
    }
    bool Before(const Contact& a, const Contact& b) const override {
        return ContactBefore(column_, order_, a, b);
    }

  private:
    bool Add(Contact contact);

    MasterDialogRun<Contact> dialog_;
};

}  // namespace kestrel
