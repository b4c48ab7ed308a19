#pragma once
// The bill dialog: one bill's invoice and payment bookings, shown, and its three dates, edited;
// its Invoice and Payment buttons open the booking dialog on either booking. The rules are the
// BillEditor's; the dialog shows them. GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/books/core/BillEditor.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class BillDialog {
  public:
    // `bookingDialog` runs the booking dialog on a booking the bill dialog shows; `windows` give
    // the font and the help's services.
    BillDialog(WindowServices windows, Bill& bill, Account& books, BookingDialogRun bookingDialog);

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when the bill took the dates,
    // gui::DlgCmdCancel otherwise; an error only when it could not be built, and then nothing was
    // shown. `started` (for tests) runs once the dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

  private:
    // The three fields of a booking's group.
    struct BookingFields {
        gui::LineEdit *period = nullptr, *contact = nullptr;
        gui::NumberEdit* money = nullptr;
    };

    gui::decl::Dialog Description();
    gui::decl::Widget BookingGroup(const char* title, BookingFields& fields);
    void Built(const std::function<void(gui::Dialog&)>& started);
    void ShowBooking(BillLink link);
    void EditBooking(BillLink link);
    void Submit();

    WindowServices windows_;
    BillEditor editor_;
    BookingDialogRun bookingDialog_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    BookingFields invoice_, payment_;
    gui::DateEdit *billed_ = nullptr, *due_ = nullptr, *done_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// Runs the dialog on a bill of the current books, its buttons on the booking dialog; false (and
// nothing shown) without books.
data::Result<bool> RunBillDialog(const BooksServices& services, Bill& bill,
                                 std::function<void(gui::Dialog&)> started = {});

}  // namespace kestrel
