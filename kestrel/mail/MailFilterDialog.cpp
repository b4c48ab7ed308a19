/*
 * Builds and runs the modal editor of one mail filter. Run turns the declarative Description into
 * real windows, and the AssignTo entries there fill the class's widget pointers; Reset then copies
 * the editor's working copy into the widgets, and Submit copies the widgets back. Test, Run now
 * and OK first call Submit and ShowIcons and then let the MailFilterEditor act, so the editor
 * works on what stands on the screen. Negations take another way: a click changes them directly in
 * the editor. The THEN widgets exist only for an action, so Submit and Reset ask IsView before
 * they touch them.
 */
#include "kestrel/mail/MailFilterDialog.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/declarative/widgets.h"
#include "gui/graphics/color.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr gui::Size kFilterDialogMinSize{600, 400};

// One flag of the Set pages: its condition's label and field, its action's label and field, and
// its icon.
struct FilterDialogFlag {
    std::string_view checkLabel;
    // Pointers to members let one loop in Submit and one in Reset handle the five string fields,
    // where otherwise each flag would need its own lines.
    std::string mail::MailFilterCheck::*check;
    std::string_view actionLabel;
    std::string mail::MailFilterAction::*action;
    std::string_view icon;
};

// The position in this table is the flag's row on the IF page and its index in checkFlags_ and
// actionFlags_. An entry left out would still compile and leave null member pointers at the end,
// so kMailFilterFlags must change together with the table.
constexpr std::array<FilterDialogFlag, kMailFilterFlags> kFilterDialogFlags{{
    {"Seen", &mail::MailFilterCheck::IsSeen, "is Seen", &mail::MailFilterAction::SetSeen, "eye"},
    {"Todo", &mail::MailFilterCheck::IsFlagged, "is Todo", &mail::MailFilterAction::SetFlagged,
     "yellow star"},
    {"Done", &mail::MailFilterCheck::IsAnswered, "is Done", &mail::MailFilterAction::SetAnswered,
     "OK"},
    {"Deleted", &mail::MailFilterCheck::IsDeleted, "is Deleted",
     &mail::MailFilterAction::SetDeleted, "delete"},
    {"Junk", &mail::MailFilterCheck::IsJunk, "is Junk", &mail::MailFilterAction::SetJunk,
     "no-entry"},
}};

// The values of a flag's three buttons: set, cleared, no demand.
constexpr std::array<std::string_view, 3> kFilterFlagValues{"ON", "OFF", ""};

// The Mail page's rows: label and negation switch.
struct FilterDialogCondition {
    std::string_view label;
    mail::MailFilterNegation negation;
};
// The order must be that of mail::kMailFilterNegations: MailPage stores the icon of row i in
// negationIcons_[i], and ShowIcons fills that slot for kMailFilterNegations[i]. MailPage also puts
// the input fields at fixed rows 0 to 4, which follow the same order.
constexpr std::array<FilterDialogCondition, mail::kMailFilterNegations.size()>
    kFilterDialogConditions{{{"is From", mail::MailFilterNegation::From},
                             {"is To", mail::MailFilterNegation::To},
                             {"has Subject", mail::MailFilterNegation::Subject},
                             {"in Mailbox", mail::MailFilterNegation::Mailbox},
                             {"older than", mail::MailFilterNegation::OlderThan}}};

// An icon that cannot be found gives an empty property, so the dialog is still built, without that
// picture.
decl::Property FilterDialogImage(std::string_view icon) {
    if (auto image = ResourceIcon(icon)) return decl::Property(std::move(image));
    return {};
}

// Only icons that change later need a slot: the negation icons and the lock. The others keep the
// image they are built with.
decl::Widget FilterDialogIcon(std::string_view icon, int column, int row,
                              gui::ImageView** slot = nullptr, decl::Handler clicked = {}) {
    return decl::ImageView{.Window = {.MaxSize = {20, 20}, .MinSize = {20, 20}},
                           .Place = {.Column = column, .Row = row},
                           .AssignTo = slot,
                           .Image = FilterDialogImage(icon),
                           .OnClicked = std::move(clicked)};
}

