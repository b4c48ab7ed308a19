#pragma once
// The server side of what happens to single mails: a flag stored on the server, mails moved to
// another folder of the same account, a mail deleted; and the user's junk and delete toggles,
// which may undo the sender's mark. Each server operation runs inside the account's IMAP session
// and blocks until it has run, so callers are background tasks.
//
// The folders' lists are the caller's: these change the server only (a delete also takes the
// folder's counters from the server).
//
// Expunging: on a server that announces UIDPLUS a move or delete expunges only its own UIDs
// (UID EXPUNGE), so messages that another client flagged deleted stay; elsewhere a plain EXPUNGE
// runs, and a move sends it only when no mail of the folder carries "delete" locally.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {
class Asker;
}  // namespace kestrel

namespace kestrel::mail {

// The UID set of a move: mail by mail in list order, a UID inside a range is skipped, one that
// adjoins a range widens the first such range, any other starts a range of its own; ranges are
// never merged. Mails without a UID stay out.
Sequences MoveUIDs(const std::vector<MailRef>& mails);

// Stores (set) or removes one flag of the mail on the server, addressing the folder, UID and
// sequence number the mail had when its flag text changed. A word the server refused before, an
// unselectable folder or a locked account send nothing. A reply about this message replaces the
// mail's flag text; a failure makes the word refused for the rest of the run.
[[nodiscard]] data::Status SetFlaggedIMAP(const MailRef& mail, MailMap* folder, std::uint32_t uid,
                                          std::uint32_t seq, std::string_view word, bool set);

// Copies the mails' messages to the target, flags them deleted in the source and expunges them.
// Nothing is sent within one folder, for an empty set, or while a folder is unselectable (a
// locked account, a folder the server cannot select); a target of another account or one that
// is not on the server is an error.
// On a server that names the copies' UIDs (COPYUID), `copies` gets each moved UID with the UID
// of its copy in the target.
using MailCopies = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
[[nodiscard]] data::Status MoveIMAP(const std::vector<MailRef>& mails, MailMap* source,
                                    MailMap* target, MailCopies* copies = nullptr);

// The UID pairs of a COPYUID response code ("COPYUID <validity> <source set> <target set>");
// empty when the code is no such code or its sets differ in size.
MailCopies ParseCopyUID(std::string_view code);

// Flags the mail's message deleted, expunges it, leaves the mailbox and takes the folder's
// counters from a STATUS (no resynchronisation follows). Nothing is sent for a mail without a UID
// or sequence number or outside a selectable folder. The flag text and the list stay as they are.
[[nodiscard]] data::Status DeleteIMAP(const MailRef& mail);

// The toggles of the mail user interface: "junk" or "deleted" set or cleared and sent to the
// server; clearing asks `asker` whether the sender's Junk or Ignore mark goes too.
void SetFlaggedJunk(const MailRef& mail, bool set, Asker& asker);
void SetFlaggedDeleted(const MailRef& mail, bool set, Asker& asker);

// The account's flag server: each change goes to the server on a background task of its own,
// which then runs the account's filters on the mail.
class MailServerFlags : public MailFlagServer {
  public:
    // Serves `account` and becomes its flag server while it lives.
    explicit MailServerFlags(MailProvider& account);
    ~MailServerFlags() override;
    MailServerFlags(const MailServerFlags&) = delete;
    MailServerFlags& operator=(const MailServerFlags&) = delete;

    void SetFlaggedIMAP(const MailRef& mail, MailMap* folder, std::uint32_t uid, std::uint32_t seq,
                        const std::string& word, bool set) override;

  private:
    MailProvider& account_;
};

}  // namespace kestrel::mail
