#pragma once
// Sending a draft: its folder's files become one message (MimeWriter) that goes through the
// account's SMTP session to every To, CC and BCC contact. What happens is told through spoken
// feedback only: a refusal's text, "sending mail", then "done" after the sent sound, or
// "!mail not sent" and the error.

#include <string>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

struct MailSendOptions {
    bool saveMIME = false;           // keep the sent message as "MIME.txt" in the draft folder
    std::string sentSound = "boip";  // the sound after a message went
    std::string textQuote;           // added below the text body as sent (a reply's quotation)
};

// Returns the refusal or the sending's error as well, for callers that want it.
data::Status SendMail(const MailRef& draft, const MailSendOptions& options);

}  // namespace kestrel::mail
