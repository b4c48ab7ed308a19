/*
 * Lets the user edit one booking in a modal form, with a bank and a contact that fill each other
 * in. RunBookingDialog takes the current books and runs a BookingDialog, whose Run builds the
 * Description, lets Built put in the values and attach the handlers, and waits for the end. The
 * boxes work on their own texts: Submit gathers them into a copy of the booking, and the
 * BookingEditor decides whether that copy is stored. A refused entry leaves the form open.
 */
#include "kestrel/books/BookingDialog.h"

#include <utility>
#include <vector>

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/FieldLook.h"
#include "kestrel/books/MasterDialogs.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/MasterRows.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr decl::Size kDialogMinSize{500, 300};
constexpr decl::Size kChoiceMaxSize{400, 20};

// The slot is the address of a member that the build fills, so the box can be used once the dialog
// is made. The row has to match that of the caption beside it.
decl::Widget Choice(GuiHandOver& gui, gui::ComboBox** slot, std::vector<std::string> entries,
                    int row) {
    return TypeAheadComboBox{.Window = {.MaxSize = kChoiceMaxSize},
                             .Place = {.Column = 1, .Row = row},
                             .AssignTo = slot,
                             .Model = TypeAheadList(gui, std::move(entries))};
}

// A line edit gets its text with its description, whereas the choice boxes and the amount and date
// receive theirs in Built.
decl::Widget Line(gui::LineEdit** slot, std::string text, int row) {
    return decl::LineEdit{
        .Place = {.Column = 1, .Row = row}, .AssignTo = slot, .Text = std::move(text)};
}

// The qualified name calls the base window's SetText, whatever the combo box declares under that
// name. A failure is ignored.
void SetText(gui::ComboBox* box, std::string_view text) {
    (void)box->gui::WindowBase::SetText(text);
}

}  // namespace

// The lists offered by the boxes are put together once, here, from the books and the labels in the
// current settings.
BookingDialog::BookingDialog(WindowServices windows, Booking& booking, Account& books,
                             GuiHandOver& gui, NewContactOffer newContact)
    : windows_(windows),
      booking_(booking),
      gui_(gui),
      editor_(booking, books, std::move(newContact)),
      choices_(MakeBookingChoices(&books, CurrentBooksSettings().Labels)) {}

