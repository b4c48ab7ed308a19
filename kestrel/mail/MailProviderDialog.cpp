/*
 * Shows and edits one mail account in a modal dialog. The values live in the form of editor_, and
 * the widgets only mirror it: Submit copies widgets into the form, Reset copies the form back.
 * Complete and Check therefore run as Submit, editor call, Reset, ShowIcons, while Accept submits
 * and closes. Run builds the window from Description and then calls Built; the widget pointers are
 * filled by that building, so nothing that reads them may run earlier.
 */
#include "kestrel/mail/MailProviderDialog.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "data/ScopeExit.h"
#include "data/Time.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Used as the minimum size, so the window can be larger.
constexpr gui::Size kMailProviderDialogSize{400, 350};

// Captions set no column, status icons take column 1 and fields column 2; the shared row number is
// what ties the three together.
decl::Widget AccountCaption(std::string text, int row, std::string tip = {}) {
    return decl::Label{
        .Window = {.ToolTipText = std::move(tip)}, .Place = {.Row = row}, .Text = std::move(text)};
}

// Starts without an image; ShowIcons supplies it through `slot`. Equal minimum and maximum sizes
// keep the row from shifting when the image changes.
decl::Widget AccountIcon(gui::ImageView** slot, int row) {
    return decl::ImageView{.Window = {.MaxSize = {20, 20}, .MinSize = {20, 20}},
                           .Place = {.Column = 1, .Row = row},
                           .AssignTo = slot};
}

// `slot` receives the widget when the dialog is built. `finished` runs when editing of the line
// ends; the email line uses it to complete the other fields.
decl::Widget AccountLine(gui::LineEdit** slot, int row, std::string tip, int maxLength = 0,
                         bool password = false, decl::Handler finished = {}) {
    return decl::LineEdit{.Window = {.ToolTipText = std::move(tip)},
                          .Place = {.Column = 2, .Row = row},
                          .AssignTo = slot,
                          .MaxLength = maxLength,
                          .OnEditingFinished = std::move(finished),
                          .PasswordMode = password};
}

// The numbers come in the order row, step, least, most. The block size's 10, 10, 10, 1000 is thus
// row 10, steps of 10, from 10 to 1000 mails; the limit of 744 hours for recent mails is 31 days.
decl::Widget AccountNumber(gui::NumberEdit** slot, int row, double step, double least, double most,
                           std::string suffix, std::string tip) {
    return decl::NumberEdit{.Window = {.ToolTipText = std::move(tip)},
                            .Place = {.Column = 2, .Row = row},
                            .AssignTo = slot,
                            .Increment = step,
                            .MaxValue = most,
                            .MinValue = least,
                            .Suffix = std::move(suffix)};
}

decl::Widget AccountCheck(gui::CheckBox** slot, int row, std::string tip,
                          decl::Handler changed = {}) {
    return decl::CheckBox{.Window = {.ToolTipText = std::move(tip)},
                          .Place = {.Column = 2, .Row = row},
                          .OnCheckedChanged = std::move(changed),
                          .AssignTo = slot};
}

// For rows whose icon does not depend on the account's state. When the icon cannot be found the
// view stays empty but keeps its place.
decl::Widget FixedIcon(std::string_view name, int row) {
    decl::Property image;
    if (auto icon = ResourceIcon(name)) image = decl::Property(std::move(icon));
    return decl::ImageView{.Window = {.MaxSize = {20, 20}, .MinSize = {20, 20}},
                           .Place = {.Column = 1, .Row = row},
                           .Image = std::move(image)};
}

}  // namespace

// editor_ is built from the member services_, since the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so services_ must stay declared
// before editor_.
MailProviderDialog::MailProviderDialog(const AreaContext& area, mail::MailProvider& account,
                                       MailProviderServices services)
    : account_(account),
      windows_(area),
      services_(std::move(services)),
      editor_(account, services_.credentialKey, area.asker, area.speech) {}

