/*
 * Builds and runs the modal dialogs that edit a booking type, a contact, a label or a post in the
 * record the caller passes in, and answers true when one ended with OK. Each function declares
 * groups of fields bound to the record and hands them, with a check for OK, to a shared runner
 * that adds the buttons and the help. The record's own fields are written when the check submits
 * their binder, whereas transfer and bank rows write each change at once into rows held by an
 * editor. The callbacks refer to locals, which works because the runner returns only after the
 * dialog has ended.
 */
#include "kestrel/books/MasterDialogs.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/brush.h"
#include "kestrel/books/FieldLook.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BookingTypeEditor.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/LabelTable.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/ColorChooser.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Both heights are 100, so these limits leave only the width to vary, from 300 to 1000.
constexpr decl::Size kMasterGroupMin{300, 100}, kMasterGroupMax{1000, 100};
constexpr decl::Size kMasterChoiceMax{400, 20};
// Far outside any percentage or amount: the binder's range, not the field, refuses a value.
constexpr double kMasterNumberLimit = 1e15;

// Column 0 of the group's grid is for the caption of the same row. `field` has to name a field of
// the record that the surrounding group is bound to. `slot`, when given, receives the control once
// it is built.
decl::Widget MasterLine(std::string field, int row, gui::LineEdit** slot = nullptr) {
    return decl::LineEdit{
        .Place = {.Column = 1, .Row = row}, .AssignTo = slot, .Text = decl::Bind(std::move(field))};
}

// The field is bound to the entry's text, not to its position in the list.
decl::Widget MasterChoice(GuiHandOver& gui, std::vector<std::string> entries, std::string field,
                          int row) {
    return TypeAheadComboBox{.Window = {.MaxSize = kMasterChoiceMax},
                             .Place = {.Column = 1, .Row = row},
                             .Model = TypeAheadList(gui, std::move(entries)),
                             .Value = decl::Bind(std::move(field))};
}

// A number field whose arrow keys and wheel step nothing (a negative increment).
decl::Widget MasterNumber(std::string field, int row, std::string suffix,
                          std::optional<decl::Range> range = std::nullopt) {
    // With a range the binder checks the value before it is stored: a percentage of 250 can be
    // typed but does not reach the record. Without one, as for a bank's money, only the field's
    // wide limits apply.
    return decl::NumberEdit{
        .Place = {.Column = 1, .Row = row},
        .Decimals = 2,
        .Increment = -1,
        .MaxValue = kMasterNumberLimit,
        .MinValue = -kMasterNumberLimit,
        .Suffix = std::move(suffix),
        .Value = range ? decl::Bind(std::move(field), *range) : decl::Bind(std::move(field))};
}

// A group of the record's fields, bound to `record` by its own binder: one that OK submits, or
// (for a row of sub-records) one that takes every change at once.
template <class Record>
decl::Widget MasterGroup(std::string name, std::string title, std::vector<decl::Widget> rows,
                         Record* record, bool autoSubmit,
                         std::shared_ptr<gui::DataBinder>* binder = nullptr) {
    // `record` has to stay at its address while the dialog is open, as the binder writes to it.
    // `binder` is needed only where OK submits the group; a row that submits itself passes none.
    return decl::GroupBox{
        .Window = {.MaxSize = kMasterGroupMax, .MinSize = kMasterGroupMin, .Name = std::move(name)},
        .Layout = decl::Grid{.Columns = 2},
        .Children = std::move(rows),
        .DataBinder = {.AssignTo = binder,
                       .AutoSubmit = autoSubmit,
                       .DataSource = record,
                       .ErrorPresenter = decl::ToolTipErrorPresenter{}},
        .Title = std::move(title)};
}

// Counts from 1 for the reader: index 0 of "Transfer" gives "Transfer#1".
std::string RowTitle(const char* word, std::size_t index) {
    return std::string(word) + "#" + std::to_string(index + 1);
}

