/*
 * Shows a bill's two bookings and edits its three dates in a modal dialog. Run builds the widgets
 * from Description, Built fills them from editor_, and then the dialog runs. The Invoice and
 * Payment buttons go through the given booking dialog and show the booking again, while OK passes
 * the dates to the editor. The widget pointers are filled by the build, so the methods that use
 * them must come after it.
 */
#include "kestrel/books/BillDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/BookingDialog.h"
#include "kestrel/books/FieldLook.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr decl::Size kBillDialogMinSize{500, 300};
constexpr decl::Size kBillButtonSize{80, 40};
// Both sizes have a height of 100, so a group keeps that height while its width may run from 300
// to 1000.
constexpr decl::Size kBillGroupMinSize{300, 100}, kBillGroupMaxSize{1000, 100};
// In English, 21 March 2024 reads "Thu 2024-03-21".
constexpr const char* kBillDateFormat = "ddd yyyy-MM-dd";

decl::Widget BillGroup(std::string name, std::string title, std::vector<decl::Widget> rows) {
    return decl::GroupBox{
        .Window = {.MaxSize = kBillGroupMaxSize, .MinSize = kBillGroupMinSize, .Name = name},
        .Layout = decl::Grid{.Columns = 2},
        .Children = std::move(rows),
        .Title = std::move(title)};
}

// The picker's own "no date" state stands for an unset date: a picker that had to show one as a
// day could not read it back as unset where 1 January 1601 lies outside its calendar.
decl::Widget BillDate(gui::DateEdit** slot, int row) {
    return decl::DateEdit{.Place = {.Column = 1, .Row = row},
                          .AssignTo = slot,
                          .Format = kBillDateFormat,
                          .NoneOption = true};
}

}  // namespace

// Makes no widget: the pointers stay null until Run builds the dialog.
BillDialog::BillDialog(WindowServices windows, Bill& bill, Account& books,
                       BookingDialogRun bookingDialog)
    : windows_(windows), editor_(bill, books), bookingDialog_(std::move(bookingDialog)) {}

// The fields are disabled because a booking is changed through its own dialog, not here. `fields`
// must be one of the dialog's members, since the description keeps the addresses of its pointers
// for the build to fill. The title also names the group: "Invoice" gives "InvoiceBox". Money may
// be negative, so its range runs equally far on both sides of zero.
decl::Widget BillDialog::BookingGroup(const char* title, BookingFields& fields) {
    const auto shown = [](gui::LineEdit** slot, int row) {
        return decl::LineEdit{
            .Window = {.Enabled = false}, .Place = {.Column = 1, .Row = row}, .AssignTo = slot};
    };
    return BillGroup(
        std::string(title) + "Box", title,
        {FieldCaption("Period", 0), shown(&fields.period, 0), FieldCaption("Contact", 1),
         shown(&fields.contact, 1), FieldCaption("Money", 2),
         decl::NumberEdit{.Window = {.Enabled = false},
                          .Place = {.Column = 1, .Row = 2},
                          .AssignTo = &fields.money,
                          .Decimals = 2,
                          .MaxValue = kMaxMoney,
                          .MinValue = -kMaxMoney,
                          .Suffix = " " + AppMoneySign()}});
}

// The button actions capture `this`, so the BillDialog must live as long as the dialog it
// describes. ok_ and cancel_ are passed by address, both to the buttons and to the dialog's
// default and cancel roles, because no button exists yet.
decl::Dialog BillDialog::Description() {
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = kBillDialogMinSize,
                   .Name = "BillDialog"},
        .Layout = decl::VBox{},
        .Children =
            {BookingGroup("Invoice", invoice_), BookingGroup("Payment", payment_),
             BillGroup("DateBox", "Date",
                       {FieldCaption("Billed", 0), BillDate(&billed_, 0), FieldCaption("Due", 1),
                        BillDate(&due_, 1), FieldCaption("Done", 2), BillDate(&done_, 2)}),
             HelpRow(windows_,
                     {"Bills", "Bill", "Bookings", "Booking", "Booking types", "Post types",
                      "know debit and credit", "input"},
                     {DialogButton(
                          nullptr, "Invoice", [this] { EditBooking(BillLink::Invoice); },
                          kBillButtonSize),
                      DialogButton(
                          nullptr, "Payment", [this] { EditBooking(BillLink::Payment); },
                          kBillButtonSize),
                      decl::HSpacer{},
                      DialogButton(
                          &ok_, "OK", [this] { Submit(); }, kBillButtonSize),
                      DialogButton(
                          &cancel_, "Cancel", [this] { dialog_->Cancel(); }, kBillButtonSize)})},
        .Icon = ProgramIcon(),
        .Title = "Bill",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// Called by BuildDialog once the widget pointers are set, so the fields hold the bill's values
// before the dialog runs.
void BillDialog::Built(const std::function<void(gui::Dialog&)>& started) {
    ShowBooking(BillLink::Invoice);
    ShowBooking(BillLink::Payment);
    const BillDates dates = editor_.Dates();
    (void)billed_->SetDate(dates.billed);
    (void)due_->SetDate(dates.due);
    (void)done_->SetDate(dates.done);
    // The handler copies `started`, as it runs after this call has ended. An empty function
    // attaches nothing.
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

// Copies a booking's current values into its group, both at the start and after an edit.
void BillDialog::ShowBooking(BillLink link) {
    const Booking& booking = editor_.Shown(link);
    BookingFields& fields = link == BillLink::Invoice ? invoice_ : payment_;
    (void)fields.period->SetText(booking.PeriodID);
    (void)fields.contact->SetText(booking.ContactID);
    (void)fields.money->SetValue(booking.Money);
}

void BillDialog::EditBooking(BillLink link) {
    // The booking dialog stores into the booking itself: its result changes nothing here.
    (void)bookingDialog_(editor_.Shown(link));
    // Shown again whatever the booking dialog returned: an accepted edit appears, and a cancelled
    // one leaves the same values.
    ShowBooking(link);
}

// The one place where the dates reach the bill. Cancel skips it and leaves them as they were, but
// changes already stored through the Invoice or Payment button remain.
void BillDialog::Submit() {
    editor_.Accept({billed_->Date(), due_->Date(), done_->Date()});
    dialog_->Accept();
}

data::Result<int> BillDialog::Run(std::function<void(gui::Dialog&)> started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return std::unexpected(made.error());
    // Results other than OK count as a cancel, so callers have just two outcomes to tell apart.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

data::Result<bool> RunBillDialog(const BooksServices& services, Bill& bill,
                                 std::function<void(gui::Dialog&)> started) {
    // This shared pointer keeps the books alive until the dialog has closed, even if the registry
    // moves to other books meanwhile.
    const std::shared_ptr<Account> books = services.registry.Current();
    if (!books) return false;
    BillDialog dialog(WindowsOf(services), bill, *books, [&services](Booking& booking) {
        return RunBookingDialog(services, booking);
    });
    auto result = dialog.Run(std::move(started));
    if (!result) return std::unexpected(result.error());
    // False stands both for a cancelled dialog and for missing books; a failed build comes back as
    // an error instead.
    return *result == gui::DlgCmdOK;
}

}  // namespace kestrel
