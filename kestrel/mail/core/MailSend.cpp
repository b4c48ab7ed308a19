/*
 * Turns a draft and the files in its folder into one message, sends it to its recipients, then
 * brings the records in line with what the server now holds. SendMail does this in a fixed order:
 * read the files, check, build the message, SMTP, and only after a successful send KeepSentMail.
 * KeepSentMail clears the draft flag, marks the answered original and files a copy over IMAP. The
 * draft and its copy end up sharing one folder on disk, and a draft without a mail folder tells
 * the caller that the copy has taken its place.
 */
#include "kestrel/mail/core/MailSend.h"

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSync.h"
#include "kestrel/mail/core/MimeWriter.h"

namespace kestrel::mail {
namespace {

// Says the words through the options' speech, if any.
void SaySending(const MailSendOptions& options, std::string_view words) {
    if (options.speech) options.speech->SpeakAssist(words);
}

data::Status Refuse(const MailSendOptions& options, const std::string& text) {
    SaySending(options, text);
    return data::Fail(text);
}

bool SameContactAddress(const ContactRef& a, const ContactRef& b) {
    return a && b && !data::IsBlank(a->Email) &&
           data::AsciiLower(data::TrimSpace(a->Email)) ==
               data::AsciiLower(data::TrimSpace(b->Email));
}

bool IsRecipient(const Mail& draft, const ContactRef& contact) {
    for (const MailContacts* list : {&draft.Who.To, &draft.Who.CC, &draft.Who.BCC}) {
        for (const ContactRef& each : *list) {
            if (each == contact || SameContactAddress(each, contact)) return true;
        }
    }
    return false;
}

// The copy appended to the sent folder, seen, and read back by its UID; null when the account
// has no sent folder on the server, the append failed or the server named no UID.
MailRef FileSentCopy(MailProvider& account, const std::string& message) {
    MailMap* sent = account.outbox;
    MailSession* session = account.session;
    if (!sent || !sent->IsSelectable() || !session) return nullptr;
    MailRef copy;
    auto filed = session->DoIMAP([&](ImapClient& client) -> data::Status {
        auto uid = client.Append(sent->Mailbox, account.ServerFlag("seen"), message);
        if (!uid) return data::Fail(uid.error());
        // UID 0 stands for a server that named none. The copy then stays null although the message
        // was filed, since there is nothing to fetch it by.
        if (*uid != 0) copy = FetchMails(client, *sent, {*uid}, false, "sent").First();
        // The counters are refreshed with or without a UID. A failing STATUS is passed over,
        // because the append has already succeeded by then.
        if (auto status = client.Status(sent->Mailbox)) UpdateCountersFrom(*sent, *status, false);
        return {};
    });
    if (!filed) data::Log("Mail.Send", "no copy in", sent->Mailbox, "ERROR =", filed.error());
    return copy;
}

}  // namespace

MailRef AnsweredMail(const Mail& draft) {
    MailProvider* account = draft.Provider();
    if (!account || data::IsBlank(draft.RID)) return nullptr;
    // The ID alone is not enough: a forward can carry it too, so the original's sender or Reply-To
    // must also be among the people written to.
    for (const MailRef& original : account->MailsByID(draft.RID)) {
        if (IsRecipient(draft, original->Who.From) || IsRecipient(draft, original->Who.ReplyTo))
            return original;
    }
    return nullptr;
}

// The draft's own flags change first, so they hold even when no copy can be filed and the method
// returns early. From there on the draft keeps its mail folder and its directory.
MailRef KeepSentMail(const MailRef& draft, const std::string& message) {
    MailProvider* account = draft ? draft->Provider() : nullptr;
    if (!account) return nullptr;
    (void)draft->SetFlaggedLocal("draft", false);
    (void)draft->SetFlaggedLocal("seen", true);
    if (const MailRef original = AnsweredMail(*draft)) {
        account->SetFlagged(original, "answered", true, true);
        (void)SetFlaggedIMAP(original, original->Folder(), original->UID, original->Seq(),
                             "answered", true);
    }
    MailRef copy = FileSentCopy(*account, message);
    if (!copy) return nullptr;
    // The folder on disk goes with the copy: the name it will have after a restart too.
    std::string dir = draft->dir;
    const std::string target = MailDirName(*copy);
    // The directory moves only when it exists, the names differ and the target is free; an
    // existing target is left untouched.
    if (!data::IsBlank(dir) && !data::IsBlank(target) && !data::PathEqualID(dir, target) &&
        !data::DirExists(target) && data::DirExists(dir)) {
        data::Status moved = data::MakeDirs(data::SplitPath(target).Folder);
        if (moved) moved = data::MoveDir(dir, target);
        if (!moved) {
            // After a failed move dir still holds the old name, so both records below go on
            // pointing at the directory that has the files.
            data::Log("Mail.Send", "folder kept", dir, "ERROR =", moved.error());
        } else if (data::DirExists(target)) {
            dir = target;
        }
    }
    copy->dir = dir;
    draft->dir = dir;
    draft->SetFolder(nullptr);
    return copy;
}

data::Status SendMail(const MailRef& draft, const MailSendOptions& options) {
    if (!draft) return Refuse(options, "!mail directory does not exist");
    std::vector<DraftFile> files;
    if (!data::IsBlank(draft->dir)) {
        if (auto read = ReadDraftFiles(draft->dir)) files = std::move(*read);
    }
    // A refusal up to here is the only thing said, because "sending mail" is spoken after the
    // checks.
    if (const std::string refusal = CheckDraft(*draft, !files.empty()); !refusal.empty())
        return Refuse(options, refusal);
    AddTextQuote(files, options.textQuote);
    MailProvider* account = draft->Provider();
    MailSession* session = account ? account->session : nullptr;
    if (!session) return Refuse(options, "!mail not sent");
    SaySending(options, "sending mail");
    const std::string message = BuildMessage(*draft, files);
    if (options.saveMIME) {
        const std::string path = data::JoinPath(draft->dir, "MIME.txt");
        // Path and message are captured by value, so the job has its own text whenever it runs. A
        // failed write is only logged and does not stop the sending.
        session->Go([path, message] {
            if (auto written = data::SaveFileAtomically(path, message); !written)
                data::Log("SaveMIME", path, "ERROR =", written.error());
        });
    }
    // The envelope's recipients are collected apart from the message text, in the order To, CC,
    // BCC; this is how a BCC contact is reached without being named in the header. Contacts
    // without an address are skipped.
    std::vector<std::string> recipients;
    for (const MailContacts* contacts : {&draft->Who.To, &draft->Who.CC, &draft->Who.BCC}) {
        for (const ContactRef& contact : *contacts) {
            if (contact && !data::IsBlank(contact->Email)) recipients.push_back(contact->Email);
        }
    }
    auto sent = session->DoSMTP([&](SmtpClient& client) {
        return client.Send(draft->Who.From->Email, recipients, message);
    });
    // Returning here leaves the draft as it was, flags and folder included, so it can be sent
    // again.
    if (!sent) {
        data::Log("Mail.Send", sent.error());
        SaySending(options, "!mail not sent");
        SaySending(options, sent.error().Text());
        return sent;
    }
    (void)KeepSentMail(draft, message);
    // Reached even when no copy was filed. The message has gone out by now, and an error returned
    // for the copy would invite a second sending.
    if (options.speech) options.speech->SoundAssist(options.sentSound);
    SaySending(options, "done");
    return {};
}

}  // namespace kestrel::mail
