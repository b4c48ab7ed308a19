/*
 * Keeps a folder's mail list in step with its IMAP mailbox. FETCH replies become mails in
 * MailFromIMAP, which registers their contacts, and the account's Store then gives the record to
 * use. ListMails fetches envelopes that the list lacks or rebuilds it, while ResequenceIMAP
 * renumbers known mails by UID after the counters changed. Both hold the folder's syncing lock
 * throughout and gather a replacement in folder.rebuild, a pointer changed under mailMutex. The
 * old list is replaced only when the server's part went through.
 */
#include "kestrel/mail/core/MailSync.h"

#include <algorithm>
#include <string>

#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/Mime.h"

namespace kestrel::mail {
namespace {

// The items MailFromIMAP looks up. Without ENVELOPE it gives no mail; without one of the others
// that field is left unfilled.
constexpr std::string_view kEnvelopeItems = "(ENVELOPE FLAGS UID RFC822.SIZE)";

std::vector<std::string> FlagTexts(const ImapReply& reply) {
    std::vector<std::string> flags;
    if (const ImapValue* value = FetchItem(reply, "FLAGS")) {
        for (const ImapValue& flag : value->items)
            flags.push_back(flag.text);
    }
    // A reply without FLAGS gives the same empty list as a mail with no flags set.
    return flags;
}

std::string RangesText(const Sequences& ranges) {
    std::string text = "[";
    for (const Sequence& range : ranges.Ranges()) {
        // A size above 1 means a range already follows the bracket, so 1 to 5 and 9 to 9 give "[{1
        // 5} {9 9}]".
        if (text.size() > 1) text += ' ';
        text += "{" + std::to_string(range.Start) + " " + std::to_string(range.End) + "}";
    }
    return text + "]";
}

ContactRef Registered(MailProvider& account, const ImapAddress& address, bool from, bool to,
                      bool junk, const data::Time& date) {
    const std::size_t at = address.address.rfind('@');
    const std::string_view whole = address.address;
    ContactRef contact = ContactFromIMAP(address.name, whole.substr(0, at),
                                         at == std::string::npos ? "" : whole.substr(at + 1));
    return account.model.contacts.Store(contact, from, to, junk, date);
}

// The addresses of a field that stand for a mailbox (groups' marks left out).
std::vector<const ImapAddress*> Mailboxes(const std::vector<ImapAddress>& field) {
    // The pointers lead into the field's own vector, which must outlive them unchanged.
    std::vector<const ImapAddress*> kept;
    for (const ImapAddress& address : field) {
        if (!address.address.empty()) kept.push_back(&address);
    }
    return kept;
}

void RemoveRebuild(MailMap& folder) {
    std::lock_guard lock(folder.provider->mailMutex);
    folder.rebuild.reset();
}

void MakeRebuild(MailMap& folder) {
    std::lock_guard lock(folder.provider->mailMutex);
    // Takes the place of any list left there, so gathering starts from empty.
    folder.rebuild = std::make_unique<Mails>(folder.provider->model.listLock);
}

Mails TakeRebuild(MailMap& folder) {
    std::lock_guard lock(folder.provider->mailMutex);
    Mails taken(folder.provider->model.listLock);
    // Copied and reset under one lock, so no other holder of mailMutex comes between the two. With
    // no rebuild list the result is empty.
    if (folder.rebuild) taken = *folder.rebuild;
    folder.rebuild.reset();
    return taken;
}

// The rebuild list replaces the folder's list, with a warning when it is much shorter.
void ReplaceList(MailMap& folder, const Mails& rebuilt) {
    const std::size_t old = folder.mails.Size(), now = rebuilt.Size();
    // From 100 mails, 49 draw the warning and 50 do not. It is only logged: the list is replaced
    // either way.
    if (2 * now < old) data::Log("Losing emails?", old, now);
    folder.mails = rebuilt;
}

}  // namespace

std::int64_t ClampBlockSize(MailProvider& account) {
    // The bounded value is written back to the account: 0 becomes 10 and 5000 becomes 1000.
    // ResequenceIMAP calls this for that effect alone, before it asks for the block count.
    account.BlockSize = std::clamp<std::int64_t>(account.BlockSize, 10, 1000);
    return account.BlockSize;
}

// Builds a mail from one FETCH reply without adding it to a list. A folder with no provider, or a
// missing or unreadable envelope, gives null; other missing items do not stop it. Its addresses
// are registered in the model's contacts on the way, before the caller has stored the mail.
MailRef MailFromIMAP(MailMap& folder, const ImapReply& reply) {
    const ImapValue* envelopeValue = FetchItem(reply, "ENVELOPE");
    if (!envelopeValue || !folder.provider) return nullptr;
    auto envelope = ParseEnvelope(*envelopeValue);
    if (!envelope) return nullptr;
    MailProvider& account = *folder.provider;
    auto mail = std::make_shared<Mail>();
    mail->ID = data::Unquoted(envelope->messageID);
    mail->RID = data::Unquoted(envelope->inReplyTo);
    mail->SetSeq(reply.Number().value_or(0));
    if (const ImapValue* uid = FetchItem(reply, "UID")) mail->UID = uid->Number().value_or(0);
    // A date that cannot be parsed leaves the mail's default one, and that same value goes to the
    // contacts.
    if (auto date = MimeParseDateTime(envelope->date)) mail->Date = *date;
    mail->Subject = envelope->subject;
    if (const ImapValue* size = FetchItem(reply, "RFC822.SIZE"))
        mail->Size = size->Number().value_or(0);
    mail->SetFlags(account.JoinMailFlags(FlagTexts(reply)));
    mail->SetFolder(&folder);
    // Taken after SetFlags, because each address below is registered with this mark.
    const bool junk = mail->FlaggedJunk();
    const data::Time date = mail->Date;
    for (const ImapAddress* address : Mailboxes(envelope->from)) {
        ContactRef contact = Registered(account, *address, true, false, junk, date);
        // All senders are registered, but the mail keeps just the first.
        if (!mail->Who.From) mail->Who.From = contact;
    }
    for (const auto& [field, target] :
         {std::pair{&envelope->to, &mail->Who.To}, std::pair{&envelope->cc, &mail->Who.CC},
          std::pair{&envelope->bcc, &mail->Who.BCC}}) {
        for (const ImapAddress* address : Mailboxes(*field))
            target->push_back(Registered(account, *address, false, true, junk, date));
    }
    for (const auto& [field, target] : {std::pair{&envelope->replyTo, &mail->Who.ReplyTo},
                                        std::pair{&envelope->sender, &mail->Who.Sender}}) {
        for (const ImapAddress* address : Mailboxes(*field)) {
            // Neither role is set: these addresses are known to the contacts but count as neither
            // sender nor recipient.
            ContactRef contact = Registered(account, *address, false, false, junk, date);
            if (!*target) *target = contact;
        }
    }
    // Runs after the loops because it falls back on their results: Reply-To, then Sender, then the
    // account's owner.
    if (!mail->Who.From) {
        mail->Who.From = mail->Who.ReplyTo  ? mail->Who.ReplyTo
                         : mail->Who.Sender ? mail->Who.Sender
                                            : account.model.contacts.Store(account.Myself, false,
                                                                           false, false, date);
    }
    // A mail with no recipient in To, such as one sent by Bcc alone, is shown as addressed to the
    // owner.
    if (mail->Who.To.empty()) {
        mail->Who.To.push_back(
            account.model.contacts.Store(account.Myself, false, false, false, date));
    }
    return mail;
}

// Fetches envelopes for a range picked by the flags: rebuild takes SeqRanges(true), more takes the
// next missing block, and neither takes what the first block lacks. With force the listing runs
// even when the list looks full enough.
void ListMails(MailMap& folder, bool more, bool force, bool rebuild) {
    if (!folder.IsSelectable()) return;
    MailProvider& account = *folder.provider;
    MailSession* session = account.session;
    if (!session) return;
    // Held to the end, so a listing and a resequencing of one folder never share its rebuild list.
    std::lock_guard syncLock(folder.syncing);
    const std::int64_t blockSize = ClampBlockSize(account);
    if (rebuild) MakeRebuild(folder);
    const std::size_t listed = folder.mails.Size();
    // With a block size of 100 and 250 messages, 60 listed mails ask for more by themselves, 100
    // do so only with more set, and 250 not at all unless forced.
    const bool wanted =
        force || !folder.initialized ||
        ((more || static_cast<std::int64_t>(listed) < blockSize) && listed < folder.Count.Messages);
    Sequences ranges;
    if (wanted) {
        // Stamped even when no range turns out to be missing: the time tells of the look, not of a
        // fetch.
        folder.Synced = data::Now();
        if (folder.Count.Messages != 0 || rebuild) {
            ranges = rebuild ? folder.SeqRanges(true)
                     : more  ? folder.MissingBlock()
                             : folder.MissingInFirstBlock();
        }
    }
    if (ranges.IsEmpty()) {
        // Drops the empty list made above. Left in place, it would make RebuildMailMap believe
        // that a rebuild is running.
        RemoveRebuild(folder);
        return;
    }
    data::Log("ListMails", account.Name, folder.Name, "FETCH = ", RangesText(ranges));
    // Set as the callback's last step, so it stays false when the session, the folder or the fetch
    // fails. The status of DoIMAP can therefore be ignored.
    bool complete = false;
    (void)session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, folder, true); !used) return used;
        auto fetched = client.Run("FETCH " + ranges.IMAP() + " " + std::string(kEnvelopeItems),
                                  [&](ImapReply& reply) -> data::Status {
                                      // A server may send other untagged replies during a FETCH;
                                      // they are passed over.
                                      if (reply.Word() != "FETCH") return {};
                                      MailRef mail = MailFromIMAP(folder, reply);
                                      if (!mail) {
                                          data::Log("Invalid email data structure encountered");
                                          // Success on purpose: one unreadable envelope must not
                                          // end the fetch of the rest.
                                          return {};
                                      }
                                      // From here on the stored record counts, which need not be
                                      // the one just built.
                                      MailRef stored = account.Store(mail);
                                      data::Log("MailMap", account.Name, folder.Name,
                                                "SEQ/UID = ", stored->Seq(), stored->UID);
                                      return {};
                                  });
        if (!fetched) {
            data::Log("MailMap", "ERROR =", fetched.error());
            return data::Fail(fetched.error());
        }
        complete = true;
        return {};
    });
    if (rebuild) {
        Mails rebuilt = TakeRebuild(folder);
        if (complete) {
            data::Log("MailMap", account.Name, folder.Name, "END REBUILD");
            // A log line only: 89 mails against 100 draw it, 90 do not, and the list is replaced
            // in both cases.
            if (rebuilt.Size() + 10 < folder.mails.Size()) data::Log("WOOOOOOOOOOOOOOOOOOOOOPS");
            ReplaceList(folder, rebuilt);
        } else {
            // A cut rebuild keeps the list: what arrived joins it by UID, the next one resumes.
            for (const MailRef& mail : rebuilt.Snapshot())
                folder.mails.Add(mail);
        }
    }
    data::Log("MailMap", account.Name, folder.Name, "DONE = ", RangesText(folder.SeqRanges(false)));
}