// The frame every master-data dialog shares; `accept` runs the checks on OK and says whether the
// dialog may close.
struct MasterFrame {
    // Name and title are bare pointers, so they have to outlive the run; the dialogs here pass
    // literals.
    const char* name;
    const char* title;
    decl::Size minSize;
    std::vector<decl::Widget> children;
    std::vector<std::string> help;
    std::vector<decl::Widget> extraButtons;
    // Answering false leaves the dialog open with what was typed.
    std::function<bool()> accept;
};

// Holds the slots that the framework fills with the dialog and its buttons. The button handlers
// capture `this`, so a runner has to stay in place until Run has returned.
class MasterDialogRunner {
  public:
    explicit MasterDialogRunner(const BooksServices& services) : windows_(WindowsOf(services)) {}

    // Puts the buttons in a row below the fields, builds the dialog and runs it until it is
    // closed. `built` is called once the controls exist, `started` when the dialog starts; either
    // may be empty.
    data::Result<bool> Run(MasterFrame frame, const std::function<void()>& built,
                           const std::function<void(gui::Dialog&)>& started) {
        std::vector<decl::Widget> buttons = std::move(frame.extraButtons);
        // Extra buttons stand at the left, and the spacer keeps them apart from OK and Cancel.
        // Without extras there is none.
        if (!buttons.empty()) buttons.push_back(decl::HSpacer{});
        // The check is copied into the handler, so the handler does not depend on `frame`. dialog_
        // is still null at this point and is read only when the button is clicked.
        buttons.push_back(DialogButton(&ok_, "OK", [this, accept = frame.accept] {
            if (accept()) dialog_->Accept();
        }));
        buttons.push_back(DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); }));
        std::vector<decl::Widget> children = std::move(frame.children);
        children.push_back(HelpRow(windows_, std::move(frame.help), std::move(buttons)));
        // The description holds the addresses of dialog_, ok_ and cancel_, not their values. That
        // lets the Enter and Escape buttons be named before they are built.
        const decl::Dialog description{.Window = {.Font = ProgramFont(windows_.settings),
                                                  .MinSize = frame.minSize,
                                                  .Name = frame.name},
                                       .Layout = decl::VBox{},
                                       .Children = std::move(children),
                                       .Icon = ProgramIcon(),
                                       .Title = frame.title,
                                       .AssignTo = &dialog_,
                                       .CancelButton = &cancel_,
                                       .DefaultButton = &ok_};
        // `started` is copied into the Starting handler, as that one fires later than this
        // callback, when the dialog begins to run.
        auto made = BuildDialog(description, [this, &built, &started] {
            if (built) built();
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        // Whatever ends the dialog other than OK counts as a cancel and gives false; an error is
        // reserved for a dialog that could not be built.
        return (*made)->Run() == gui::DlgCmdOK;
    }

    // Null until Run has built the dialog, so it is of use only to handlers that run while the
    // dialog is up.
    gui::Dialog* Dialog() const { return dialog_; }

    KestrelSettings& Settings() const { return windows_.settings; }

  private:
    WindowServices windows_;  // the font, the help's services
    gui::Dialog* dialog_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// False when there is no binder yet or when it refuses a value, so a caller that returns this
// keeps the dialog open.
bool SubmitBinder(const std::shared_ptr<gui::DataBinder>& binder) {
    return binder && binder->Submit().has_value();
}

}  // namespace

