#pragma once
// An account's folder tree kept in step with its server's mailboxes, and each folder's three
// server counters: the listing (LIST, then STATUS of every selectable folder), the recognition of
// the special folders, and the counter update that decides which resynchronisation a change
// calls for.

#include "data/Error.h"
#include "kestrel/mail/core/ImapClient.h"

namespace kestrel::mail {

class MailMap;
class MailProvider;

// Lists the server's mailboxes into the account's tree and refreshes the counters of every
// selectable folder. Errors: a blank mails or archive folder setting ("directory not defined:"),
// a session that could not be opened, else the last STATUS's error. A locked account is not
// contacted and gives none.
[[nodiscard]] data::Status ListMailMaps(MailProvider& account);

// The folder of one LIST answer, made when missing, with its attribute words; it counts as
// existing on the server. A blank name gives none.
MailMap* MapListedMailbox(MailProvider& account, const ImapMailbox& mailbox);

// Fills an empty special-folder slot of the account (inbox, sent, trash, junk, drafts) with the
// folder when its attributes or the first word of its name say it is one.
void RegisterWithProvider(MailMap& folder);

// Takes the counters from a STATUS or a selection; with check set, starts the resynchronisation
// that a change calls for on the account's background pool.
void UpdateCountersFrom(MailMap& folder, const ImapStatus& status, bool check);

}  // namespace kestrel::mail
