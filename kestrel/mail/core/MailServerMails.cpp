/*
 * Changes single mails on the IMAP server: stores flags, moves mails between folders and deletes
 * them. Each server command runs inside the session's DoIMAP after Use has selected the folder,
 * because STORE, COPY and EXPUNGE act on the selected mailbox. Mails are addressed by UID where
 * there is one, as sequence numbers shift when others are expunged. The junk and deleted marks
 * start at the account or the record, and MailServerFlags is the account's way to the server,
 * queueing the store and the filter actions that follow it.
 */
#include "kestrel/mail/core/MailServerMails.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {
namespace {

data::Status Failed(std::string_view place, data::Status status) {
    if (!status) data::Log(place, "ERROR =", status.error());
    return status;
}

// Keeps only success or error of a response, for commands whose answer is not needed.
data::Status Sent(data::Result<ImapResponse> response) {
    if (!response) return data::Fail(response.error());
    return {};
}

// The flag list of a FETCH reply as the server wrote it.
std::vector<std::string> ServerFlags(const ImapReply& reply) {
    std::vector<std::string> flags;
    if (const ImapValue* list = FetchItem(reply, "FLAGS"); list && list->IsList()) {
        for (const ImapValue& flag : list->items)
            flags.push_back(flag.Text());
    }
    return flags;
}

// Whether a FETCH reply speaks of the message of that UID (or, without one, sequence number).
bool IsAbout(const ImapReply& reply, std::uint32_t uid, std::uint32_t seq) {
    if (reply.Word() != "FETCH") return false;
    if (uid == 0) return reply.Number() == seq;
    const ImapValue* item = FetchItem(reply, "UID");
    // A reply without a UID item does not count as a match, since it cannot be tied to the mail
    // for certain.
    return item && item->Number() == uid;
}

// The "Contact [Name <address>] ..." question of a sender's mark.
bool AskUndoMark(Asker& asker, const ContactRef& from, std::string_view question) {
    // Reads the contact without a check; both callers make sure that there is one.
    return asker.Confirm("Contact [" + from->Name + " <" + from->Email + ">] " +
                         std::string(question));
}

}  // namespace

// Leaves out empty references and mails without a UID. A move of such mails alone gives an empty
// set, and MoveIMAP then sends nothing.
Sequences MoveUIDs(const std::vector<MailRef>& mails) {
    Sequences uids;
    for (const MailRef& mail : mails) {
        if (mail && mail->UID != 0) uids.Add(mail->UID);
    }
    return uids;
}

// Answers success without a command when there is nothing to address: no mail, no selectable
// folder, or neither UID nor sequence number. A flag the account lists as refused is skipped in
// the same way.
data::Status SetFlaggedIMAP(const MailRef& mail, MailMap* folder, std::uint32_t uid,
                            std::uint32_t seq, std::string_view word, bool set) {
    if (!mail || !folder || !folder->IsSelectable() || (uid == 0 && seq == 0)) return {};
    MailProvider& account = *folder->provider;
    if (account.IsRefusedFlag(word)) return {};
    const std::string flag = account.ServerFlag(word);
    data::Log("SetFlaggedIMAP", account.Name, folder->Name, "SEQ/UID = ", seq, uid, word, "=",
              set ? "YES" : "NO");
    MailSession* session = account.session;
    // Stays as it is when there is no session, so that case takes the same ending as a refused
    // command.
    data::Status stored = data::Fail("no mail session");
    if (session) {
        stored = session->DoIMAP([&](ImapClient& client) -> data::Status {
            if (auto used = session->Use(client, *folder, false); !used) return used;
            const std::string item = set ? "+FLAGS.SILENT (" : "-FLAGS.SILENT (";
            // With UID 42 and set true this gives "UID STORE 42 +FLAGS.SILENT (", to which the
            // flag and the closing bracket are added below; without a UID, sequence number 5 gives
            // "STORE 5 ...".
            const std::string command = uid != 0 ? "UID STORE " + std::to_string(uid) + " " + item
                                                 : "STORE " + std::to_string(seq) + " " + item;
            auto done = client.Run(command + flag + ")", [&](ImapReply& reply) {
                // SILENT asks the server not to echo the change, yet it may report flags at any
                // time, also those of other mails. Only a reply about this mail may replace its
                // flags.
                if (IsAbout(reply, uid, seq))
                    mail->SetFlags(account.JoinMailFlags(ServerFlags(reply)));
                return data::Status{};
            });
            if (!done) return data::Fail(done.error());
            return {};
        });
    }
    if (!stored) account.RefuseFlag(word);
    return Failed("SetFlaggedIMAP", stored);
}

