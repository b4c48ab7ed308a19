/*
 * Carries an account's settings from the stored record to an editable form and back. The
 * constructor takes a snapshot under the mail lock and deciphers the credential into the form;
 * completion, problem display and check then work on the form and its icons. StoredCopy turns the
 * form back into an account record with the credential enciphered, and both the check and Accept
 * go through it, so what is tried has the same layout as what is stored. Accept settles the
 * contact first, then writes the fields under the lock, and last sets the lock flag and the
 * session's problem.
 */
#include "kestrel/mail/core/MailAccountEditor.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/mail/core/Credential.h"

namespace kestrel::mail {
namespace {

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// The own name a local part gives: dots and underscores become blanks.
std::string OwnNameOf(std::string_view localPart) {
    std::string name(localPart);
    for (char& c : name) {
        if (c == '.' || c == '_') c = ' ';
    }
    return name;
}

// Asks before a missing folder is made; whether it exists afterwards.
bool EnsureMailFolder(const std::string& path, const MailFolderMaker& folders, Asker& asker) {
    if (folders.exists(path)) return true;
    if (!asker.Confirm("Directory does not exist, create it\r\n" + path)) return false;
    // A successful make counts as the folder being there; it is not looked up again.
    if (auto made = folders.make(path); !made) {
        // A folder that could not be made is no step done: the user hears why.
        asker.Note("!" + made.error().Text());
        return false;
    }
    return true;
}

}  // namespace

// Works in place on the form, so an account with values out of range keeps them until Accept
// writes the form back.
void ClampMailAccountSettings(MailAccountForm& form) {
    data::IntLimit<std::int64_t>(form.BlockSize, 10, 1000);
    data::IntLimit<std::int64_t>(form.Recent, 1, 744);
    data::IntLimit<std::int64_t>(form.CheckInterval, 10, 720);
}

void SetMailSettingIcons(const MailAccountForm& form, MailAccountIcons& icons) {
    icons[kIconBlockSize] = form.BlockSize <= 100 ? "ok" : "warning";
    icons[kIconRecent] = form.Recent >= 4 ? "ok" : "warning";
    icons[kIconCheckInterval] = form.CheckInterval <= 60 ? "ok" : "warning";
}

std::string_view MailLockIcon(bool locked) {
    return locked ? "Lock" : "Unlock";
}

void SetMailProblemIcons(const MailProblem& problem, bool locked, MailAccountIcons& icons) {
    // Writes "ok" in lower case, while the opening icons say "OK"; code that compares icon names
    // must tell the two apart.
    const auto icon = [](bool wrong) { return wrong ? "problem" : "ok"; };
    icons[kIconIMAP] = icon(problem.imap);
    icons[kIconSMTP] = icon(problem.smtp);
    icons[kIconUser] = icon(problem.login);
    // The password row follows the problem's data flag, not its login flag, so the user and
    // password rows can differ.
    icons[kIconPassword] = icon(problem.data);
    icons[kIconLock] = MailLockIcon(locked);
}

// The order ranks the problems: a server problem hides a login problem, so IMAP and login together
// give just the IMAP sentence. A data problem alone has no sentence; it shows in the password
// icon.
std::string MailProblemSentence(const MailProblem& problem) {
    if (problem.imap && problem.smtp) return "!Check IMAP and SMTP settings";
    if (problem.imap) return "!Check IMAP setting";
    if (problem.smtp) return "!Check SMTP setting";
    if (problem.login) return "!Check user and password credentials";
    return {};
}

MailAccountIcons OpeningMailAccountIcons(bool locked) {
    // The names are listed by position and must follow the order of MailAccountIcon. The tenth, at
    // kIconLock, is left blank here because it depends on the argument.
    MailAccountIcons icons{"e-mail", "Contact", "Database", "Folder", "Folder", "OK", "OK",
                           "OK",     "OK",      "",         "OK",     "OK",     "OK"};
    icons[kIconLock] = MailLockIcon(locked);
    return icons;
}

MailFolderMaker DiskFolderMaker() {
    return {.exists = [](std::string_view path) { return data::DirExists(path); },
            .make = [](std::string_view path) { return data::MakeDirs(path); }};
}

void CompleteMailAccount(MailAccountForm& form, MailAccountIcons& icons,
                         const MailFolderMaker& folders, Asker& asker) {
    // The pattern of the steps: the row's icon turns to "problem" first and gets its good name
    // once the step is through, so an early return leaves the mark on the row that stopped it.
    // Rows behind it keep the icons they had.
    icons[kIconEmail] = "problem";
    if (data::IsBlank(form.Email)) return;
    const std::vector<std::string> address = SplitAt(form.Email, '@');
    // One test covers both faults, as no "@" gives one part and two give three.
    if (address.size() != 2) {
        asker.Note("Email address must contain \"@\"");
        return;
    }
    const std::string& domain = address[1];
    const std::vector<std::string> labels = SplitAt(domain, '.');
    // "x@localhost" has one label and stops here. From here on there are at least two, which the
    // index size() - 2 below needs.
    if (labels.size() < 2) {
        asker.Note("Email address must contain \".\" behind the \"@\"");
        return;
    }
    icons[kIconEmail] = "e-mail";
    icons[kIconName] = "problem";
    // The label before the last becomes the provider's name: "mail.example.org" splits into mail,
    // example and org, and index 1 gives "example". A name already typed is left alone.
    if (data::IsBlank(form.Name)) form.Name = labels[labels.size() - 2];
    if (data::PathID(form.Name) != form.Name) {
        asker.Note("Invalid Provider name");
        return;
    }
    icons[kIconName] = "database";
    icons[kIconOwnName] = "problem";
    if (data::IsBlank(form.OwnName)) form.OwnName = OwnNameOf(address[0]);
    if (data::PathID(form.OwnName) != form.OwnName) {
        asker.Note("Invalid Person name");
        return;
    }
    icons[kIconOwnName] = "contact";
    icons[kIconMailsDir] = "problem";
    if (data::IsBlank(form.MailsDirName)) {
        form.MailsDirName = kDefaultMailsDir;
    } else if (data::StringCompare(form.MailsDirName, form.ArchiveDirName, true) == 0) {
        asker.Note("Mails directory and archive directory may not be the same");
        return;
    }
    // A mails folder made just now lets the completion go on in the same run, unlike the archive
    // folder below.
    if (!EnsureMailFolder(form.MailsDirName, folders, asker)) return;
    icons[kIconMailsDir] = "folder";
    icons[kIconArchiveDir] = "problem";
    // The default is set before the folder is looked for, so the name stays in the form even when
    // the user declines to make it.
    if (data::IsBlank(form.ArchiveDirName)) form.ArchiveDirName = kDefaultArchiveDir;
    if (!folders.exists(form.ArchiveDirName)) {
        // Made or not, the rest waits for the next completion.
        (void)EnsureMailFolder(form.ArchiveDirName, folders, asker);
        return;
    }
    icons[kIconArchiveDir] = "folder";
    // Trimmed because a blank typed behind the address would otherwise end up between the host and
    // its port.
    const std::string host(data::TrimSpace(domain));
    // Only blank fields are filled, so servers and login that the user typed survive another
    // completion.
    if (data::IsBlank(form.IMAP) && !data::IsBlank(form.Name)) form.IMAP = "imap." + host + ":993";
    if (data::IsBlank(form.SMTP) && !data::IsBlank(form.Name)) form.SMTP = "smtp." + host + ":587";
    if (data::IsBlank(form.User)) form.User = form.Email;
    SetMailSettingIcons(form, icons);
}

MailAccountCheck SessionAccountCheck(MailSessionOptions options) {
    options.saveAccount = nullptr;  // the copy is no stored account
    // The options are captured by value and not changed by the lambda, so the check can run
    // repeatedly with the same settings. Each run builds a model of its own around the copy.
    return [options = std::move(options)](MailAccount& copy) {
        MailModel model;
        MailProvider& account = model.AddProvider(copy);
        MailProblem problem;
        {
            // The inner block ends the session before the lock is read back, and the problem is
            // taken out while the session still exists.
            MailSession session(account, options);
            session.RunCommunicationTest();
            problem = session.Problem();
        }
        copy.Locked = account.IsLocked();
        return problem;
    };
}

MailAccountEditor::MailAccountEditor(MailProvider& account, std::string key, Asker& asker,
                                     Assist& speech)
    : account_(account), key_(std::move(key)), asker_(asker), speech_(speech) {
    MailAccount stored;
    {
        // The lock is held for the copying alone; deciphering and building the form work on the
        // snapshot.
        std::lock_guard lock(account.mailMutex);
        stored = account;
    }
    Credential plain;
    plain.LoadFrom({stored.User, stored.Password}, key_);
    form_ = {.Email = stored.Myself ? stored.Myself->Email : std::string(),
             .OwnName = stored.Myself ? stored.Myself->Name : std::string(),
             .Name = stored.Name,
             .MailsDirName = stored.MailsDirName,
             .ArchiveDirName = stored.ArchiveDirName,
             .IMAP = stored.IMAP,
             .SMTP = stored.SMTP,
             .User = std::move(plain.User),
             .Password = std::move(plain.Password),
             .Locked = account.IsLocked(),
             .Expand = stored.Expand,
             .Speech = stored.Speech,
             .BlockSize = stored.BlockSize,
             .Recent = stored.Recent,
             .CheckInterval = stored.CheckInterval};
    ClampMailAccountSettings(form_);
    if (stored.Myself) {
        // The snapshot shares the contact through its pointer, so these marks reach the account's
        // own contact although the rest of the snapshot is private.
        stored.Myself->Protect = true;
        stored.Myself->Junk = false;
        stored.Myself->Ignore = false;
    }
    // Without a session the problem record keeps its default, which shows as no problem.
    if (account.session) problem_ = account.session->Problem();
    icons_ = OpeningMailAccountIcons(form_.Locked);
}

void MailAccountEditor::SpeakOpening() const {
    if (data::IsBlank(form_.Email))
        speech_.SpeakAssist("Start with putting your email address in the first field");
    if (form_.Locked) speech_.SpeakAssist("This MailProvider has been locked");
}

void MailAccountEditor::ShowProblems() {
    SetMailProblemIcons(problem_, form_.Locked, icons_);
    const std::string sentence = MailProblemSentence(problem_);
    if (!sentence.empty()) speech_.SpeakAssist(sentence);
}

void MailAccountEditor::Complete(const MailFolderMaker& folders) {
    CompleteMailAccount(form_, icons_, folders, asker_);
}

void MailAccountEditor::Check(const MailFolderMaker& folders, const MailAccountCheck& check) {
    Complete(folders);
    // Cleared before the copy is made, because StoredCopy takes the lock from the form and the
    // check should start unlocked.
    form_.Locked = false;
    MailAccount copy = StoredCopy();
    problem_ = check(copy);
    form_.Locked = copy.Locked;
    // The verdict follows the lock alone. A problem that did not lock the copy is spoken as "Good
    // configuration", followed by the problem's sentence from ShowProblems.
    speech_.SpeakAssist(form_.Locked ? "Bad configuration" : "Good configuration");
    ShowProblems();
    // A failure shows in its note; a clean pass is shown too, not only spoken.
    const bool clean = !problem_.imap && !problem_.smtp && !problem_.login && !problem_.data;
    if (!form_.Locked && clean) asker_.Note("Good configuration");
}

// Leaves the form's Locked as it is; the caller sets that flag itself.
void MailAccountEditor::LockChanged(bool locked) {
    const std::string_view word = MailLockIcon(locked);
    speech_.SpeakAssist(word);
    icons_[kIconLock] = word;
}

MailAccount MailAccountEditor::StoredCopy() const {
    MailAccount copy;
    {
        std::lock_guard lock(account_.mailMutex);
        // Starting from the whole account keeps the fields the form does not have.
        copy = account_;
    }
    // A fresh contact, so that names typed in the form do not reach the shared record before
    // Accept.
    copy.Myself =
        std::make_shared<MailContact>(MailContact{.Name = form_.OwnName, .Email = form_.Email});
    copy.Name = form_.Name;
    copy.IMAP = form_.IMAP;
    copy.SMTP = form_.SMTP;
    copy.MailsDirName = form_.MailsDirName;
    copy.ArchiveDirName = form_.ArchiveDirName;
    copy.Locked = form_.Locked;
    copy.Expand = form_.Expand;
    copy.Speech = form_.Speech;
    copy.BlockSize = form_.BlockSize;
    copy.Recent = form_.Recent;
    copy.CheckInterval = form_.CheckInterval;
    Credential stored;
    Credential{form_.User, form_.Password}.SaveTo(stored, key_);
    copy.User = std::move(stored.User);
    copy.Password = std::move(stored.Password);
    return copy;
}

void MailAccountEditor::Accept(MailContactRegistry& contacts, const data::Time& now) {
    ContactRef myself;
    {
        std::lock_guard lock(account_.mailMutex);
        myself = account_.Myself;
    }
    // The account's own record keeps its identity while its address stays (a new name is a
    // change of that record); another address is the registry's record of it.
    if (myself && data::StringCompare(myself->Email, form_.Email, true) == 0) {
        myself->Name = form_.OwnName;
        myself->Email = form_.Email;
    } else {
        myself =
            std::make_shared<MailContact>(MailContact{.Name = form_.OwnName, .Email = form_.Email});
    }
    // The registry may give back another record than the one passed in, as when it already knows
    // the address. The marks and the account must use the returned one.
    myself = contacts.Store(myself, false, false, false, now);
    myself->Protect = true;
    myself->Junk = false;
    myself->Ignore = false;

    // StoredCopy takes the mail lock itself, so it is called before the lock below and not inside
    // it.
    const MailAccount copy = StoredCopy();
    {
        std::lock_guard lock(account_.mailMutex);
        account_.Name = copy.Name;
        account_.IMAP = copy.IMAP;
        account_.SMTP = copy.SMTP;
        // The registry's record, not copy.Myself, which is a loose contact made by StoredCopy.
        account_.Myself = myself;
        account_.MailsDirName = copy.MailsDirName;
        account_.ArchiveDirName = copy.ArchiveDirName;
        account_.Expand = copy.Expand;
        account_.Speech = copy.Speech;
        account_.BlockSize = copy.BlockSize;
        account_.Recent = copy.Recent;
        account_.CheckInterval = copy.CheckInterval;
        account_.User = copy.User;
        account_.Password = copy.Password;
    }
    // Set through the provider's own method after the mail lock is released, not as a field among
    // the others.
    account_.SetLocked(copy.Locked);
    if (account_.session) account_.session->SetProblem(problem_);
}

}  // namespace kestrel::mail