decl::Widget FilterDialogLabel(std::string_view text, int column, int row,
                               decl::MouseHandler released = {}) {
    return decl::Label{.Window = {.OnMouseUp = std::move(released)},
                       .Place = {.Column = column, .Row = row},
                       .Text = std::string(text)};
}

// Only the filter's name passes a length, 80; the other lines leave the default of 0.
decl::Widget FilterDialogLine(gui::LineEdit** slot, int column, int row, int maxLength = 0,
                              std::string tip = {}) {
    return decl::LineEdit{.Window = {.ToolTipText = std::move(tip)},
                          .Place = {.Column = column, .Row = row},
                          .AssignTo = slot,
                          .MaxLength = maxLength};
}

decl::Widget FilterDialogText(gui::TextEdit** slot, int row) {
    return decl::TextEdit{.Window = {.MaxSize = {4000, 400}, .MinSize = {100, 50}},
                          .Place = {.Column = 0, .ColumnSpan = 2, .Row = row},
                          .AssignTo = slot,
                          .VScroll = true};
}

// A page of the IF and THEN tab widgets: the grid on the very light grey.
decl::TabPage FilterDialogPage(std::string title, std::string_view icon, int columns,
                               std::vector<decl::Widget> children) {
    return decl::TabPage{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::vlgray}}},
        .Layout = decl::Grid{.Columns = columns},
        .Children = std::move(children),
        .Image = FilterDialogImage(icon),
        .Title = std::move(title)};
}

// A flag's row of a Set page from column 0: its icon, its label and its three buttons.
void AddFilterFlagRow(std::vector<decl::Widget>& children, const FilterDialogFlag& flag,
                      std::string_view label, int row,
                      const std::array<std::string_view, 3>& buttonTexts,
                      std::array<gui::RadioButton*, 3>& slots) {
    children.push_back(FilterDialogIcon(flag.icon, 0, row));
    children.push_back(FilterDialogLabel(label, 1, row));
    // The buttons take columns 2 to 4 after the icon and the label, which is why the Set pages
    // have five columns. The address of slots[i] is kept until the windows are made, so slots must
    // be a member array of the dialog and not a local one.
    for (std::size_t i = 0; i < buttonTexts.size(); ++i) {
        children.push_back(
            decl::RadioButton{.Place = {.Column = static_cast<int>(2 + i), .Row = row},
                              .Text = std::string(buttonTexts[i]),
                              .AssignTo = &slots[i]});
    }
}

// The index of the first checked button picks the value: with the second one checked the result is
// "OFF". When none is checked, or the buttons were not built, the result is empty, the same as for
// "ignore".
std::string FilterFlagValue(const std::array<gui::RadioButton*, 3>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->Checked()) return std::string(kFilterFlagValues[i]);
    return {};
}

// Sets each of the three buttons, so exactly one is checked whatever was chosen before. For "OFF"
// chosen becomes 1 and the buttons get false, true, false.
void ShowFilterFlagValue(const std::array<gui::RadioButton*, 3>& buttons, std::string_view value) {
    // Anything but "ON" or "OFF" makes no demand: "ignore".
    std::size_t chosen = 2;
    // The comparison is exact: a stored "on" is shown as "ignore", and the next Submit then writes
    // an empty string for it.
    for (std::size_t i = 0; i < 2; ++i)
        if (value == kFilterFlagValues[i]) chosen = i;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->SetChecked(i == chosen);
}

}  // namespace

// The filter is held by reference and must outlive the dialog. The edits go to the editor's own
// copy until Accept writes them back.
MailFilterDialog::MailFilterDialog(const AreaContext& area, mail::MailFilter& filter, bool isView,
                                   std::function<void()> refill)
    : filter_(filter),
      windows_(area),
      editor_(filter, isView, area.asker),
      refill_(std::move(refill)) {}

// The lock box reports changes made by code as well as the user's clicks, which is why LockChanged
// looks at resetting_.
decl::Widget MailFilterDialog::NamePart() {
    return decl::Composite{
        .Layout = decl::Grid{.Columns = 2},
        .Children = {FilterDialogLabel("Filter", 0, 0),
                     FilterDialogLine(&id_, 1, 0, 80, "Short name"),
                     FilterDialogLabel("Description", 0, 1), FilterDialogLine(&title_, 1, 1),
                     FilterDialogIcon("lock", 0, 2, &lockImage_),
                     decl::CheckBox{.Place = {.Column = 1, .Row = 2},
                                    .OnCheckedChanged = [this] { LockChanged(); },
                                    .Text = "Locked",
                                    .AssignTo = &locked_}}};
}

