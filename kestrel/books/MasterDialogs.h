#pragma once
// The edit dialogs of the books' master data, all in one frame: a group box of the record's
// fields, for a record with sub-records one group per row of a working copy with a blank row
// appended, and a row of help, the dialog's own buttons, OK and Cancel. The rules are the
// editors'; the dialogs show them. Each runs owned by the current form and answers true when it
// ended with OK (the record then holds what was entered), an error when it could not be built,
// and then nothing was shown. `started` (for tests) runs once the dialog runs. GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {

// A booking type with its transfer rows, checked on OK against the current books.
data::Result<bool> RunBookingTypeDialog(const BooksServices& services, BookingType& type,
                                        std::function<void(gui::Dialog&)> started = {});
// A contact with its bank accounts, whose numbers OK checks as IBANs.
data::Result<bool> RunContactDialog(const BooksServices& services, Contact& contact,
                                    std::function<void(gui::Dialog&)> started = {});
// A colour label, its two colours chosen with the colour chooser and shown on its fields; a
// dialog that does not end with OK gives the label its colours back.
data::Result<bool> RunLabelDialog(const BooksServices& services, ColorLabel& label,
                                  std::function<void(gui::Dialog&)> started = {});
// A post of the chart: its ID and title, taken as entered.
data::Result<bool> RunPostDialog(const BooksServices& services, Post& post,
                                 std::function<void(gui::Dialog&)> started = {});

}  // namespace kestrel