data::Result<bool> RunBookingTypeDialog(const BooksServices& services, BookingType& type,
                                        std::function<void(gui::Dialog&)> started) {
    // Holds the books for the length of the dialog. The editor and the choice lists get a bare
    // pointer, and the dialog's message loop could otherwise see the books replaced and freed.
    const std::shared_ptr<Account> books = services.registry.Current();
    BookingTypeEditor editor(type, books.get(), services.asker);
    std::shared_ptr<gui::DataBinder> typeBinder;
    std::vector<decl::Widget> children{
        MasterGroup(
            "TypeBox", "Type",
            {FieldCaption("ID", 0), MasterLine("ID", 0), FieldCaption("Name", 1),
             MasterLine("Title", 1), FieldCaption("Contact", 2),
             MasterChoice(services.gui, ContactChoices(books.get()), "ContactID", 2),
             FieldCaption("Label", 3),
             MasterChoice(services.gui, LabelChoices(books.get(), services.settings), "Label", 3)},
            &type, false, &typeBinder),
        decl::VSpacer{}};
    // Made once and copied into both choices of each transfer row.
    const std::vector<std::string> posts = PostChoices(books.get());
    // The groups below are bound to the elements' addresses, so the vector must not grow or shrink
    // while the dialog is open. The editor supplies a blank row after the filled ones: two
    // transfers show as three groups.
    std::vector<Transfer>& rows = editor.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        children.push_back(MasterGroup(
            RowTitle("Transfer", i), RowTitle("Transfer", i),
            {FieldCaption("Debit (+)", 0), MasterChoice(services.gui, posts, "DebitPostID", 0),
             FieldCaption("Credit (-)", 1), MasterChoice(services.gui, posts, "CreditPostID", 1),
             FieldCaption("Percent", 2),
             MasterNumber("Percent", 2, "%",
                          decl::Range{.Min = kMinTransferPercent, .Max = kMaxTransferPercent})},
            &rows[i], true));
    }
    children.push_back(decl::VSpacer{});
    MasterDialogRunner runner(services);
    // The editor gets the submit as a callback and so picks the moment at which the fields go into
    // the record. Its own answer decides whether the dialog closes.
    return runner.Run(
        {.name = "BookingTypeDialog",
         .title = "Booking Type",
         .minSize = {500, 500},
         .children = std::move(children),
         .help = {"BookingType", "Booking types", "Post types", "input"},
         .accept = [&] { return editor.Accept([&] { (void)SubmitBinder(typeBinder); }); }},
        {}, started);
}

data::Result<bool> RunContactDialog(const BooksServices& services, Contact& contact,
                                    std::function<void(gui::Dialog&)> started) {
    const std::shared_ptr<Account> books = services.registry.Current();
    ContactEditor editor(contact, books.get(), services.asker);
    std::shared_ptr<gui::DataBinder> contactBinder;
    std::vector<decl::Widget> fields;
    // Pairs of caption and record field, in the order of the rows. The two differ where the record
    // uses another word, as with Name and Title.
    const char* const lines[][2] = {{"ID", "ID"},
                                    {"Name", "Title"},
                                    {"Street", "Street"},
                                    {"City", "City"},
                                    {"Phone", "Phone"},
                                    {"Email", "Email"},
                                    {"BookingType", "BookingTypeID"}};
    // The increment sits in the second push, so caption and field share a row. After the seven
    // lines `row` is 7, which is the row of the Label choice.
    int row = 0;
    for (const auto& [caption, field] : lines) {
        fields.push_back(FieldCaption(caption, row));
        fields.push_back(MasterLine(field, row++));
    }
    fields.push_back(FieldCaption("Label", row));
    fields.push_back(
        MasterChoice(services.gui, LabelChoices(books.get(), services.settings), "Label", row));
    std::vector<decl::Widget> children{
        MasterGroup("TypeBox", "Type", std::move(fields), &contact, false, &contactBinder)};
    // Bound by address like the transfer rows, so the list has to keep its size until the dialog
    // has ended.
    std::vector<Bank>& banks = editor.Rows();
    for (std::size_t i = 0; i < banks.size(); ++i) {
        children.push_back(
            MasterGroup(RowTitle("BankAccount", i), RowTitle("BankAccount", i),
                        {FieldCaption("ID", 0), MasterLine("ID", 0), FieldCaption("Title", 1),
                         MasterLine("Title", 1), FieldCaption("Number", 2), MasterLine("Number", 2),
                         FieldCaption("Money", 3), MasterNumber("Money", 3, " " + AppMoneySign())},
                        &banks[i], true));
    }
    MasterDialogRunner runner(services);
    return runner.Run(
        {.name = "ContactDialog",
         .title = "Contact",
         .minSize = {500, 500},
         .children = std::move(children),
         .help = {"Contact", "input"},
         .accept = [&] { return editor.Accept([&] { (void)SubmitBinder(contactBinder); }); }},
        {}, started);
}

