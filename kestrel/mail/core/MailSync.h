#pragma once
// A server folder's mail list kept in step with its mailbox: envelopes fetched a block at a time
// from the newest message down (or all for a rebuild), the list resequenced block by block until
// it is consistent, envelopes fetched by UID, and the mail built from one envelope.
//
// Every server exchange runs inside the account's IMAP session; the replies are taken one by one
// as they arrive, so nothing the server claims (a message count, a literal's size beyond the
// reader's caps) sizes memory.

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// Brings the account's BlockSize into 10..1000 (stored back) and gives it.
std::int64_t ClampBlockSize(MailProvider& account);

// Fetches the envelopes the list is missing: block 0's, with more the next missing block, with
// rebuild every message (the list is replaced only when the whole fetch succeeded).
void ListMails(MailMap& folder, bool more, bool force, bool rebuild);
// After a change on the server: the folder's counters asked afresh and, when they changed, its
// list resequenced, so that its sequence numbers and count are the server's.
void FollowMailMap(MailMap& folder);
// Moves the mails on the server; once it did, they leave the source's list and join the target's
// under the UIDs of their copies (when the server names them; else the target's listing brings
// them), and both lists follow the server. A failure changes no list.
[[nodiscard]] data::Status MoveMailsFollowed(const std::vector<MailRef>& mails, MailMap& source,
                                             MailMap& target);
// The tree's refresh of a folder: its counters asked afresh; when they changed, the list is
// resequenced (new mails fetched, gone ones dropped); then the next missing block is listed.
void RefreshMailMap(MailMap& folder);
// Fetches every envelope of the folder again, once the account's session has no one waiting,
// and replaces its list when the whole fetch succeeded. Nothing (false) for a folder the server
// does not hold, one being rebuilt or one whose resynchronisation is pending.
bool RebuildMailMap(MailMap& folder);
// Re-reads sequence numbers and flags block by block from the newest and rebuilds the list in
// sequence order, stopping at the first consistent block (with fetchAll, once every message is
// listed).
void ResequenceIMAP(MailMap& folder, bool fetchAll);
// Inside an IMAP action: the mails of the UIDs, fetched (UID FETCH) unless onlyMissing finds them
// in the list already. A failure is logged with the reason; the mails before it are returned.
Mails FetchMails(ImapClient& client, MailMap& folder, const std::vector<std::uint32_t>& uids,
                 bool onlyMissing, std::string_view reason);
// The mail of one FETCH reply of the folder (null without an envelope).
MailRef MailFromIMAP(MailMap& folder, const ImapReply& reply);

}  // namespace kestrel::mail