namespace {

// The folder's counters asked afresh, starting nothing; whether they changed.
bool AskCounters(MailMap& folder) {
    MailSession* session = folder.provider->session;
    // A copy, since UpdateCountersFrom changes the folder's counters in place.
    const MailMapCounters old = folder.Count;
    bool asked = false;
    (void)session->DoIMAP([&](ImapClient& client) -> data::Status {
        auto status = client.Status(folder.Mailbox);
        if (!status) {
            data::Log("MailMap", folder.Mailbox, "ERROR =", status.error());
            return data::Fail(status.error());
        }
        UpdateCountersFrom(folder, *status, false);
        asked = true;
        return {};
    });
    // A failed request counts as no change, so the callers do not resequence on old numbers.
    return asked && !(folder.Count == old);
}

}  // namespace

void FollowMailMap(MailMap& folder) {
    if (!folder.IsSelectable() || !folder.provider->session) return;
    // Equal counters end the matter here; the list is walked only when they differ.
    if (AskCounters(folder)) ResequenceIMAP(folder, false);
}

void RefreshMailMap(MailMap& folder) {
    // Goes first so that the listing picks its ranges from fresh counts and sequence numbers.
    FollowMailMap(folder);
    ListMails(folder, true, true, false);
}

// Moves the mails on the server first and then takes the same records over to the target's list,
// so that they need not be fetched again. If the server's move fails, neither list has been
// touched.
data::Status MoveMailsFollowed(const std::vector<MailRef>& mails, MailMap& source,
                               MailMap& target) {
    MailCopies copies;
    if (auto moved = MoveIMAP(mails, &source, &target, &copies); !moved) return moved;
    if (&source == &target || !source.IsSelectable() || !target.IsSelectable()) return {};
    for (const MailRef& mail : mails) {
        // Removed while the mail still has its old UID. A null or a mail that the source does not
        // list is skipped.
        if (!mail || !source.mails.Remove(mail)) continue;
        // A UID of 0 means none is known, so it must not match a pair.
        const auto copy = std::ranges::find_if(
            copies, [&](const auto& pair) { return pair.first == mail->UID && mail->UID != 0; });
        // Without the copy's UID the target's listing brings the message as a mail of its own.
        if (copy == copies.end()) continue;
        // A UID holds within one mailbox only. With the pair 41 and 7, the mail becomes 7, and it
        // must do so before the target's list takes it.
        mail->UID = copy->second;
        mail->SetFolder(&target);
        target.mails.Add(mail);
    }
    // Sequence numbers and counts as the server has them now, in both folders.
    FollowMailMap(source);
    FollowMailMap(target);
    return {};
}

