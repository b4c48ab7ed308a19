#include "kestrel/mail/core/MailSend.h"

#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MimeWriter.h"

namespace kestrel::mail {
namespace {

data::Status Refuse(const std::string& text) {
    SpeakAssist(text);
    return data::Fail(text);
}

}  // namespace

data::Status SendMail(const MailRef& draft, const MailSendOptions& options) {
    if (!draft) return Refuse("!mail directory does not exist");
    std::vector<DraftFile> files;
    if (!data::IsBlank(draft->dir)) {
        if (auto read = ReadDraftFiles(draft->dir)) files = std::move(*read);
    }
    if (const std::string refusal = CheckDraft(*draft, !files.empty()); !refusal.empty())
        return Refuse(refusal);
    AddTextQuote(files, options.textQuote);
    MailProvider* account = draft->Provider();
    MailSession* session = account ? account->session : nullptr;
    if (!session) return Refuse("!mail not sent");
    SpeakAssist("sending mail");
    const std::string message = BuildMessage(*draft, files);
    if (options.saveMIME) {
        const std::string path = data::JoinPath(draft->dir, "MIME.txt");
        session->Go([path, message] {
            if (auto written = data::SaveFileAtomically(path, message); !written)
                data::Log("SaveMIME", path, "ERROR =", written.error());
        });
    }
    std::vector<std::string> recipients;
    for (const MailContacts* contacts : {&draft->Who.To, &draft->Who.CC, &draft->Who.BCC}) {
        for (const ContactRef& contact : *contacts) {
            if (contact && !data::IsBlank(contact->Email)) recipients.push_back(contact->Email);
        }
    }
    auto sent = session->DoSMTP([&](SmtpClient& client) {
        return client.Send(draft->Who.From->Email, recipients, message);
    });
    if (!sent) {
        data::Log("Mail.Send", sent.error());
        SpeakAssist("!mail not sent");
        SpeakAssist(sent.error().Text());
        return sent;
    }
    SoundAssist(options.sentSound);
    SpeakAssist("done");
    return {};
}

}  // namespace kestrel::mail
