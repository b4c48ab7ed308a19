#pragma once
// The server's word on four flags of a folder's messages: one UID SEARCH each, which corrects the
// local flag words of the listed mails and sends nothing back. The list synchronisation reads
// flags only for the blocks it reads; these searches reach the older mails too.

#include <optional>

#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

enum class MailFlagSearch { Unseen, Flagged, Answered, Deleted };

// Without server: the listed mails whose flag words lack "seen" (Unseen) or hold the flag's
// word. With server: the mails the server reports so, those it reports and the list lacks
// fetched into it; none at all when the folder is not selectable, the session did not run or
// the search failed.
std::optional<Mails> SearchMails(MailMap& folder, MailFlagSearch flag, bool server);

// Corrects the local seen marks from the server when the local unseen count differs from the
// server's.
void CheckUnseenMails(MailMap& folder);
// Corrects the local flagged, answered or deleted marks from the server.
void CheckFlaggedMails(MailMap& folder, MailFlagSearch flag);

}  // namespace kestrel::mail
