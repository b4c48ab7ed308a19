/*
 * Carries a mail through the dialog: Start copies the caller's mail into a working copy and loads
 * a form from it, edits change the form and the body files, and Save or Send brings the form back
 * to the working copy and then to the caller. All file paths derive from dir_, so a step that
 * moves the folder must update it before any body is written. Start has to run before the other
 * steps, and again for each mail shown.
 */
#include "kestrel/mail/core/MailDialogEditor.h"

#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/MarkDown.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MimeWriter.h"

namespace kestrel::mail {
namespace {

// The two body files; their names are matched in any letter case, as Windows does.
constexpr std::string_view kDialogTextName = "email.TXT";
constexpr std::string_view kDialogHtmlName = "email.HTML";

// The stored fields of `from` over those of `to`, with its folder, flags and run-time files.
void CopyMail(const Mail& from, Mail& to) {
    // Assigning through the base type copies the header part only; the remaining fields are
    // carried over one by one below. The target stays the same object, so other holders of its
    // reference see the new values.
    static_cast<MailHeader&>(to) = static_cast<const MailHeader&>(from);
    to.SetFlags(from.Flags());
    to.SetFolder(from.Folder());
    to.dir = from.dir;
    to.attachments = from.attachments;
}

bool InDraftsFolder(const Mail& mail, std::string_view dir) {
    const MailProvider* account = mail.Provider();
    if (!account || data::IsBlank(account->MailsDirName) || data::IsBlank(dir)) return false;
    const std::string drafts = data::JoinPath(account->MailsDirName, kDraftsFolder);
    // Only a direct child counts: with drafts folder D, D/x matches, but D itself and D/x/y do
    // not.
    return data::PathEqualID(data::SplitPath(dir).Folder, drafts);
}

}  // namespace

void MailForm::LoadFrom(const Mail& mail, std::string_view dir) {
    Date = mail.Date;
    Who = mail.Who;
    From = Who.Froms(false);
    To = Who.Tos(false);
    Subject = mail.Subject;
    Text = data::IsBlank(dir) ? std::string() : MailText(dir);
    Html = data::IsBlank(dir) ? std::string() : MailHtml(dir);
    // The format choices follow the bodies found, so a mail without an HTML body starts with HTML
    // switched off.
    FormatHtml = !data::IsBlank(Html);
    FormatText = !data::IsBlank(Text);
}

// Blank lines are caught first, then names in the typed lines that match no contact of the form,
// then missing roles, and the subject last. The typed lines are checked against Who, so Who must
// be up to date before the call.
std::string ValidateMailForm(const MailForm& form) {
    if (data::IsBlank(form.From)) return "!Mail from-contact required";
    if (data::IsBlank(form.To)) return "!Mail to-contact required";
    if (std::string wrong = form.Who.ResolveFroms(form.From); !wrong.empty()) return "!" + wrong;
    if (std::string wrong = form.Who.ResolveTos(form.To); !wrong.empty()) return "!" + wrong;
    if (std::string missing = form.Who.Validate(); !missing.empty()) return "!" + missing;
    if (data::IsBlank(form.Subject)) return "!Mail subject required";
    return {};
}

std::string MailIndexLabel(int row, int rows) {
    // Covers an empty list and a row of -1 for no selection.
    if (row < 0 || row >= rows) return "/";
    return std::to_string(row + 1) + "/" + std::to_string(rows);
}

std::optional<int> MailStepRow(MailStep step, int row, int rows) {
    // Without this, First on an empty list would still be caught below, but Last would depend on
    // the row count being sensible.
    if (rows <= 0) return std::nullopt;
    int target = 0;
    switch (step) {
        case MailStep::First:
            target = 0;
            break;
        case MailStep::Previous:
            target = row - 1;
            break;
        case MailStep::Next:
            target = row + 1;
            break;
        case MailStep::Last:
            target = rows - 1;
            break;
    }
    // With five rows, Next from row 4 gives 5 and Previous from row 0 gives -1; both mean no move.
    // Next from row -1 gives 0, the first row.
    if (target < 0 || target >= rows) return std::nullopt;
    return target;
}

MailDialogEditor::MailDialogEditor(bool readonly, MailDialogOptions options)
    : readonly_(readonly), options_(std::move(options)), working_(std::make_shared<Mail>()) {}

void MailDialogEditor::Start(const MailRef& caller) {
    caller_ = caller;
    if (caller_) {
        CopyMail(*caller_, *working_);
    } else {
        // Without a caller the working copy is emptied in place, which clears what an earlier
        // start left there.
        CopyMail(Mail{}, *working_);
    }
    dir_ = data::IsBlank(working_->dir) ? MailDirName(*working_) : working_->dir;
    if (!readonly_ && !data::IsBlank(dir_) && !data::DirExists(dir_)) {
        // A folder that can't be made is only logged; the dialog still opens.
        if (auto made = data::MakeDirs(dir_); !made) data::Log("MailDialog", dir_, made.error());
    }
    working_->dir = dir_;

    // Cleared first, since a start after navigation would otherwise keep the former mail's
    // original.
    original_ = nullptr;
    if (MailProvider* account = working_->Provider(); account && !data::IsBlank(working_->RID)) {
        const std::vector<MailRef> answered = account->MailsByID(working_->RID);
        // Several mails may carry the answered ID; the first one is taken.
        if (!answered.empty()) original_ = answered.front();
    }
    hasText_ = !readonly_ || data::FileExists(TextFile());
    hasHtml_ = !readonly_ || data::FileExists(HtmlFile());
    // LoadFrom leaves these two alone, so they are set here, before the snapshot in loaded_ is
    // taken.
    form_.IncludeMsg = form_.IncludeDoc = true;
    form_.LoadFrom(*working_, dir_);
    // The baseline for Changed(), taken after loading so that a fresh start counts as unchanged.
    loaded_ = form_;
    tabChosen_ = false;
}

std::optional<MailDialogTab> MailDialogEditor::DelayedTab() const {
    if (tabChosen_) return std::nullopt;
    return readonly_ && hasHtml_ ? MailDialogTab::Html : MailDialogTab::Text;
}

std::string MailDialogEditor::TextFile() const {
    return data::IsBlank(dir_) ? std::string() : MailBodyPath(dir_, kDialogTextName);
}

std::string MailDialogEditor::HtmlFile() const {
    return data::IsBlank(dir_) ? std::string() : MailBodyPath(dir_, kDialogHtmlName);
}

// A mail without a stored directory falls back to the folder name its header gives.
std::string MailDialogEditor::OriginalDir() const {
    if (!original_) return {};
    return data::IsBlank(original_->dir) ? MailDirName(*original_) : original_->dir;
}

std::string MailDialogEditor::OriginalFile() const {
    const std::string dir = OriginalDir();
    if (data::IsBlank(dir)) return {};
    for (std::string_view name : {kDialogHtmlName, kDialogTextName}) {
        std::string path = MailBodyPath(dir, name);
        if (data::FileExists(path)) return path;
    }
    return {};
}

std::string MailDialogEditor::FinderName(bool senders) const {
    const data::Strings entries = data::SplitCSV(senders ? form_.From : form_.To);
    const std::size_t known =
        (senders ? form_.Who.FromContacts() : form_.Who.ToContacts()).first.size();
    // With one known sender, the line "Ann <ann@x>, Jo" has two entries, so Jo is the name to look
    // for. With as many entries as contacts there is nothing to find.
    if (entries.size() <= known) return {};
    return entries.back();
}

void MailDialogEditor::FileContact(const ContactRef& contact, std::string_view usage) {
    if (!contact) return;
    (void)form_.Who.AddContact(contact, usage);
    // Runs even when AddContact changed nothing. The lines are rebuilt from contacts alone, so a
    // typed name that is not a contact disappears from them.
    WriteHeaderLines();
}

void MailDialogEditor::WriteHeaderLines() {
    form_.From = form_.Who.Froms(false);
    form_.To = form_.Who.Tos(false);
}

// Html is left out because it is generated from Text, and a contact edit shows once the header
// lines are rewritten.
bool MailDialogEditor::Changed() const {
    return form_.Date != loaded_.Date || form_.From != loaded_.From || form_.To != loaded_.To ||
           form_.Subject != loaded_.Subject || form_.Text != loaded_.Text;
}

void MailDialogEditor::GenerateHtml(std::string_view typed) {
    if (readonly_) return;
    form_.Text = std::string(typed);
    data::MarkDown renderer = data::NewMarkDown(options_.templatesFolder);
    // A mail's lines stay the lines the user typed.
    renderer.KeepLineBreaks(true);
    std::string html = renderer.ToHTML(form_.Text);
    if (form_.IncludeMsg && original_) {
        const std::string dir = OriginalDir();
        // The reply block goes in after rendering, so the original's content does not pass through
        // the markdown renderer.
        html = HtmlWithBlock(
            html, ReplyHTML(*original_, MailHtml(dir), MailText(dir), options_.headerTemplate));
    }
    form_.Html = std::move(html);
    // A body that cannot be written keeps the form's value; the next write tries again.
    if (!data::IsBlank(form_.Html)) (void)SetMailHtml(dir_, form_.Html);
    if (!data::IsBlank(form_.Text)) (void)SetMailText(dir_, form_.Text);
}

std::string MailDialogEditor::TextQuote() const {
    // Viewing gives no quote even when the original is known.
    if (readonly_ || !form_.IncludeMsg || !original_) return {};
    const std::string dir = OriginalDir();
    if (data::IsBlank(dir)) return {};
    return ReplyText(*original_, MailHtml(dir), MailText(dir));
}

// The folder the mail's header names once the form is in it.
std::string MailDialogEditor::OwnFolderName() const {
    // A scratch mail, so working out the name leaves the working copy untouched. It takes the
    // folder from the working copy and the date, contacts and subject from the form.
    Mail probe;
    CopyMail(*working_, probe);
    probe.Date = form_.Date;
    probe.Who = form_.Who;
    probe.Subject = form_.Subject;
    return MailDirName(probe);
}

void MailDialogEditor::RenameDraftFolder() {
    // Once the folder has moved out of the drafts folder, later saves stop here and the name
    // stays, even if the subject changes.
    if (!InDraftsFolder(*working_, dir_)) return;
    const std::string target = OwnFolderName();
    // An existing target is left alone, which also covers a draft whose folder already has the
    // right name.
    if (data::IsBlank(target) || data::DirExists(target) || !data::DirExists(dir_)) return;
    // The target's parent folder must exist before the move.
    data::Status renamed = data::MakeDirs(data::SplitPath(target).Folder);
    if (renamed) renamed = data::MoveDir(dir_, target);
    if (!renamed) {
        data::Log("MailDialog", "draft folder kept", dir_, renamed.error());
        return;
    }
    // The rename reports success also when it renamed nothing.
    if (!data::DirExists(target)) {
        data::Log("MailDialog", "draft folder kept", dir_);
        return;
    }
    // Both places change together, since later paths come from dir_ and sending works on the
    // working copy.
    dir_ = target;
    working_->dir = dir_;
}

data::Status MailDialogEditor::Save() {
    if (readonly_) return data::Fail("mail is read-only");
    // Comes before the bodies are written, so they land in the renamed folder.
    RenameDraftFolder();
    Mail& mail = *working_;
    mail.Date = form_.Date;
    mail.Who = form_.Who;
    mail.Subject = form_.Subject;
    // A body that cannot be written is skipped: the form keeps it.
    (void)SetMailText(dir_, form_.Text);
    (void)SetMailHtml(dir_, form_.Html);
    // The attachment list stays the working copy's: the Files table added and removed its rows.
    mail.dir = dir_;
    // With no caller, the result stays in the working copy and its files.
    if (caller_) CopyMail(mail, *caller_);
    // The saved form becomes the new baseline, so Changed() is false right after a save.
    loaded_ = form_;
    return {};
}

std::string MailDialogEditor::Send(std::string_view typed) {
    // Saving first settles the folder, so the HTML generated next is written to its final place.
    if (auto saved = Save(); !saved) return "!" + saved.error().Text();
    GenerateHtml(typed);
    if (caller_) CopyMail(*working_, *caller_);
    MailSendOptions send = options_.send;
    // Set on a local copy of the options, so one mail's quote does not carry over to the next
    // send.
    send.textQuote = TextQuote();
    data::Status sent = SendMail(working_, send);
    if (sent) {
        // A copy filed on the server took the mail out of its folder: it is a draft no more.
        if (caller_) {
            // The caller's folder is read before the copy below, which would overwrite it with the
            // working copy's empty one.
            MailMap* home = caller_->Folder();
            if (home && !working_->Folder()) (void)home->drafts.Remove(caller_);
            CopyMail(*working_, *caller_);
        }
        // Follows the working copy, in case sending changed its folder.
        dir_ = working_->dir;
        return {};
    }
    std::string text = sent.error().Text();
    // An error that is already a warning keeps its text, so the mark is not doubled.
    return text.starts_with('!') ? text : "!mail not sent\n" + text;
}

std::vector<MailFileRow> MailDialogEditor::FileRows() const {
    std::vector<MailFileRow> rows;
    if (data::IsBlank(dir_)) return rows;
    const std::string text = TextFile(), html = HtmlFile();
    // A folder that can't be listed still gives the two body rows at the end.
    if (auto entries = data::ListDirectory(dir_)) {
        for (const data::DirEntry& entry : *entries) {
            if (entry.IsDir || data::PathEqualID(entry.Name, "MIME.txt")) continue;
            std::string path = data::JoinPath(dir_, entry.Name);
            // Skipped here because both bodies are added below with their own format choices,
            // whether or not the files exist.
            if (data::PathEqualID(path, text) || data::PathEqualID(path, html)) continue;
            rows.push_back({std::move(path), form_.IncludeDoc});
        }
    }
    rows.push_back({text, form_.FormatText});
    rows.push_back({html, form_.FormatHtml});
    return rows;
}

data::Result<std::string> MailDialogEditor::AddDroppedFile(std::string_view path) {
    if (readonly_) return data::Fail("mail is read-only");
    const data::PathParts parts = data::SplitPath(path);
    std::string target = data::JoinPath(dir_, parts.Name + "." + parts.Extension);
    // A directory of that name blocks the copy as well, and nothing is overwritten.
    if (data::FileExists(target) || data::DirExists(target))
        return data::Fail("!file already exists");
    if (auto copied = data::CopyPlainFile(path, target); !copied) return data::Fail(copied.error());
    return target;
}

}  // namespace kestrel::mail
