/*
 * Brings an account's folder tree in step with its server and reacts to changed counters. A
 * listing first puts the LIST answers into the tree and fills the special-folder slots, then asks
 * the STATUS of the selectable folders and hands the numbers to the counter update. That update
 * compares them with the stored ones and queues jobs on the session; the resynchronisations among
 * them report back through Listed. Two marks on the folder steer it: initialized tells a first
 * check from a later one, and syncPending holds further jobs back.
 */
#include "kestrel/mail/core/MailListing.h"

#include <array>
#include <string>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/mail/core/MailFlagSearch.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSync.h"

namespace kestrel::mail {
namespace {

// The owner hears of a folder whose list a resynchronisation brought in step.
void TellListed(MailMap& folder) {
    if (MailSession* session = folder.provider ? folder.provider->session : nullptr)
        session->Listed(folder);
}

// The first word of a name: a run of ASCII letters, digits and underscores.
std::string FirstWord(std::string_view lower) {
    // Characters before the word are skipped and the first foreign one after it ends the loop:
    // "deleted items" gives "deleted". Capitals count as foreign, so the name must arrive in lower
    // case.
    std::string word;
    for (char c : lower) {
        const bool inWord = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (inWord) {
            word += c;
        } else if (!word.empty()) {
            break;
        }
    }
    return word;
}

// Gives the address of the account's slot, so that the caller can both test and fill it. The whole
// word must match: "inboxes" finds nothing.
MailMap** SlotOfName(MailProvider& account, std::string_view word) {
    // The numbers index the slots array below, so both must change together: "spam" has 3, the
    // junk slot.
    static constexpr std::array<std::pair<std::string_view, int>, 17> kWords{{
        {"inbox", 0},
        {"sent", 1},
        {"outbox", 1},
        {"verzonden", 1},
        {"trash", 2},
        {"erased", 2},
        {"deleted", 2},
        {"prullenbak", 2},
        {"junk", 3},
        {"spam", 3},
        {"unwanted", 3},
        {"ongewenst", 3},
        {"ongewenste", 3},
        {"draft", 4},
        {"drafts", 4},
        {"concept", 4},
        {"concepten", 4},
    }};
    MailMap** slots[] = {&account.inbox, &account.outbox, &account.trash, &account.junk,
                         &account.drafts};
    for (const auto& [name, slot] : kWords) {
        if (name == word) return slots[slot];
    }
    return nullptr;
}

}  // namespace

void RegisterWithProvider(MailMap& folder) {
    MailProvider* account = folder.provider;
    if (!account || folder.IsRoot()) return;
    MailMap** slot = nullptr;
    // Attributes go before the name. JoinMailFlags has already lowered them, so plain lower-case
    // searches are enough.
    if (std::string_view(folder.Flags).contains("junk")) {
        slot = &account->junk;
    } else if (std::string_view(folder.Flags).contains("sent")) {
        slot = &account->outbox;
    } else if (folder.FlaggedDeleted()) {
        slot = &account->trash;
    } else if (std::string_view(folder.Flags).contains("draft")) {
        slot = &account->drafts;
    } else {
        // The inbox is recognised only on this path, since no attribute above leads to its slot.
        const std::string lower = data::AsciiLower(folder.Name);
        if (data::IsBlank(lower)) return;
        slot = SlotOfName(*account, FirstWord(lower));
    }
    // The first folder to claim a slot keeps it; a later candidate changes nothing.
    if (slot && *slot == nullptr) *slot = &folder;
}

MailMap* MapListedMailbox(MailProvider& account, const ImapMailbox& mailbox) {
    if (data::IsBlank(mailbox.name)) return nullptr;
    // Must precede MapByName, which splits the name at this separator.
    if (!mailbox.separator.empty()) account.Separator = mailbox.separator;
    MailMap* folder = account.MapByName(mailbox.name);
    if (!folder || folder->IsRoot() || folder == &account.model.TopMap()) return nullptr;
    // The attributes must be in place before RegisterWithProvider reads them, and exists before
    // IsSelectable lets the folder be asked for its STATUS.
    folder->Flags = account.JoinMailFlags(mailbox.flags);
    folder->exists = true;
    RegisterWithProvider(*folder);
    return folder;
}

void UpdateCountersFrom(MailMap& folder, const ImapStatus& status, bool check) {
    if (folder.IsRoot()) return;
    // A copy, because the stored counters are overwritten before the comparison with the old ones
    // decides what to queue.
    const MailMapCounters old = folder.Count;
    const MailMapCounters now{status.messages, status.unseen, status.uidNext};
    const bool changed = !(old == now);
    folder.Count = now;
    MailSession* session = folder.provider ? folder.provider->session : nullptr;
    if (changed && session && session->Options().debug) {
        data::Log("UpdateCounters", folder.Mailbox, ":", old.Messages, old.Unseen, old.UidNext,
                  "-->", now.Messages, now.Unseen, now.UidNext);
    }
    // The new counters are kept even when no job may start.
    if (!check || !session || ProgramIsEnding() || folder.syncPending) return;
    {
        // Store reads rebuild under the same mutex. A folder being rebuilt gets no further job.
        std::lock_guard lock(folder.provider->mailMutex);
        if (folder.rebuild) return;
    }
    const bool localCache = session->Options().localCache;
    MailMap* target = &folder;
    // Queued, never started with Go: this runs inside the session, and the jobs it starts wait
    // for the session; once they filled the pool, Go would wait for a slot that never frees.
    if (folder.initialized) {
        // Growth, say from 5 to 6 messages, needs a listing only where a local cache is kept.
        if (now.Messages > old.Messages) {
            if (!localCache) return;
            folder.syncPending = true;
            session->Queue([target] {
                ListMails(*target, false, true, false);
                TellListed(*target);
            });
        } else if (changed) {
            // Any other change, such as 5 messages falling to 4, resequences with or without the
            // cache. The mark is set before queuing, so the next update already sees it.
            folder.syncPending = true;
            session->Queue([target] {
                ResequenceIMAP(*target, false);
                TellListed(*target);
            });
        }
        return;
    }
    // Set even without a cache, so that the next update is judged as a change.
    folder.initialized = true;
    if (!localCache) return;
    folder.syncPending = true;
    session->Queue([target] {
        ResequenceIMAP(*target, false);
        TellListed(*target);
    });
    // With a block size of 100 and 250 messages, a folder that already holds mails also gets these
    // searches.
    if (static_cast<std::int64_t>(now.Messages) > folder.provider->BlockSize && !folder.IsEmpty()) {
        session->Queue([target] { CheckUnseenMails(*target); });
        session->Queue([target] { CheckFlaggedMails(*target, MailFlagSearch::Flagged); });
        session->Queue([target] { CheckFlaggedMails(*target, MailFlagSearch::Answered); });
        session->Queue([target] { CheckFlaggedMails(*target, MailFlagSearch::Deleted); });
    }
}

data::Status ListMailMaps(MailProvider& account) {
    MailSession* session = account.session;
    if (session) {
        MailProblem problem = session->Problem();
        problem.data = true;
        session->SetProblem(std::move(problem));
    }
    // Both settings are checked before either directory is made, so a blank archive setting leaves
    // nothing behind on disk.
    for (const std::string* setting : {&account.MailsDirName, &account.ArchiveDirName}) {
        if (data::IsBlank(*setting)) return data::Fail("directory not defined: ", *setting);
    }
    for (const std::string* setting : {&account.MailsDirName, &account.ArchiveDirName}) {
        if (auto made = data::MakeDirs(*setting); !made) return made;
    }
    if (account.IsLocked()) return {};
    if (!session) return data::Fail("IMAP ", account.Name, ": no session");
    data::Status lastStatus;
    auto listed = session->DoIMAP([&](ImapClient& client) -> data::Status {
        auto mailboxes = client.List("*");
        if (!mailboxes) {
            // A failed LIST is only logged; the walk below still refreshes the folders already in
            // the tree.
            data::Log("List Mailbox:", "ERROR =", mailboxes.error());
        } else {
            for (const ImapMailbox& mailbox : *mailboxes) {
                MailProblem problem = session->Problem();
                problem.data = false;
                session->SetProblem(std::move(problem));
                MapListedMailbox(account, mailbox);
            }
        }
        account.TopMap().Walk([&](MailMap& folder) {
            // True skips this folder but keeps the walk going into its children.
            if (!folder.IsSelectable()) return true;
            auto status = client.Status(folder.Mailbox);
            if (status) {
                // A later success wipes out an earlier folder's error, so the last answer decides.
                lastStatus = {};
                UpdateCountersFrom(folder, *status, true);
            } else {
                lastStatus = data::Fail(status.error());
            }
            return true;
        });
        return {};
    });
    account.initialized = true;
    if (!listed) return listed;
    return lastStatus;
}

}  // namespace kestrel::mail
