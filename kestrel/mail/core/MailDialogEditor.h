#pragma once
// The rules of the mail dialog, where a mail is read, written, saved as a draft and sent. The
// editor works on a working copy of the caller's mail and a form of its header and bodies; only
// Save and Send write the working copy back over the caller's mail. A new draft lives in a folder
// under the account's "_new_" folder until its first Save or Send, which renames that folder once
// to the mail's own folder name when that name is free; the editor's folder is the one place the
// text, the HTML, the attachment rows and sending take their files from. GUI thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSend.h"

namespace kestrel::mail {

// The header and bodies as the dialog shows them.
struct MailForm {
    data::Time Date;
    MailWho Who;       // copied from the mail: adding a recipient leaves the mail as it is
    std::string From;  // the sender side as one line (Froms, not brief)
    std::string To;    // the recipients as one line (Tos, not brief)
    std::string Subject;
    std::string Text, Html;
    bool IncludeMsg = false, IncludeDoc = false;
    bool FormatText = false, FormatHtml = false;

    // Header and bodies read from the mail folder `dir`; the Include choices stay as they are.
    // The attachment list is not the form's: the Files table edits the working copy's own.
    void LoadFrom(const Mail& mail, std::string_view dir);
};

// The first failing check of the header as a warning ("!" and the text), else empty.
std::string ValidateMailForm(const MailForm& form);

// The position label of the mail list: "3/5", or "/" when the row is outside the list.
std::string MailIndexLabel(int row, int rows);
enum class MailStep { First, Previous, Next, Last };
// The row a step moves to; none when it stays (before the first row, past the last, empty list).
std::optional<int> MailStepRow(MailStep step, int row, int rows);

// One file of the mail folder that the attachment table lists or drops.
struct MailFileRow {
    std::string path;
    bool listed = false;
};

// The dialog's tabs, in their order.
enum class MailDialogTab { Original, Text, Html, Files };

struct MailDialogOptions {
    std::string templatesFolder;  // the markdown renderer's templates
    std::string headerTemplate;   // the reply block's template (empty: the built-in form)
    MailSendOptions send;
};

class MailDialogEditor {
  public:
    MailDialogEditor(bool readonly, MailDialogOptions options);

    // Takes the caller's mail (again after each navigation): the working copy filled afresh (it
    // stays one record, so a table built on it before the start follows it), its folder (made
    // when composing and missing), the original it answers, the form loaded, both Include choices
    // set, and no tab chosen yet.
    void Start(const MailRef& caller);

    MailForm& Form() { return form_; }
    const MailForm& Form() const { return form_; }
    bool ReadOnly() const { return readonly_; }
    const MailRef& Caller() const { return caller_; }
    const MailRef& Working() const { return working_; }
    // The mail folder and its two body files.
    const std::string& Dir() const { return dir_; }
    std::string TextFile() const;
    std::string HtmlFile() const;
    // Whether the text and the HTML may be shown: always when composing, else when they exist.
    bool HasText() const { return hasText_; }
    bool HasHtml() const { return hasHtml_; }
    // The mail this one answers or forwards, when it is known locally; null otherwise.
    const MailRef& Original() const { return original_; }
    // The original's HTML file when it exists, else its text file; empty when neither does.
    std::string OriginalFile() const;
    // The quotation of the original that the text part of the mail carries when it is sent (the
    // HTML carries its own block); empty without IncludeMsg or an original.
    std::string TextQuote() const;
    // The tab to show a moment after the start: the HTML when viewing a mail that has one, else
    // the text; none once the user chose a tab since the start, whose choice stands.
    std::optional<MailDialogTab> DelayedTab() const;
    // The user chose a tab.
    void ChooseTab() { tabChosen_ = true; }
    bool TabChosen() const { return tabChosen_; }

    // The name the contact finder looks for on the sender side (`senders`) or the recipients':
    // the header line's last entry when the line has more entries than the side has distinct
    // contacts (a name typed and not yet a contact), else empty.
    std::string FinderName(bool senders) const;
    // Files a contact the finder gave under the usage chosen and writes both header lines anew.
    void FileContact(const ContactRef& contact, std::string_view usage);
    // Both header lines written anew from the form's contacts (after the address editor).
    void WriteHeaderLines();

    // The form differs from what the start loaded (header, date or typed text).
    bool Changed() const;
    // The form's text becomes `typed`, the HTML its markdown rendering with the lines as typed,
    // the original's reply block at the end of its body when IncludeMsg; each non-blank body is
    // written to its file.
    // Nothing when viewing.
    void GenerateHtml(std::string_view typed);
    // Save: the first one renames a draft folder under "_new_" to the mail's own folder name
    // when that is free (a failed rename keeps the folder, logged); then the form goes into the
    // working copy and its files, and the working copy, with the attachment list as the Files
    // table left it, over the caller's mail. Refused when viewing.
    data::Status Save();
    // Save, the HTML generated from `typed`, then the working copy sent. The refusal or the
    // server's error comes back as a warning text ("!..."); empty when the mail went. A sent
    // mail whose copy the sent folder holds leaves the drafts of the caller's folder.
    std::string Send(std::string_view typed);

    // The rows the attachment table gets for the folder's files: every file but "MIME.txt" by
    // IncludeDoc, then the text and HTML files by their format choices.
    std::vector<MailFileRow> FileRows() const;
    // Copies a dropped file into the mail folder; its new path, or the warning
    // "!file already exists". Refused when viewing.
    data::Result<std::string> AddDroppedFile(std::string_view path);

  private:
    std::string OriginalDir() const;
    std::string OwnFolderName() const;
    void RenameDraftFolder();

    bool readonly_;
    MailDialogOptions options_;
    MailRef caller_, working_, original_;
    std::string dir_;
    bool hasText_ = false, hasHtml_ = false, tabChosen_ = false;
    MailForm form_;
    MailForm loaded_;
};

}  // namespace kestrel::mail