data::Result<bool> RunLabelDialog(const BooksServices& services, ColorLabel& label,
                                  std::function<void(gui::Dialog&)> started) {
    // Made before the dialog opens. Chosen colours go into the label at once so that the fields
    // can show them, and this object is what takes them back on Cancel.
    LabelColours colours(label);
    std::shared_ptr<gui::DataBinder> binder;
    gui::LineEdit *id = nullptr, *name = nullptr;
    MasterDialogRunner runner(services);
    // Both fields show what a row of this label looks like.
    const auto paint = [&] {
        for (gui::LineEdit* field : {id, name}) {
            // The slots are null until the fields are built.
            if (!field) continue;
            field->SetTextColor(gui::Color{label.TextColor});
            // If no brush can be made, the field keeps its former background.
            if (auto brush = gui::NewSolidColorBrush(gui::Color{label.LabelColor}))
                field->SetBackground(std::shared_ptr<gui::Brush>(std::move(*brush)));
            (void)field->Invalidate();
        }
    };
    // `text` picks which of the two colours is changed. The chooser opens with the present one and
    // has this dialog as its owner, which exists by then because only the buttons call this.
    const auto choose = [&](bool text) {
        const gui::Color now{text ? label.TextColor : label.LabelColor};
        const gui::Color chosen = ChooseColor(now, runner.Dialog(), runner.Settings());
        if (text) {
            colours.ChooseText(chosen.value);
        } else {
            colours.ChooseLabel(chosen.value);
        }
        paint();
    };
    // `paint` is passed as the step after building, so the fields have the label's colours when
    // the dialog first shows.
    auto ended = runner.Run(
        {.name = "LabelDialog",
         .title = "Label",
         .minSize = {400, 200},
         .children = {MasterGroup("LabelBox", "Label",
                                  {FieldCaption("id", 0), MasterLine("ID", 0, &id),
                                   FieldCaption("name", 1), MasterLine("Title", 1, &name)},
                                  &label, false, &binder)},
         .help = {"styles Labels", "styles", "input"},
         .extraButtons = {decl::PushButton{.OnClicked = [&] { choose(true); },
                                           .Text = "text color"},
                          decl::PushButton{.OnClicked = [&] { choose(false); },
                                           .Text = "label color"}},
         .accept = [&] { return SubmitBinder(binder); }},
        paint, started);
    // `ended` is tested first, as an error holds no bool to read. The ID and title need no undoing
    // here: their binder writes them only on OK.
    if (!ended || !*ended) colours.Cancel();
    return ended;
}

data::Result<bool> RunPostDialog(const BooksServices& services, Post& post,
                                 std::function<void(gui::Dialog&)> started) {
    std::shared_ptr<gui::DataBinder> binder;
    MasterDialogRunner runner(services);
    // A post has neither sub-rows nor an editor, so the binder's submit is the whole check: OK
    // closes the dialog once the submit succeeds.
    return runner.Run({.name = "PostDialog",
                       .title = "Post",
                       .minSize = {400, 200},
                       .children = {MasterGroup("PostBox", "Post",
                                                {FieldCaption("id", 0), MasterLine("ID", 0),
                                                 FieldCaption("name", 1), MasterLine("Title", 1)},
                                                &post, false, &binder)},
                       .help = {"Post types", "input"},
                       .accept = [&] { return SubmitBinder(binder); }},
                      {}, started);
}

}  // namespace kestrel
