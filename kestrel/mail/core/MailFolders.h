#pragma once
// Where mails live on disk. Below an account's mails folder, a mail's folder lies in the folder of
// its correspondent and is named after the mail's date and subject:
//
//     <mails>\Garden Club\2024-03-07 09.05.00 Re Plan
//     <mails>\Garden Club\2024-03-07 09.05.00  [42]        (blank subject: the UID in brackets)
//     <mails>\_new_\<subject or creation stamp>            (drafts)
//
// The date stamp is the clock time the message date carries, in its own offset.

#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/files/core/MailFolders.h"

namespace kestrel::mail {

class Mail;
class MailModel;
class MailProvider;
struct MailContact;

// The drafts folder's name in the mails folder.
inline constexpr std::string_view kDraftsFolder = "_new_";
// The correspondent folder of a mail that names no sender.
inline constexpr std::string_view kUnknownSenderFolder = "_unknown_";

// "2024-03-07 09.05.00" of a time in its own offset.
std::string FolderStamp(const data::Time& time);
// The mail folder's own name: stamp, PathID of the subject and, for a zero date or a blank
// subject, "[UID]".
std::string MailFolderName(const Mail& mail);
// The path of the mail's folder (empty without an account or mails folder).
std::string MailDirName(const Mail& mail);
// The path of a draft's folder: "_new_" and PathID of its subject, else the stamp of its date.
std::string DraftDirName(const Mail& draft);
// The first existing correspondent folder of the contact among the accounts' mails folders.
std::string ContactDirName(const MailModel& model, const MailContact& contact);
// Makes a new draft folder with empty "email.txt" and "email.html"; its path.
data::Result<std::string> DirForNewMail(const MailProvider& account, std::string_view subject);

// The name has the form of a mail folder: year-month-day hours.minutes.seconds, a blank, any
// rest, with a valid date and time (years 1900..2100).
bool IsMailFolderName(std::string_view name);
// The last element, after the last "\", of the path is a mail folder name.
bool IsMailDirName(std::string_view path);
// The subject without its leading reply and forward markers: "Re: Fwd: Offer" gives "Offer".
std::string MailSubject(std::string_view subject);
// The same as a piece of `subject`, for callers that read it at once.
std::string_view MailSubjectView(std::string_view subject);

// The mail engine's answer to the files core: which folders are mail folders.
class MailFolderRules : public MailFolders {
  public:
    explicit MailFolderRules(const MailModel& model) : model_(model) {}
    bool IsMailFolder(std::string_view path) const override;
    bool IsMailMessageFolder(std::string_view path) const override;
    bool IsInMailsFolder(std::string_view path) const override;

  private:
    // The levels of path below the first account mails folder that holds it (-1: none).
    int LevelBelowMails(std::string_view path, std::string* first) const;
    const MailModel& model_;
};

}  // namespace kestrel::mail