decl::TabPage MailFilterDialog::MailPage() {
    std::vector<decl::Widget> children;
    for (std::size_t i = 0; i < kFilterDialogConditions.size(); ++i) {
        const int row = static_cast<int>(i);
        // The handlers run long after this loop has ended, so they capture the negation by value.
        const mail::MailFilterNegation which = kFilterDialogConditions[i].negation;
        // A click on the label or the icon turns the condition round.
        children.push_back(FilterDialogLabel(
            kFilterDialogConditions[i].label, 0, row,
            [this, which](int, int, gui::MouseButton) { ToggleNegation(which); }));
        children.push_back(FilterDialogIcon("Equal", 1, row, &negationIcons_[i],
                                            [this, which] { ToggleNegation(which); }));
    }
    // The rows given here must match kFilterDialogConditions: 0 from, 1 to, 2 subject, 3 mailbox,
    // 4 age. A condition moved in the table alone would get another condition's field beside its
    // label.
    children.push_back(FilterDialogLine(&from_, 2, 0));
    children.push_back(FilterDialogLine(&to_, 2, 1));
    children.push_back(FilterDialogLine(&subject_, 2, 2));
    children.push_back(decl::ComboBox{.Place = {.Column = 2, .Row = 3},
                                      .AssignTo = &mailbox_,
                                      .Editable = true,
                                      .Model = editor_.Mailboxes()});
    // Not editable, unlike the mailbox: an age can only be one of the labels, so Submit reads the
    // chosen index and not a text.
    children.push_back(decl::ComboBox{.Place = {.Column = 2, .Row = 4},
                                      .AssignTo = &olderThan_,
                                      .Model = mail::MailOlderThanLabels()});
    return FilterDialogPage("Mail", "e-mail", 3, std::move(children));
}

decl::TabPage MailFilterDialog::CheckFlagsPage() {
    std::vector<decl::Widget> children;
    for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
        AddFilterFlagRow(children, kFilterDialogFlags[i], kFilterDialogFlags[i].checkLabel,
                         static_cast<int>(i), {"is ON", "is OFF", "ignore"}, checkFlags_[i]);
    return FilterDialogPage("Set", "display", 5, std::move(children));
}

decl::TabPage MailFilterDialog::ActionFlagsPage() {
    std::vector<decl::Widget> children{
        FilterDialogIcon("move", 0, 0), FilterDialogLabel("Move to mailbox", 1, 0),
        decl::ComboBox{.Place = {.Column = 2, .ColumnSpan = 3, .Row = 0, .StretchFactor = 100},
                       .AssignTo = &moveTo_,
                       .Editable = true,
                       .Model = editor_.Mailboxes()}};
    // Row 0 holds the move target, so flag i sits in row i + 1 while its buttons stay in
    // actionFlags_[i]: Seen, flag 0, is shown in row 1.
    for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
        AddFilterFlagRow(children, kFilterDialogFlags[i], kFilterDialogFlags[i].actionLabel,
                         static_cast<int>(i + 1), {"ON", "OFF", "ignore"}, actionFlags_[i]);
    return FilterDialogPage("Set", "display", 5, std::move(children));
}

decl::TabPage MailFilterDialog::TextsPage(bool reply) {
    if (reply)
        return FilterDialogPage(
            "Reply", "previous", 2,
            {FilterDialogLabel("Reply subject", 0, 0), FilterDialogLine(&replySubject_, 1, 0),
             FilterDialogText(&replyText_, 1)});
    return FilterDialogPage(
        "Forward", "next", 2,
        {FilterDialogLabel("Forward to", 0, 0), FilterDialogLine(&forwardTo_, 1, 0),
         FilterDialogLabel("Forward subject", 0, 1), FilterDialogLine(&forwardSubject_, 1, 1),
         FilterDialogText(&forwardText_, 2)});
}

