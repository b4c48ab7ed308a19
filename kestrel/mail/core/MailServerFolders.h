#pragma once
// The server side of the mail tree's folder commands: create, rename, move, delete and
// expunge a folder's mailbox, each one IMAP command inside the account's session, and what the
// command changes in the model: a created folder joins the tree only once the server made it, a
// renamed one takes its new names only once the server renamed it, a deleted one leaves the tree
// only then. Asking the user and checking names are the user interface's part.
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
// SELECT, then DELETE; the folder no longer counts as existing once deleted, or when it could not
// be selected (another client removed it). A refused DELETE leaves it existing.
[[nodiscard]] data::Status DeleteIMAP(MailMap* folder);
// SELECT, EXPUNGE, then STATUS for the folder's counters (no resynchronisation).
[[nodiscard]] data::Status ExpungeIMAP(MailMap* folder);

// Creates the mailbox of that name below the parent (an account's root included) on the server
// and gives its node: one the tree already holds, else a new one, made only once the server
// created the mailbox, so a refusal leaves no folder behind. A locked account fails.
[[nodiscard]] data::Result<MailMap*> CreateMailMap(MailMap& parent, std::string_view name);
// The mailbox name the folder gets when renamed to `name` below its parent.
std::string RenamedMailbox(const MailMap& folder, std::string_view name);
// The folder was renamed on the server: it takes the name and its mailbox name, and every folder
// below it a mailbox name rebuilt from its parent's (views keep theirs).
void RenameMailMapNodes(MailMap& folder, std::string_view name);
// The mailbox name the folder gets when moved below `target`.
std::string MovedMailbox(const MailMap& folder, const MailMap& target);
// The folder was moved on the server: it leaves its parent for the target (a folder of the same
// account), and it and every folder below it take mailbox names rebuilt from their new parents'
// (views keep theirs).
void MoveMailMapNodes(MailMap& folder, MailMap& target);
// Takes the folder and its subtree out of the tree; the account keeps the nodes alive.
void RemoveMailMap(MailMap& folder);

}  // namespace kestrel::mail