decl::Dialog MailProviderDialog::Description() {
    constexpr const char* kCredentialTip = "Login credentials for mail server";
    std::vector<decl::Widget> fields{
        AccountCaption("My Email address", 0),
        AccountLine(&email_, 0, "john.doe@mail.example.org", 0, false, [this] { Complete(); }),
        AccountCaption("My Name", 1),
        AccountLine(&ownName_, 1, "John Doe"),
        AccountCaption("Provider Name", 2),
        AccountLine(&name_, 2, "example"),
        AccountCaption("Directory Mails", 3),
        AccountLine(&mailsDir_, 3, "C:\\Kestrel\\Email", 100),
        AccountCaption("Directory Archive", 4),
        AccountLine(&archiveDir_, 4, "C:\\Kestrel\\Archive\\Email", 100),
        AccountCaption("Incoming email server (IMAP)", 5),
        AccountLine(&imap_, 5, "imap.mail.example.org:993"),
        AccountCaption("Outgoing email server (SMTP)", 6),
        AccountLine(&smtp_, 6, "smtp.mail.example.org:587"),
        AccountCaption("Login User", 7),
        AccountLine(&user_, 7, kCredentialTip),
        AccountCaption("Login Password", 8),
        AccountLine(&password_, 8, kCredentialTip, 0, true),
        AccountCaption("Locked", 9),
        AccountCheck(&locked_, 9, "Locked by successive login errors", [this] { LockChanged(); }),
        AccountCaption("MailMap BlockSize", 10),
        AccountNumber(&blockSize_, 10, 10, 10, 1000, " Mails",
                      "number of mails to download per IMAP session"),
        AccountCaption("Recent Mails are from last", 11),
        AccountNumber(&recent_, 11, 1, 1, 744, " Hours", "max hours old for Mail to be Recent"),
        AccountCaption("Check interval", 12, "Check-for-new-emails interval (in minutes)"),
        AccountNumber(&checkInterval_, 12, 5, 10, 720, " Min", ""),
        AccountCaption("Expand mail maps", 13),
        FixedIcon("tree", 13),
        AccountCheck(&expand_, 13, "Expand tree of mail maps"),
        AccountCaption("Use Speech Assist", 14),
        FixedIcon("play", 14),
        AccountCheck(&speech_, 14, "Use speech assist for this mail provider"),
    };
    // Status icons go to the first kMailAccountIcons rows, in the order of the editor's icon list.
    // Reordering those rows above without the editor's list would set icons beside the wrong
    // fields.
    for (std::size_t row = 0; row < mail::kMailAccountIcons; ++row)
        fields.push_back(AccountIcon(&icons_[row], static_cast<int>(row)));
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kMailProviderDialogSize.Width, kMailProviderDialogSize.Height},
                   .Name = "MailProviderDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{.Window = {.Name = "MailProviderBox"},
                                    .Layout = decl::Grid{},
                                    .Children = std::move(fields),
                                    .Title = "MailProvider"},
                     HelpRow(windows_, {"settings Email Providers", "input"},
                             {decl::PushButton{.OnClicked = [this] { Check(); },
                                               .Text = " Complete + Check ",
                                               .AssignTo = &complete_},
                              decl::HSpacer{}, DialogButton(&ok_, "OK", [this] { Accept(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "MailProvider",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// Runs once the widgets exist. Problems wait for the Starting event, so they come up with the
// dialog already starting, and the icons are drawn a second time because showing the problems may
// have changed them. `started` is copied into the handler, which runs after this method has
// returned.
void MailProviderDialog::Built(const std::function<void(gui::Dialog&)>& started) {
    Reset();
    ShowIcons();
    editor_.SpeakOpening();
    dialog_->Starting().Attach([this, started] {
        editor_.ShowProblems();
        ShowIcons();
        if (started) started(*dialog_);
    });
}

// Overwrites every field of the form that the dialog shows, so it must come before any editor call
// that is to see what was typed.
void MailProviderDialog::Submit() {
    mail::MailAccountForm& form = editor_.Form();
    form.Email = email_->Text();
    form.OwnName = ownName_->Text();
    form.Name = name_->Text();
    form.MailsDirName = mailsDir_->Text();
    form.ArchiveDirName = archiveDir_->Text();
    form.IMAP = imap_->Text();
    form.SMTP = smtp_->Text();
    form.User = user_->Text();
    form.Password = password_->Text();
    form.Locked = locked_->Checked();
    form.Expand = expand_->Checked();
    form.Speech = speech_->Checked();
    // The number fields hold doubles. Rounding keeps a value such as 29.9999 at 30, where a plain
    // cast would cut it to 29.
    form.BlockSize = std::llround(blockSize_->Value());
    form.Recent = std::llround(recent_->Value());
    form.CheckInterval = std::llround(checkInterval_->Value());
}

// Any text not yet taken over by Submit is lost here, as every widget is set from the form.
void MailProviderDialog::Reset() {
    const mail::MailAccountForm& form = editor_.Form();
    // Setting the Locked box can raise its change handler. The flag lets LockChanged tell this
    // from a click by the user, so it has to stay set until the last widget is filled.
    resetting_ = true;
    (void)email_->SetText(form.Email);
    (void)ownName_->SetText(form.OwnName);
    (void)name_->SetText(form.Name);
    (void)mailsDir_->SetText(form.MailsDirName);
    (void)archiveDir_->SetText(form.ArchiveDirName);
    (void)imap_->SetText(form.IMAP);
    (void)smtp_->SetText(form.SMTP);
    (void)user_->SetText(form.User);
    (void)password_->SetText(form.Password);
    locked_->SetChecked(form.Locked);
    expand_->SetChecked(form.Expand);
    speech_->SetChecked(form.Speech);
    (void)blockSize_->SetValue(static_cast<double>(form.BlockSize));
    (void)recent_->SetValue(static_cast<double>(form.Recent));
    (void)checkInterval_->SetValue(static_cast<double>(form.CheckInterval));
    resetting_ = false;
}

// Icons are matched to rows by position alone. A slot not filled yet is skipped.
void MailProviderDialog::ShowIcons() {
    const mail::MailAccountIcons& names = editor_.Icons();
    for (std::size_t row = 0; row < names.size(); ++row) {
        if (icons_[row]) (void)icons_[row]->SetImage(ResourceIcon(names[row]), false);
    }
}

// Submitting first lets the editor work from what was typed and keeps Reset from putting older
// values back over it.
void MailProviderDialog::Complete() {
    Submit();
    editor_.Complete(services_.folders);
    Reset();
    ShowIcons();
}

void MailProviderDialog::Check() {
    Submit();
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    // Restores the earlier cursor when the method is left, by an exception too, and so only after
    // the fields and icons have been renewed.
    data::ScopeExit restore([previous] { ::SetCursor(previous); });
    editor_.Check(services_.folders, services_.check);
    Reset();
    ShowIcons();
}

// Passes on the lock alone, without Submit. For the same reason it must not call Reset, which
// would replace text typed but not yet submitted with the form's older values.
void MailProviderDialog::LockChanged() {
    if (resetting_) return;
    editor_.LockChanged(locked_->Checked());
    ShowIcons();
}

// The editor takes its values from the form, so Submit has to come first; closing the dialog comes
// last and makes Run return OK. The Cancel button skips both Submit and the editor's Accept.
void MailProviderDialog::Accept() {
    Submit();
    editor_.Accept(account_.model.contacts, data::Now());
    dialog_->Accept();
}

// Returns an error only when the window could not be built. Any ending other than OK is reported
// as Cancel, so callers have just two results to tell apart.
data::Result<int> MailProviderDialog::Run(std::function<void(gui::Dialog&)> started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return std::unexpected(made.error());
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

}  // namespace kestrel