// The handlers capture this and read dialog_ only when clicked. While the row is described dialog_
// is still null. Cancel closes without a Submit, so whatever was typed since the last one does not
// even reach the copy.
decl::Widget MailFilterDialog::ButtonRow() {
    std::vector<decl::Widget> tests{DialogButton(&test_, "Test", [this] { Test(); })};
    // A view is never run.
    if (!editor_.IsView()) tests.push_back(DialogButton(&runNow_, "Run now", [this] { RunNow(); }));
    return HelpRow(windows_, {"email Filter", "email", "input"},
                   {DialogButton(&ok_, "OK", [this] { Accept(); }),
                    DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })},
                   {.leading = std::move(tests)});
}

// Only describes the windows and makes none. The description holds the addresses of this object's
// pointer members, so the object must stay where it is from here until the dialog has ended.
decl::Dialog MailFilterDialog::Description() {
    std::vector<decl::Widget> rows{
        NamePart(),
        decl::GroupBox{.Window = {.Name = "If"},
                       .Layout = decl::VBox{},
                       .Children = {decl::TabWidget{.Window = {.Name = "Tabs"},
                                                    .Pages = {MailPage(), CheckFlagsPage()}}},
                       .Title = "IF"}};
    // A view has no actions: neither the THEN part nor Run now.
    if (!editor_.IsView()) {
        rows.push_back(
            decl::GroupBox{.Window = {.Name = "Then"},
                           .Layout = decl::VBox{},
                           .Children = {decl::TabWidget{
                               .Window = {.Name = "Tabs"},
                               .Pages = {ActionFlagsPage(), TextsPage(true), TextsPage(false)}}},
                           .Title = "THEN"});
    }
    rows.push_back(ButtonRow());
    // CancelButton and DefaultButton take the addresses of cancel_ and ok_ because the buttons
    // themselves do not exist yet; ButtonRow's description fills both pointers when they are made.
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kFilterDialogMinSize.Width, kFilterDialogMinSize.Height},
                   .Name = "MailFilterDialog"},
        .Layout = decl::VBox{.SpacingZero = true},
        .Children = std::move(rows),
        .Icon = ProgramIcon(),
        .Title = "MailFilter",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// Overwrites the copy's fields with what the widgets show, so it may run only once they are built
// and filled. The negations in Check.Not are left alone, since no widget holds their state;
// ToggleNegation keeps them.
void MailFilterDialog::Submit() {
    mail::MailFilter& copy = editor_.Copy();
    copy.ID = id_->Text();
    copy.Title = title_->Text();
    copy.SetLocked(locked_->Checked());
    copy.Check.From = from_->Text();
    copy.Check.To = to_->Text();
    copy.Check.Subject = subject_->Text();
    copy.Check.Mailbox = mailbox_->Text();
    // The combo box was filled from the same function, so its index is also the index here.
    // Without a choice CurrentIndex lies outside the range and the age becomes empty, which means
    // no age condition.
    const std::vector<std::string> ages = mail::MailOlderThanLabels();
    const int age = olderThan_->CurrentIndex();
    copy.Check.OlderThan = age >= 0 && age < static_cast<int>(ages.size())
                               ? ages[static_cast<std::size_t>(age)]
                               : std::string();
    for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
        copy.Check.*kFilterDialogFlags[i].check = FilterFlagValue(checkFlags_[i]);
    // A view's actions stay as they are: it has no widgets for them.
    if (editor_.IsView()) return;
    copy.Action.MoveToMailbox = moveTo_->Text();
    for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
        copy.Action.*kFilterDialogFlags[i].action = FilterFlagValue(actionFlags_[i]);
    copy.Action.ReplySubject = replySubject_->Text();
    copy.Action.ReplyText = replyText_->Text();
    copy.Action.ForwardTo = forwardTo_->Text();
    copy.Action.ForwardSubject = forwardSubject_->Text();
    copy.Action.ForwardText = forwardText_->Text();
}