// Captions and fields share the row numbers 0 to 8; a new field needs the same number in both. The
// description holds addresses of this object's members, so the object must stay in place while the
// dialog exists.
decl::Dialog BookingDialog::Description() {
    std::vector<decl::Widget> fields{
        FieldCaption("Contact", 0),
        Choice(gui_, &contact_, choices_.contacts, 0),
        FieldCaption("Money", 1),
        decl::NumberEdit{.Place = {.Column = 1, .Row = 1},
                         .AssignTo = &money_,
                         .Decimals = 2,
                         // Below zero: the arrow keys and the wheel step nothing.
                         .Increment = -1,
                         .MaxValue = kMaxMoney,
                         .MinValue = -kMaxMoney,
                         .Suffix = " " + AppMoneySign()},
        FieldCaption("ID", 2),
        Choice(gui_, &id_, choices_.ids, 2),
        FieldCaption("Title", 3),
        Line(&title_, booking_.Title, 3),
        FieldCaption("PeriodID", 4),
        Line(&period_, booking_.PeriodID, 4),
        FieldCaption("Date", 5),
        decl::DateEdit{.Place = {.Column = 1, .Row = 5},
                       .AssignTo = &date_,
                       .Format = "ddd yyyy-MM-dd HH:mm:ss"},
        FieldCaption("Document", 6),
        Line(&document_, booking_.Document, 6),
        FieldCaption("Bank", 7),
        Choice(gui_, &bank_, choices_.banks, 7),
        FieldCaption("Label", 8),
        Choice(gui_, &label_, choices_.labels, 8)};
    // The OK and Cancel slots serve twice: the buttons are assigned to them, and the dialog names
    // them as its default and cancel button.
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = kDialogMinSize,
                   .Name = "BookingDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{.Window = {.MaxSize = {1000, 100},
                                               .MinSize = {300, 100},
                                               .Name = "TypeBox"},
                                    .Layout = decl::Grid{.Columns = 2},
                                    .Children = std::move(fields),
                                    .Title = "Type"},
                     HelpRow(windows_,
                             {"Booking", "bookings", "Booking types", "Post types", "bill", "bills",
                              "know debit and credit", "input"},
                             {DialogButton(&ok_, "OK", [this] { Submit(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "Booking",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// The booking's values, then the fills that follow each box's changes from now on.
void BookingDialog::Built(const std::function<void(gui::Dialog&)>& started) {
    // The texts go in before the handlers are attached. The other way round, opening a booking
    // would already run the fills and could change a bank or contact nobody touched.
    SetText(contact_, booking_.ContactID);
    SetText(id_, booking_.ID);
    SetText(bank_, booking_.Bank);
    SetText(label_, booking_.Label);
    (void)money_->SetValue(booking_.Money);
    (void)date_->SetDate(booking_.Date);
    contact_->TextChanged().Attach([this] { ContactChanged(); });
    bank_->TextChanged().Attach([this] { BankChanged(); });
    // The callback is copied into the handler, so it does not depend on the caller's reference.
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

void BookingDialog::ContactChanged() {
    // No value means the bank box is left alone. A filled bank raises BankChanged in its turn, as
    // typing there would.
    if (auto bank = editor_.BankOfContact(contact_->Text(), bank_->Text())) SetText(bank_, *bank);
}

void BookingDialog::BankChanged() {
    // Both texts are read once, before either box is altered. Setting the contact runs
    // ContactChanged, which may write the bank box, so the bank from this result is set afterwards
    // and has the last word.
    const BookingEditor::BankFill fill = editor_.BankChanged(bank_->Text(), contact_->Text());
    if (fill.contact) SetText(contact_, *fill.contact);
    // Last: it raises this handler once more, which then finds the print form.
    if (fill.bank) SetText(bank_, *fill.bank);
}

void BookingDialog::Submit() {
    // Starts from a copy of the booking, so whatever has no box in the form keeps its value, and
    // the booking itself is untouched until the editor accepts the entry.
    Booking entry = booking_;
    entry.ContactID = contact_->Text();
    entry.Money = money_->Value();
    entry.ID = id_->Text();
    entry.Title = title_->Text();
    entry.PeriodID = period_->Text();
    entry.Date = date_->Date();
    entry.Document = document_->Text();
    entry.Bank = bank_->Text();
    entry.Label = label_->Text();
    // Only a stored entry closes the dialog with OK. With another answer the form stays open with
    // all its texts, and the focus goes to the bank box.
    if (editor_.Accept(std::move(entry)) == BookingAccepted::Stored) {
        dialog_->Accept();
        return;
    }
    // The wrong number stays for correcting.
    (void)bank_->SetFocus();
}

data::Result<int> BookingDialog::Run(std::function<void(gui::Dialog&)> started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return std::unexpected(made.error());
    // A result other than OK, however the dialog ended, is reported as Cancel, so callers have two
    // outcomes to deal with besides an error.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

data::Result<bool> RunBookingDialog(const BooksServices& services, Booking& booking,
                                    std::function<void(gui::Dialog&)> started) {
    // The shared pointer keeps these books alive for the whole modal run, even if other books
    // become current meanwhile. With no current books the answer is false, the same as for a
    // cancelled dialog.
    const std::shared_ptr<Account> books = services.registry.Current();
    if (!books) return false;
    // A contact the books do not know yet joins them when its dialog ends with OK.
    BookingDialog dialog(
        WindowsOf(services), booking, *books, services.gui,
        [&services](Account& owner, Contact contact) {
            // The contact is this lambda's own copy: its dialog edits it, and it is moved into the
            // books afterwards. If that dialog is not accepted, the books gain nothing.
            if (MasterDialogAccepted(RunContactDialog(services, contact), "ContactDialog"))
                (void)AddContact(owner, std::move(contact));
        });
    auto result = dialog.Run(std::move(started));
    // A dialog that could not be built or run is passed on as an error, apart from the false that
    // stands for Cancel.
    if (!result) return std::unexpected(result.error());
    return *result == gui::DlgCmdOK;
}

}  // namespace kestrel
