#pragma once
// The editing of one mail account as the account dialog does it. The dialog works on a form, a
// plain copy of the account's fields with the credential deciphered; nothing reaches the account
// before OK, which writes the form back field by field under the account's mail lock. The
// completion fills in what the own address gives (names, default folders, servers, login) and
// asks before it makes a folder; the check completes, then tries both servers on a copy of the
// form with the credential enciphered again. Each field has a status icon beside it.
//
// Credentials: plain only in the form; they are never logged, spoken or put in a tip. GUI thread
// only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {

// The account's fields as the dialog shows them.
struct MailAccountForm {
    std::string Email, OwnName, Name, MailsDirName, ArchiveDirName, IMAP, SMTP, User, Password;
    bool Locked = false, Expand = false, Speech = false;
    std::int64_t BlockSize = 100, Recent = 72, CheckInterval = 15;
};

// The status icons of the first thirteen rows, by name of the resource icon.
inline constexpr std::size_t kMailAccountIcons = 13;
using MailAccountIcons = std::array<std::string, kMailAccountIcons>;
// The rows of the icons that the completion, the problems and the lock set.
enum MailAccountIcon : std::size_t {
    kIconEmail = 0,
    kIconOwnName = 1,
    kIconName = 2,
    kIconMailsDir = 3,
    kIconArchiveDir = 4,
    kIconIMAP = 5,
    kIconSMTP = 6,
    kIconUser = 7,
    kIconPassword = 8,
    kIconLock = 9,
    kIconBlockSize = 10,
    kIconRecent = 11,
    kIconCheckInterval = 12,
};

// The settings' bounds: BlockSize 10..1000 mails, Recent 1..744 hours, CheckInterval 10..720
// minutes.
void ClampMailAccountSettings(MailAccountForm& form);
// Icons 10 to 12: "ok" while BlockSize is at most 100, Recent at least 4 and CheckInterval at
// most 60, each "warning" otherwise.
void SetMailSettingIcons(const MailAccountForm& form, MailAccountIcons& icons);
// "Lock" or "Unlock".
std::string_view MailLockIcon(bool locked);
// Icons 5 to 9 from the problem record and the lock.
void SetMailProblemIcons(const MailProblem& problem, bool locked, MailAccountIcons& icons);
// The first problem as spoken: "!Check IMAP and SMTP settings", "!Check IMAP setting", "!Check
// SMTP setting", "!Check user and password credentials"; empty without one.
std::string MailProblemSentence(const MailProblem& problem);
// The icons a dialog opens with.
MailAccountIcons OpeningMailAccountIcons(bool locked);

// The folders the completion looks for and makes.
struct MailFolderMaker {
    std::function<bool(std::string_view path)> exists;
    std::function<data::Status(std::string_view path)> make;
};
// The platform's folders.
MailFolderMaker DiskFolderMaker();

// The default folders of a new account.
inline constexpr std::string_view kDefaultMailsDir = "C:\\Kestrel\\Email";
inline constexpr std::string_view kDefaultArchiveDir = "C:\\Kestrel\\Archive\\Email";

// The completion: fills in what the own address gives, step by step, each step's icon "problem"
// until it is through; a fault ends it with a note, a folder it may make is asked for first. A
// missing archive folder ends it too once asked for: servers, login and the settings' icons follow
// at the next completion. Notes and questions go to `asker`.
void CompleteMailAccount(MailAccountForm& form, MailAccountIcons& icons,
                         const MailFolderMaker& folders, Asker& asker);

// Runs the account check on a copy of the account's stored form (credential enciphered): the
// copy's lock and the problem found come back.
using MailAccountCheck = std::function<MailProblem(MailAccount& copy)>;
// The check through a session of its own over the copy, with the options' key and timeouts; the
// copy's lock is not saved.
MailAccountCheck SessionAccountCheck(MailSessionOptions options);

class MailAccountEditor {
  public:
    // The opening: the form from the account, the credential deciphered with `key`, the settings
    // clamped; the own contact, shared with the account, is marked protected, not junk and not
    // ignored at once (those marks stay whatever the dialog's end). It notes and asks through
    // `asker` and speaks through `speech`, which outlive it.
    MailAccountEditor(MailProvider& account, std::string key, Asker& asker, Assist& speech);

    MailAccountForm& Form() { return form_; }
    const MailAccountIcons& Icons() const { return icons_; }
    const MailProblem& Problem() const { return problem_; }

    // What is spoken when the dialog opens: a hint for a blank address, the lock.
    void SpeakOpening() const;
    // Icons 5 to 9 from the problem record; speaks the first problem.
    void ShowProblems();
    // The completion over the form.
    void Complete(const MailFolderMaker& folders);
    // The " Complete + Check " button: the completion (whatever it found), the lock cleared, the
    // check on an enciphered copy, the verdict spoken ("Bad configuration" when the check locked
    // it, else "Good configuration"), then the problems shown; a check that found nothing wrong
    // is shown as the note "Good configuration".
    void Check(const MailFolderMaker& folders, const MailAccountCheck& check);
    // The lock box changed: speaks and shows "Lock" or "Unlock".
    void LockChanged(bool locked);
    // OK: the own contact registered in `contacts` at `now`, then the form written into the
    // account under its mail lock (the credential enciphered), the problem record into its
    // session. Nothing else of the account changes.
    void Accept(MailContactRegistry& contacts, const data::Time& now);

  private:
    // The stored form of the form: the account's fields with the form's, credential enciphered.
    MailAccount StoredCopy() const;

    MailProvider& account_;
    const std::string key_;
    Asker& asker_;
    Assist& speech_;
    MailAccountForm form_;
    MailAccountIcons icons_;
    MailProblem problem_;
};

}  // namespace kestrel::mail