void MailFilterDialog::Reset() {
    const mail::MailFilter& copy = editor_.Copy();
    // SetChecked below can call LockChanged. Without this flag that would Submit in the middle of
    // filling: From, To and the rest are still empty at that moment, would overwrite the copy, and
    // the lines after it, which read the same copy through a reference, would show the emptied
    // values.
    resetting_ = true;
    (void)id_->SetText(copy.ID);
    (void)title_->SetText(copy.Title);
    locked_->SetChecked(copy.IsLocked());
    (void)from_->SetText(copy.Check.From);
    (void)to_->SetText(copy.Check.To);
    (void)subject_->SetText(copy.Check.Subject);
    (void)mailbox_->SetText(copy.Check.Mailbox);
    // An age that is not among the labels selects nothing (-1), and the next Submit then stores it
    // as empty.
    const std::vector<std::string> ages = mail::MailOlderThanLabels();
    const auto age = std::find(ages.begin(), ages.end(), copy.Check.OlderThan);
    (void)olderThan_->SetCurrentIndex(age == ages.end() ? -1
                                                        : static_cast<int>(age - ages.begin()));
    for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
        ShowFilterFlagValue(checkFlags_[i], copy.Check.*kFilterDialogFlags[i].check);
    // For a view the THEN pages were not described, so moveTo_ and the reply and forward pointers
    // are still null.
    if (!editor_.IsView()) {
        (void)moveTo_->SetText(copy.Action.MoveToMailbox);
        for (std::size_t i = 0; i < kFilterDialogFlags.size(); ++i)
            ShowFilterFlagValue(actionFlags_[i], copy.Action.*kFilterDialogFlags[i].action);
        (void)replySubject_->SetText(copy.Action.ReplySubject);
        (void)replyText_->SetText(copy.Action.ReplyText);
        (void)forwardTo_->SetText(copy.Action.ForwardTo);
        (void)forwardSubject_->SetText(copy.Action.ForwardSubject);
        (void)forwardText_->SetText(copy.Action.ForwardText);
    }
    resetting_ = false;
}

// Takes the pictures from the editor, which works on the copy, so it has to be called after the
// copy has changed. Slots of icons that were not built are skipped.
void MailFilterDialog::ShowIcons() {
    for (std::size_t i = 0; i < negationIcons_.size(); ++i) {
        if (negationIcons_[i])
            (void)negationIcons_[i]->SetImage(
                ResourceIcon(editor_.NegationIcon(mail::kMailFilterNegations[i])), false);
    }
    if (lockImage_) (void)lockImage_->SetImage(ResourceIcon(editor_.LockIcon()), false);
}

// Needs no Submit: a negation lives only in the copy, and the texts typed so far stay in their
// widgets.
void MailFilterDialog::ToggleNegation(mail::MailFilterNegation which) {
    editor_.ToggleNegation(which);
    ShowIcons();
}

void MailFilterDialog::LockChanged() {
    if (resetting_) return;
    Submit();
    ShowIcons();
}

// The result is dropped because the editor itself shows the outcome as a note; the dialog stays
// open either way.
void MailFilterDialog::Test() {
    Submit();
    ShowIcons();
    (void)editor_.Test();
}

// Hands over refill_ for the editor to use once the run is done. The dialog stays open, and the
// filter itself is written only by OK.
void MailFilterDialog::RunNow() {
    Submit();
    ShowIcons();
    editor_.RunNow(refill_);
}

void MailFilterDialog::Accept() {
    Submit();
    ShowIcons();
    // A refused filter leaves the dialog open with the user's input in it, so that it can be
    // corrected.
    if (editor_.Accept()) dialog_->Accept();
}

data::Result<int> MailFilterDialog::Run(std::function<void(gui::Dialog&)> started) {
    // The widgets exist only inside this callback and after it, so Reset and ShowIcons cannot be
    // called earlier. The Starting handler takes its own copy of started.
    auto made = BuildDialog(Description(), [this, &started] {
        Reset();
        ShowIcons();
        dialog_->Starting().Attach([this, started] {
            ShowIcons();
            if (started) started(*dialog_);
        });
    });
    if (!made) return std::unexpected(made.error());
    // Any result but OK, such as that of the window's close box, counts as Cancel, so callers have
    // just two outcomes to tell apart.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

data::Result<int> RunMailFilterDialog(const AreaContext& area, mail::MailFilter& filter,
                                      bool isView, std::function<void()> refill) {
    // The dialog object can live on the stack because Run returns only after the window has
    // closed.
    MailFilterDialog dialog(area, filter, isView, std::move(refill));
    return dialog.Run();
}

}  // namespace kestrel