// Fetches the whole folder anew. False means that nothing was started: no session, a folder that
// cannot be selected, or a synchronisation already running or pending. True tells that the run
// took place, not that the fetch was complete.
bool RebuildMailMap(MailMap& folder) {
    if (!folder.IsSelectable() || !folder.provider->session) return false;
    {
        // The block frees the mutex before the wait below, and MakeRebuild takes it again later.
        std::lock_guard lock(folder.provider->mailMutex);
        if (folder.rebuild) return false;
    }
    // Pending until the session closes: no counter change starts a resynchronisation meanwhile.
    if (folder.syncPending.exchange(true)) return false;
    // Reached by one caller at a time, because the exchange above tests and sets the mark in one
    // step.
    folder.provider->session->WaitForIdle();
    // Every message the server holds now, not the count of the last listing.
    (void)AskCounters(folder);
    ListMails(folder, false, true, true);
    return true;
}

// Works on the client it is given and opens no session run of its own, so it can be called from
// within one. The result holds what could be had: after an error it has the mails that came before
// it.
Mails FetchMails(ImapClient& client, MailMap& folder, const std::vector<std::uint32_t>& uids,
                 bool onlyMissing, std::string_view reason) {
    MailProvider* account = folder.provider;
    Mails result(account ? account->model.listLock : folder.mails.ListLock());
    MailSession* session = account ? account->session : nullptr;
    if (!folder.IsSelectable() || !session) return result;
    Sequences wanted;
    for (std::uint32_t uid : uids) {
        // With onlyMissing, UIDs 5, 8 and 9 with 8 already listed lead to a fetch of 5 and 9.
        // Without it all three are asked again.
        MailRef listed = onlyMissing ? folder.MailByUID(uid) : nullptr;
        if (listed) {
            result.Add(listed);
        } else {
            wanted.Add(uid);
        }
    }
    if (wanted.IsEmpty()) return result;
    wanted.Sort(true);
    if (auto used = session->Use(client, folder, false); !used) {
        data::Log(reason, "ERROR =", used.error());
        return result;
    }
    // UID FETCH takes UIDs, yet the number in each reply is still the sequence number, which
    // MailFromIMAP relies on.
    auto fetched = client.Run("UID FETCH " + wanted.IMAP() + " " + std::string(kEnvelopeItems),
                              [&](ImapReply& reply) -> data::Status {
                                  if (reply.Word() != "FETCH") return {};
                                  if (MailRef mail = MailFromIMAP(folder, reply))
                                      result.Add(account->Store(mail));
                                  return {};
                              });
    if (!fetched) data::Log(reason, "ERROR =", fetched.error());
    std::string seqs;
    for (std::uint32_t seq : result.SEQS())
        seqs += (seqs.empty() ? "" : " ") + std::to_string(seq);
    data::Log("fetchMails", reason, "SEQ =", "[" + seqs + "]");
    return result;
}

