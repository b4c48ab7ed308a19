#pragma once
// The editing of one booking type as the booking-type dialog does it: the transfer rows worked on
// as a copy with one blank row appended, the choice lists of its combo boxes, and OK, which
// checks the rows, takes the entered fields and checks the booking type, putting it back as it
// was when a check fails. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include "kestrel/books/core/MasterData.h"

namespace kestrel {

class Account;
class Asker;
class KestrelSettings;

inline constexpr double kMinTransferPercent = 0, kMaxTransferPercent = 200;

// A transfer row is blank when both its posts are empty; its percentage does not matter.
bool IsBlankTransfer(const Transfer& row);

// The rows up to the first blank one, each post cut at its first "#", when every one names two
// valid posts (of the books, when there are books); else false after a warning naming the first
// failure. The booking type takes exactly those rows when they pass.
bool TransferValidate(BookingType& type, std::vector<Transfer>& rows, const Account* books,
                      Asker& asker);

// Choice lists: "ID# " and the rest. Contacts with name, street and city as words; labels of the
// books, else of the settings; posts of the books.
std::vector<std::string> ContactChoices(const Account* books);
std::vector<std::string> LabelChoices(const Account* books, KestrelSettings& settings);
std::vector<std::string> PostChoices(const Account* books);

class BookingTypeEditor {
  public:
    // `books` may be null: no books are current. Its warnings go through `asker`.
    BookingTypeEditor(BookingType& type, Account* books, Asker& asker);

    BookingType& Type() { return type_; }
    // The working rows: the type's transfers and a blank row at 100 percent.
    std::vector<Transfer>& Rows() { return rows_; }

    // OK: `submit` writes the entered fields into the booking type once the rows pass; then the
    // contact is cut back to its ID and the booking type checked. True: the books are marked
    // changed and the dialog may close; false: the booking type is as it was, the dialog stays.
    bool Accept(const std::function<void()>& submit);

  private:
    BookingType& type_;
    Account* books_;
    Asker& asker_;
    std::vector<Transfer> rows_;
};

}  // namespace kestrel
