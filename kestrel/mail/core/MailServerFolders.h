#pragma once
// The server side of the mail tree's folder commands: create, rename (or move), delete and
// expunge a folder's mailbox, each one IMAP command inside the account's session, and what the
// command changes in the model. Asking the user, checking names and placing nodes are the user
// interface's part.
//
// Each returns none when it did nothing or the command succeeded, else the server's error or the
// session's: a session that could not be opened fails the operation, so nothing is marked as if
// the command had run.

#include <string_view>

#include "data/Error.h"

namespace kestrel::mail {

class MailMap;

// CREATE; on success the folder exists on the server. Nothing for no folder, an existing one or
// a locked account.
[[nodiscard]] data::Status CreateIMAP(MailMap* folder);
// RENAME to the new full name; on success the account's views and actions that name the old
// mailbox name the new one. The node itself is the caller's to change.
[[nodiscard]] data::Status RenameIMAP(MailMap* folder, std::string_view newName);
// SELECT, then DELETE; the folder no longer counts as existing, whatever the answer.
[[nodiscard]] data::Status DeleteIMAP(MailMap* folder);
// SELECT, EXPUNGE, then STATUS for the folder's counters (no resynchronisation).
[[nodiscard]] data::Status ExpungeIMAP(MailMap* folder);

}  // namespace kestrel::mail
