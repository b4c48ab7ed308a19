#pragma once
// The booking dialog: edits one booking, what it is booked on (a post or booking type), the
// contact, the amount, period, date, document, bank account and colour label, with the books'
// master data offered in type-ahead choice boxes. The rules are the BookingEditor's; the dialog
// shows them. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "data/Error.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/books/core/BookingEditor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class BookingDialog {
  public:
    // `books`: the current books, which the booking belongs to.
    // The type-ahead lists of its choice boxes hand their steps over through `gui`; `windows` give
    // the font and the help's services.
    BookingDialog(WindowServices windows, Booking& booking, Account& books, GuiHandOver& gui,
                  NewContactOffer newContact);

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when the booking took the entry,
    // gui::DlgCmdCancel otherwise; an error only when it could not be built, and then nothing was
    // shown. `started` (for tests) runs once the dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

  private:
    gui::decl::Dialog Description();
    void Built(const std::function<void(gui::Dialog&)>& started);
    void ContactChanged();
    void BankChanged();
    void Submit();

    WindowServices windows_;
    Booking& booking_;
    GuiHandOver& gui_;
    BookingEditor editor_;
    const BookingChoices choices_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::ComboBox *contact_ = nullptr, *id_ = nullptr, *bank_ = nullptr, *label_ = nullptr;
    gui::NumberEdit* money_ = nullptr;
    gui::LineEdit *title_ = nullptr, *period_ = nullptr, *document_ = nullptr;
    gui::DateEdit* date_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// Runs the dialog on a booking of the current books; false (and nothing shown) without them.
// Until the contacts screen offers its dialog, a contact to create is written to the log.
data::Result<bool> RunBookingDialog(const BooksServices& services, Booking& booking,
                                    std::function<void(gui::Dialog&)> started = {});

}  // namespace kestrel
