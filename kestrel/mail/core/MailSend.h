#pragma once
// Sending a draft: its folder's files become one message (MimeWriter) that goes through the
// account's SMTP session to every To, CC and BCC contact. What happens is told through spoken
// feedback only: a refusal's text, "sending mail", then "done" after the sent sound, or
// "!mail not sent" and the error.
//
// A sent mail is never lost: it stops being a draft (its flag text "seen"), a copy goes to the
// account's sent folder on the server (flagged seen) when the account has one, and the original
// of a reply is flagged answered there. Once the copy is listed, the draft leaves its folder
// (the record's folder becomes none, so the caller takes it out of the drafts) and the mail
// folder on disk becomes the copy's. Without a sent folder, or when the copy failed, the mail
// stays where it was written, with its folder on disk.

#include <string>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {
class Assist;
}  // namespace kestrel

namespace kestrel::mail {

struct MailSendOptions {
    bool saveMIME = false;           // keep the sent message as "MIME.txt" in the draft folder
    std::string sentSound = "boip";  // the sound after a message went
    std::string textQuote;           // added below the text body as sent (a reply's quotation)
    Assist* speech = nullptr;        // what tells what happens (none: nothing is said)
};

// Returns the refusal or the sending's error as well, for callers that want it.
data::Status SendMail(const MailRef& draft, const MailSendOptions& options);

// The mail a sent draft answers: a mail of the account with the draft's In-Reply-To ID whose
// sender (or Reply-To) is among the draft's recipients; null for a forward or a new mail.
MailRef AnsweredMail(const Mail& draft);

// After the message went: the copy filed in the sent folder and the original flagged answered,
// as described above. The copy's mail as listed from the server, or null when none was listed.
MailRef KeepSentMail(const MailRef& draft, const std::string& message);

}  // namespace kestrel::mail
