#pragma once
// What the Booking types tab's table does with the current books' booking types: the rows in the
// books' own order, their cells and label colours, the sort (which reorders the books' list),
// the commands (edit, insert, delete, find the current booking's type) and the comment pane.
// The table reads the books' list at every call; other books, or none, reset it. GUI thread only.

#include <string>

#include "kestrel/books/core/BooksListTable.h"

namespace kestrel {

struct Booking;

// Type, Title, Label, Contact.
inline constexpr int kBookingTypeColumns = 4;

class BookingTypeTable : public BooksListTable<BookingType> {
  public:
    // The registry's current books' booking types.
    BookingTypeTable(BooksRegistry& registry, MasterDialogRun<BookingType> dialog);
    BookingTypeTable(const BookingTypeTable&) = delete;
    BookingTypeTable& operator=(const BookingTypeTable&) = delete;

    std::string Text(int row, int column) const override;
    CellColours Colours(int row, int column) const override;

    // The commands on a row; the dialog edits the list's own record, which is put back as it was
    // unless it ends with OK.
    void Edit(int row) override;
    void Insert() override;
    void Delete(int row) override;
    // Opens the booking type the booking is booked on; nothing for a booking on a post.
    void Find(const Booking* booking);

  protected:
    Owned<BookingType>& List(Account& books) const override { return books.BookingTypes; }
    void Reindex(Account& books) const override { books.ReloadBookingTypes(); }
    BooksPart ListPart() const override { return BooksPart::BookingTypes; }
    // The Label column shows the label's colours.
    bool ReadsPart(BooksPart part) const override { return part == BooksPart::Labels; }
    bool Before(const BookingType& a, const BookingType& b) const override;

  private:
    MasterDialogRun<BookingType> dialog_;
};

}  // namespace kestrel