// Renumbers the list cheaply: it asks for UID and FLAGS one window at a time, reuses known mails
// by UID and fetches envelopes for the unknown ones. After each window it tries to complete the
// list with older known mails and stops once the numbering fits.
void ResequenceIMAP(MailMap& folder, bool fetchAll) {
    if (!folder.IsSelectable()) return;
    MailProvider& account = *folder.provider;
    MailSession* session = account.session;
    if (!session) return;
    std::lock_guard syncLock(folder.syncing);
    ClampBlockSize(account);
    const std::int64_t blocks = folder.BlockCount(true);
    MakeRebuild(folder);
    bool replace = false;
    (void)session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, folder, true); !used) return used;
        if (folder.Count.Messages == 0) {
            // The list is cleared directly. The replace mark stays false, so the empty rebuild
            // list is simply thrown away.
            folder.mails.Clear();
            return {};
        }
        data::Log("ResequenceIMAP [[MAILS]]", folder.Mailbox, folder.Count.Messages,
                  folder.Count.Unseen, folder.Count.UidNext, RangesText(folder.SeqRanges(false)));
        // A snapshot, so the mails compared against stay the same while fetches store new ones.
        const std::vector<MailRef> known = folder.mails.Snapshot();
        for (std::int64_t k = 0; k < blocks; ++k) {
            const Sequence window = folder.Block(k);
            if (window.IsEmpty()) break;
            std::vector<std::uint32_t> missing;
            // A reference to the folder's own rebuild list: what is added here is what TakeRebuild
            // hands over at the end.
            Mails& rebuilt = *folder.rebuild;
            auto fetched = client.Run(
                "FETCH " + Sequences{window}.IMAP() + " (UID FLAGS)",
                [&](ImapReply& reply) -> data::Status {
                    if (reply.Word() != "FETCH") return {};
                    const ImapValue* uidValue = FetchItem(reply, "UID");
                    const std::uint32_t uid = uidValue ? uidValue->Number().value_or(0) : 0;
                    const std::uint32_t seq = reply.Number().value_or(0);
                    // Without a UID the message cannot be matched to a known mail.
                    if (uid == 0) return {};
                    const std::string flags = account.JoinMailFlags(FlagTexts(reply));
                    auto it = std::ranges::find_if(
                        known, [uid](const MailRef& mail) { return mail->UID == uid; });
                    if (it == known.end()) {
                        // Collected for one fetch after this one ends, as a second command cannot
                        // start inside the reply handler.
                        missing.push_back(uid);
                        return {};
                    }
                    const MailRef& mail = *it;
                    if (mail->Seq() != seq || mail->Flags() != flags || mail->Folder() != &folder) {
                        mail->SetSeq(seq);
                        mail->SetFlags(flags);
                        mail->SetFolder(&folder);
                    }
                    rebuilt.Add(mail);
                    return {};
                });
            if (!fetched) {
                data::Log("MailMap", "ERROR =", fetched.error());
                // Leaves with replace still false, so the old list stays and the partial one is
                // dropped.
                return data::Fail(fetched.error());
            }
            (void)FetchMails(client, folder, missing, false, "resequence");
            // Sorted first, because First must be the lowest number for the test below. The mails
            // fetched just above reach the account through Store; FetchMails' result is not used.
            rebuilt.SortBySequence();
            // A copy, so that older mails added on trial do not stay in the rebuild list when the
            // check fails.
            Mails candidate = rebuilt;
            if (!rebuilt.IsEmpty() && rebuilt.First()->Seq() > 1) {
                const std::uint32_t first = rebuilt.First()->UID;
                std::string reused;
                for (const MailRef& mail : known) {
                    // Mails from this UID on were covered by the windows; one that did not come
                    // back there is gone from the server and is left out.
                    if (mail->UID >= first) continue;
                    candidate.Add(mail);
                    reused += (reused.empty() ? "" : " ") + std::to_string(mail->Seq());
                }
                data::Log("ResequenceIMAP [[REUSE]]", folder.Mailbox, k, window.Start, window.End,
                          "[" + reused + "]");
            }
            candidate.SortBySequence();
            // Say message 50 of 301 was deleted and the window is 201 to 300. The old number 201
            // now belongs at 200 but still says 201, as does the window's first mail, so the next
            // window has to be read too.
            if (!candidate.IsSequenceOK()) continue;
            // A sound but partial list is enough unless fetchAll asks for every message.
            if (fetchAll && candidate.Size() < folder.Count.Messages) continue;
            rebuilt = candidate;
            break;
        }
        // Also reached when the windows run out with no fitting candidate; the mails gathered from
        // the server then form the new list.
        replace = true;
        return {};
    });
    // Taken in every case, so no rebuild list is left behind after a failure.
    Mails rebuilt = TakeRebuild(folder);
    if (replace) ReplaceList(folder, rebuilt);
}

}  // namespace kestrel::mail
