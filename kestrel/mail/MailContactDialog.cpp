/*
 * Shows one contact in a modal form and writes the form back into it on "OK". The widgets are
 * described as data; building them fills the pointer members, and only then can the contact's
 * values be put in. Until "OK" the caller's contact is not touched, so every other way out leaves
 * it as it was. Dates need extra care, because a date box shows a day even when the contact has
 * none: a flag for each box records whether it changed, and only changed dates are written back.
 */
#include "kestrel/mail/MailContactDialog.h"

#include <memory>
#include <utility>

#include "data/Log.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr const char* kContactDateFormat = "ddd yyyy-MM-dd HH:mm:ss";

// Gives no column, so the caption falls in the first one; the field with the same row number
// stands beside it in column 1.
decl::Widget ContactCaption(std::string text, int row) {
    return decl::Label{.Place = {.Row = row}, .Text = std::move(text)};
}

// The widgets' callbacks hold this object and the addresses of its members, so it must stay in
// place until the dialog has ended.
class MailContactDialog {
  public:
    MailContactDialog(const AreaContext& area, mail::MailContact& contact, std::string_view usage,
                      std::vector<std::string> labels)
        : windows_(area), contact_(contact), title_(std::string(usage) + " MailContact") {
        // The model's work is posted to the GUI thread under a name. The closure holds area.gui by
        // reference, so the area must outlive the model.
        labels_ = NewComboBoxModel(std::move(labels),
                                   [&gui = area.gui](std::string name, std::function<void()> step) {
                                       gui.PostOnce(name, std::move(step));
                                   });
    }

    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started) {
        // The callback uses the widget pointers, so it depends on the build having filled them.
        // `started` is copied into the Starting handler but only referred to by the callback
        // itself.
        auto made = BuildDialog(Description(), [this, &started] {
            Show();
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        const int result = (*made)->Run();
        // Any other way of closing is folded into DlgCmdNone, so callers meet just three results.
        if (result == gui::DlgCmdOK || result == gui::DlgCmdCancel) return result;
        return gui::DlgCmdNone;
    }

  private:
    // `changed` points at one of the flags below and is only ever set here; Show is what clears
    // it.
    decl::Widget DateRow(gui::DateEdit** slot, bool* changed, int row) {
        return decl::DateEdit{.Place = {.Column = 1, .Row = row},
                              .AssignTo = slot,
                              .Format = kContactDateFormat,
                              .OnDateChanged = [changed] { *changed = true; }};
    }
    decl::Widget MarkRow(gui::CheckBox** slot, std::string text, int row) {
        return decl::CheckBox{
            .Place = {.Column = 1, .Row = row}, .Text = std::move(text), .AssignTo = slot};
    }

    decl::Dialog Description() {
        // Row numbers are written out, so a new field needs the same number in its caption and its
        // widget. The label box gets its text from Value here, which is why Show does not fill it.
        std::vector<decl::Widget> fields{
            ContactCaption("Name", 0),
            decl::LineEdit{.Place = {.Column = 1, .Row = 0}, .AssignTo = &name_},
            ContactCaption("Email", 1),
            decl::LineEdit{.Place = {.Column = 1, .Row = 1}, .AssignTo = &email_},
            ContactCaption("Since", 2),
            DateRow(&since_, &sinceChanged_, 2),
            ContactCaption("Last Send", 3),
            DateRow(&lastSent_, &lastSentChanged_, 3),
            ContactCaption("Last Received", 4),
            DateRow(&lastRecv_, &lastRecvChanged_, 4),
            ContactCaption("Protect contact", 5),
            MarkRow(&protect_, "never Junk or Delete mails", 5),
            ContactCaption("Flag mails as \"Junk\"", 6),
            MarkRow(&junk_, "automatic Junk", 6),
            ContactCaption("Flag mails as \"Deleted\"", 7),
            MarkRow(&ignore_, "automatic Delete", 7),
            ContactCaption("Label", 8),
            TypeAheadComboBox{.Window = {.MaxSize = {400, 20}},
                              .Place = {.Column = 1, .Row = 8},
                              .AssignTo = &label_,
                              .Model = labels_,
                              .Value = decl::Property(contact_.Label)},
        };
        // The buttons are named by the addresses of their pointers, as the buttons themselves do
        // not exist before the build.
        return decl::Dialog{
            .Window = {.Font = ProgramFont(windows_.settings),
                       .MinSize = {500, 300},
                       .Name = "MailContactDialog"},
            .Layout = decl::VBox{},
            .Children = {decl::GroupBox{.Window = {.Name = "MailContactBox"},
                                        .Layout = decl::Grid{.Columns = 2},
                                        .Children = std::move(fields),
                                        .Title = "Type"},
                         HelpRow(
                             windows_, {"email Contact", "styles Labels", "email", "input"},
                             {decl::HSpacer{}, DialogButton(&ok_, "OK", [this] { Accept(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})},
            .Icon = ProgramIcon(),
            .Title = title_,
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &ok_};
    }

    // The contact into the widgets; an unset date shows today until it is changed.
    void Show() {
        (void)name_->SetText(contact_.Name);
        (void)email_->SetText(contact_.Email);
        const std::pair<gui::DateEdit*, const data::Time*> dates[] = {
            {since_, &contact_.Since},
            {lastSent_, &contact_.LastSent},
            {lastRecv_, &contact_.LastRecv}};
        for (const auto& [edit, time] : dates) {
            // A zero time means the contact has no such date, and the box is then left at its own
            // start value.
            if (!time->IsZero()) (void)edit->SetDate(*time);
        }
        // Cleared after the boxes are filled, because SetDate may itself report a change. Cleared
        // earlier, the flags could be left set for dates the user never touched.
        sinceChanged_ = lastSentChanged_ = lastRecvChanged_ = false;
        protect_->SetChecked(contact_.Protect);
        junk_->SetChecked(contact_.Junk);
        ignore_->SetChecked(contact_.Ignore);
    }

    // Every field at once, unchecked; a date left unset stays unset.
    void Accept() {
        contact_.Name = name_->Text();
        contact_.Email = email_->Text();
        // Say LastSent is unset and the user changes only Since: sinceChanged_ is true and the new
        // date is stored, while LastSent stays zero although its box shows a day.
        if (sinceChanged_) contact_.Since = since_->Date();
        if (lastSentChanged_) contact_.LastSent = lastSent_->Date();
        if (lastRecvChanged_) contact_.LastRecv = lastRecv_->Date();
        contact_.Protect = protect_->Checked();
        contact_.Junk = junk_->Checked();
        contact_.Ignore = ignore_->Checked();
        // Takes the text of the box and not an index, so a label typed by hand is kept even if it
        // is not among the choices.
        contact_.Label = label_->Text();
        // Comes last, so the contact is complete before the dialog is told to end.
        dialog_->Accept();
    }

    WindowServices windows_;
    mail::MailContact& contact_;
    std::string title_;
    std::shared_ptr<ComboBoxModel> labels_;
    // This and the widget pointers below are null until the build assigns them through AssignTo.
    gui::Dialog* dialog_ = nullptr;
    gui::LineEdit *name_ = nullptr, *email_ = nullptr;
    gui::DateEdit *since_ = nullptr, *lastSent_ = nullptr, *lastRecv_ = nullptr;
    bool sinceChanged_ = false, lastSentChanged_ = false, lastRecvChanged_ = false;
    gui::CheckBox *protect_ = nullptr, *junk_ = nullptr, *ignore_ = nullptr;
    gui::ComboBox* label_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

}  // namespace

data::Result<int> RunMailContactDialog(const AreaContext& area, mail::MailContact& contact,
                                       std::string_view usage, std::vector<std::string> labels,
                                       const std::function<void(gui::Dialog&)>& started) {
    // Lives on the stack for the whole modal run, which keeps the callbacks' target alive.
    MailContactDialog dialog(area, contact, usage, std::move(labels));
    return dialog.Run(started);
}

data::Result<bool> EditInMailContactDialog(const AreaContext& area, mail::MailContact& contact,
                                           std::string_view usage,
                                           std::vector<std::string> labels) {
    auto ran = RunMailContactDialog(area, contact, usage, std::move(labels));
    // Reached only if the build failed, so the contact is unchanged.
    if (!ran) {
        data::Log("RunMailContactDialog", "ERROR =", ran.error());
        area.asker.Note("!" + ran.error().Text());
        return std::unexpected(ran.error());
    }
    // Cancel and closing the window both give false; a caller who must tell them apart needs
    // RunMailContactDialog.
    return *ran == gui::DlgCmdOK;
}

}  // namespace kestrel