namespace {

// The UIDs of a set ("1:3,7") in order; empty when a part is no number or a range is huge.
std::vector<std::uint32_t> ExpandUIDSet(std::string_view set) {
    std::vector<std::uint32_t> uids;
    for (const std::string& part : data::SplitCSV(set)) {
        const std::size_t colon = part.find(':');
        char* end = nullptr;
        // The conversion stops at the colon, so for "4:6" it gives 4; an end that has not moved
        // means there was no digit.
        const unsigned long first = std::strtoul(part.c_str(), &end, 10);
        if (end == part.c_str()) return {};
        unsigned long last = first;
        if (colon != std::string::npos) {
            const char* from = part.c_str() + colon + 1;
            last = std::strtoul(from, &end, 10);
            if (end == from) return {};
        }
        // IMAP allows the ends of a range in either order, so "6:4" is read as 4 to 6.
        const unsigned long low = std::min(first, last), high = std::max(first, last);
        // Bounds the list before it is filled, so that one short range in a server's answer cannot
        // demand memory for billions of entries.
        if (high - low > 100000) return {};
        for (unsigned long uid = low; uid <= high; ++uid)
            uids.push_back(static_cast<std::uint32_t>(uid));
    }
    return uids;
}

}  // namespace

// Pairs old and new UIDs by position: "COPYUID 99 4:5,9 20:22" gives 4 to 20, 5 to 21 and 9 to 22.
// The second word is the target's UIDVALIDITY and is not used. Sets of different length cannot be
// paired, so they give no copies at all.
MailCopies ParseCopyUID(std::string_view code) {
    const std::vector<std::string> words = data::SplitAttributes(code);
    if (words.size() != 4 || data::AsciiUpper(words[0]) != "COPYUID") return {};
    const std::vector<std::uint32_t> from = ExpandUIDSet(words[2]), to = ExpandUIDSet(words[3]);
    if (from.empty() || from.size() != to.size()) return {};
    MailCopies copies;
    for (std::size_t i = 0; i < from.size(); ++i)
        copies.emplace_back(from[i], to[i]);
    return copies;
}

// Moves by COPY, then the deleted flag, then EXPUNGE. The copy comes first, so when it fails
// nothing has been marked in the source. An error after it means that the mails can be in both
// folders.
data::Status MoveIMAP(const std::vector<MailRef>& mails, MailMap* source, MailMap* target,
                      MailCopies* copies) {
    if (!source || !target || source == target || mails.empty()) return {};
    if (source->provider != target->provider)
        return Failed("MoveIMAP",
                      data::Fail("the folder ", target->uniqueName, " belongs to another account"));
    if (!target->exists || target->IsView)
        return Failed("MoveIMAP",
                      data::Fail("the folder ", target->uniqueName, " is not on the server"));
    if (!source->IsSelectable() || !target->IsSelectable()) return {};
    // Counted before this move flags its own mails; the number decides below whether a plain
    // EXPUNGE would remove others as well.
    const std::size_t pendingDeletions = source->MessageDeletedCount(false);
    const Sequences uids = MoveUIDs(mails);
    if (uids.IsEmpty()) return {};
    MailSession* session = source->provider->session;
    if (!session) return Failed("MoveIMAP", data::Fail("no mail session"));
    // Counter changes seen during the move start no resynchronisation; closing clears the marks.
    source->syncPending = true;
    target->syncPending = true;
    const std::string set = uids.IMAP();
    auto moved = session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, *source, false); !used) return used;
        auto copied =
            client.Run("UID COPY " + set + " " + ImapClient::MailboxArgument(target->Mailbox));
        if (!copied) return data::Fail(copied.error());
        // Filled before the source is touched, so the caller can know the copies even when a later
        // step fails. The list is empty when the server sent no usable COPYUID.
        if (copies) *copies = ParseCopyUID(copied->done.code);
        if (auto flagged = Sent(client.Run("UID STORE " + set + " +FLAGS.SILENT (\\Deleted)"));
            !flagged)
            return flagged;
        // UID EXPUNGE removes just the moved mails. Without it a plain EXPUNGE takes everything
        // flagged deleted, so it is sent only when nothing was flagged before; otherwise the moved
        // mails remain in the source with their deleted flag.
        if (client.HasCapability("UIDPLUS")) return Sent(client.Run("UID EXPUNGE " + set));
        if (pendingDeletions == 0) return Sent(client.Run("EXPUNGE"));
        return {};
    });
    return Failed("MoveIMAP", moved);
}

data::Status DeleteIMAP(const MailRef& mail) {
    if (!mail) return {};
    MailMap* folder = mail->Folder();
    // Read once before the session's work starts, so all commands below speak of the same message.
    const std::uint32_t uid = mail->UID, seq = mail->Seq();
    if (!folder || !folder->IsSelectable() || (uid == 0 && seq == 0)) return {};
    MailSession* session = folder->provider->session;
    if (!session) return Failed("DeleteIMAP", data::Fail("no mail session"));
    auto deleted = session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, *folder, false); !used) return used;
        const std::string stored =
            uid != 0 ? "UID STORE " + std::to_string(uid) : "STORE " + std::to_string(seq);
        if (auto flagged = Sent(client.Run(stored + " +FLAGS.SILENT (\\Deleted)")); !flagged)
            return flagged;
        // A plain EXPUNGE removes every message flagged deleted in the folder; the form limited to
        // this mail needs both its UID and the server's UIDPLUS.
        const bool ownOnly = uid != 0 && client.HasCapability("UIDPLUS");
        data::Status expunged =
            Sent(client.Run(ownOnly ? "UID EXPUNGE " + std::to_string(uid) : "EXPUNGE"));
        // CLOSE would expunge every message flagged deleted; UNSELECT leaves the others alone.
        (void)client.Run(client.HasCapability("UNSELECT") ? "UNSELECT" : "CLOSE");
        // No mailbox is selected any more, so the session must not take this folder for the
        // selected one; the next use has to select again.
        session->ForgetSelection();
        // Reported only now, so that the mailbox is left on the server in either case.
        if (!expunged) return expunged;
        auto status = client.Status(folder->Mailbox);
        if (!status) return data::Fail(status.error());
        UpdateCountersFrom(*folder, *status, false);
        return {};
    });
    return Failed("DeleteIMAP", deleted);
}

// A protected sender turns marking into clearing: the mail ends up without the junk flag even when
// set was true. Clearing is also what leads to the question below, whose yes removes the sender's
// own mark; until then that mark stays.
void SetFlaggedJunk(const MailRef& mail, bool set, Asker& asker) {
    if (!mail) return;
    const ContactRef from = mail->Who.From;
    if (from && from->Protect) set = false;
    if (MailProvider* account = mail->Provider()) {
        account->SetFlagged(mail, "junk", set, false);
    } else {
        (void)mail->SetFlaggedLocal("junk", set);
    }
    if (!set && from && from->Junk &&
        AskUndoMark(asker, from, "was marked as Junk-Sender, undo this?"))
        from->Junk = false;
}

// Clearing the flag on a mail from an ignored sender asks whether to lift that too. Setting it
// asks nothing.
void SetFlaggedDeleted(const MailRef& mail, bool set, Asker& asker) {
    if (!mail) return;
    if (MailProvider* account = mail->Provider()) {
        account->SetFlagged(mail, "deleted", set, false);
    } else {
        (void)mail->SetFlaggedLocal("deleted", set);
    }
    const ContactRef from = mail->Who.From;
    if (!set && from && from->Ignore &&
        AskUndoMark(asker, from, "was marked to Ignore all mails, undo this?"))
        from->Ignore = false;
}

// Enters itself as the account's flag server, so the account must outlive this object.
MailServerFlags::MailServerFlags(MailProvider& account) : account_(account) {
    account_.flagServer = this;
}

MailServerFlags::~MailServerFlags() {
    // Clears the entry only while it is its own, so that an instance registered later stays in
    // place.
    if (account_.flagServer == this) account_.flagServer = nullptr;
}

// The work holds the account and not this object, so a queued job does not depend on this object's
// life. The mail reference and the word are copied into it; the folder is a plain pointer and must
// still exist when the job runs.
void MailServerFlags::SetFlaggedIMAP(const MailRef& mail, MailMap* folder, std::uint32_t uid,
                                     std::uint32_t seq, const std::string& word, bool set) {
    MailProvider& account = account_;
    auto work = [&account, mail, folder, uid, seq, word, set] {
        (void)mail::SetFlaggedIMAP(mail, folder, uid, seq, word, set);
        // Runs in the same job after the store, so the filters see the mail with the flags the
        // server reported, and run even when the store failed.
        if (account.filters) account.filters->DoFilterActions(mail);
    };
    // Without a session there is no queue, and the work is done at once in the calling thread.
    if (account.session) {
        account.session->Queue(std::move(work));
    } else {
        work();
    }
}

}  // namespace kestrel::mail
